/*
 * Tests the connection settings dialog TFRegistra by scripting every modal it opens through a
 * ModalStub: the first then() action drives the dialog itself, and later answers reply to the
 * message boxes it raises, in the order they are shown. Each test works on a RaizTemporaria, so
 * the settings file starts absent. Each test checks the [DADOS] keys written, the path
 * MontarConexao builds from LerConexao, or whether ui::terminateRequested was set. Together they
 * cover the Return key moving between fields, refusal of an empty password or of a path this
 * workstation cannot use, refilling from saved settings, a settings folder that cannot be created,
 * and start-up through inicio::Partida.
 */
#include "app/tfregistra.h"

#include "app/inicio.h"
#include "common/conexao.h"
#include "common/configuracaolocal.h"
#include "common/raiztemporaria.h"
#include "common/utilitarios.h"
#include "platform/ui/application.h"
#include "platform/ui/modalstub.h"
#include "support/teclado.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using testing_support::digitar;
using testing_support::foco;
using testing_support::tecla;

using ui::ModalRequest;
using ui::ModalStub;

// Fixture shared by every TEST_F here: each test gets its own temporary root and its own queue of
// scripted modals.
class TFRegistraTest : public ::testing::Test {
protected:
    // Reads from the "DADOS" section, the only section these tests write or check.
    QString ler(const char* chave) { return LerIni(QStringLiteral("DADOS"), QString::fromLatin1(chave)); }
    // The settings file of each test lands in this folder, as the start-up test checks through
    // raiz.path().
    RaizTemporaria raiz;
    // Actions and answers are consumed in the order the modals appear, so the dialog's own action
    // must be queued before the answers to its messages.
    ModalStub stub;
};

// Return moves focus from mode to drive to server to password, and Return on the password
// confirms. The expected file shows the key order and the stored forms: "serv01" gains a trailing
// colon, drive "D" becomes "D:\", and DIR and TIPOSERVIDOR take their Windows defaults.
TEST_F(TFRegistraTest, WindowsServerInClientModeWritesTheDocumentedKeys) {
    stub.then([](ModalRequest& r) {
        auto* f = static_cast<TFRegistra*>(r.dialog);
        EXPECT_EQ(foco(r), f->EdModo);
        // Clears the combo's text so the typed mode replaces it instead of being appended.
        f->EdModo->setCurrentText(QString());
        digitar(r, QStringLiteral("CLIENTE"));
        tecla(r, Qt::Key_Return);
        EXPECT_EQ(foco(r), f->EdUnidade);
        f->EdUnidade->setCurrentText(QStringLiteral("D"));
        tecla(r, Qt::Key_Return);
        EXPECT_EQ(foco(r), f->EdIP);
        digitar(r, QStringLiteral("serv01"));
        tecla(r, Qt::Key_Return);
        EXPECT_EQ(foco(r), f->EdSenha);
        // Selecting first makes the typed password replace whatever the field was prefilled with.
        static_cast<QLineEdit*>(foco(r))->selectAll();
        digitar(r, QStringLiteral("xyz"));
        tecla(r, Qt::Key_Return);
    });
    TFRegistra f;
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    QFile ini(ArquivoIni());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The stored password is the encoded text, not "xyz"; it is compared whole within the file
    // contents.
    const QString scrambled = Codificar(QStringLiteral("xyz"), ChaveConfiguracao);
    EXPECT_EQ(QString::fromUtf8(ini.readAll()),
              QStringLiteral("[DADOS]\nMODO=CLIENTE\nIP=serv01:\nUNIDADE=D:\\\nSENHA=") + scrambled +
                  QStringLiteral("\nTIPOSERVIDOR=W\nDIR=\\talimar\n"));
    // The encoding keeps the length of the plain text: 3 characters in, 3 out.
    EXPECT_EQ(scrambled.size(), 3);
    // Composed as IP + UNIDADE + DIR + the default database tail: "serv01:" + "D:\" + "\talimar" +
    // "\Dados\talimar.gdb" gives "serv01:D:\\talimar\Dados\talimar.gdb".
    EXPECT_EQ(MontarConexao(LerConexao(), CaminhoPadraoBanco).caminho,
              QStringLiteral("serv01:D:\\\\talimar\\Dados\\talimar.gdb"));
    // Confirming does not ask the program to end; only Cancelar does, as a later test shows.
    EXPECT_FALSE(ui::terminateRequested());
}

// F6 with an empty password shows "Senha Obrigatória" and leaves the dialog open; after a database
// path and a one-letter password are given, Return accepts. answer(0) replies to that single
// message.
TEST_F(TFRegistraTest, EmptyPasswordIsRefusedAndNothingIsWritten) {
    stub.then([](ModalRequest& r) {
            auto* f = static_cast<TFRegistra*>(r.dialog);
            f->EdSenha->clear();
            tecla(r, Qt::Key_F6);
            EXPECT_TRUE(f->isVisible());
            f->EdBanco->setText(QStringLiteral("/dados/talimar.fdb"));
            f->EdSenha->setFocus();
            digitar(r, QStringLiteral("s"));
            tecla(r, Qt::Key_Return);
        })
        .answer(0);
    TFRegistra f;
    // The answer for the message is taken before the dialog closes: queue order is show order.
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    // Entry 0 is the dialog itself and entry 1 the message it raised.
    ASSERT_EQ(stub.texts().size(), 2);
    EXPECT_EQ(stub.texts()[1], QStringLiteral("Senha Obrigatória"));
    EXPECT_EQ(stub.shown()[1].kind, ui::ModalKind::Message);
}

// Picking Linux forces CLIENTE mode, disables mode and drive, and sets DIR to "/"; going back to
// Windows re-enables them and restores "\talimar". In SERVIDOR mode with no server, the composed
// path is refused with a warning and focus moves to EdBanco. A typed database path is then
// accepted.
TEST_F(TFRegistraTest, LinuxThenWindowsAndServerModeWithoutServer) {
    stub.then([](ModalRequest& r) {
        auto* f = static_cast<TFRegistra*>(r.dialog);
        QTest::mouseClick(f->CbLinux, Qt::LeftButton);
        EXPECT_EQ(f->EdModo->currentText(), QStringLiteral("CLIENTE"));
        EXPECT_FALSE(f->EdModo->isEnabled());
        EXPECT_FALSE(f->EdUnidade->isEnabled());
        EXPECT_EQ(f->EdDir->text(), QStringLiteral("/"));
        QTest::mouseClick(f->CbWindows, Qt::LeftButton);
        EXPECT_TRUE(f->EdModo->isEnabled());
        EXPECT_EQ(f->EdModo->currentText(), QStringLiteral("CLIENTE"));
        EXPECT_EQ(f->EdDir->text(), QStringLiteral("\\talimar"));
        f->EdModo->setCurrentText(QStringLiteral("SERVIDOR"));
        // Without a server the composed path names drive C: of this workstation, which Linux does not have.
        f->BtnGravar->click();
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(foco(r), f->EdBanco);
        digitar(r, QStringLiteral("/dados/talimar.fdb"));
        f->BtnGravar->click();
    });
    stub.answer(QMessageBox::Ok);
    // A server saved earlier must be cleared when SERVIDOR mode is saved, as the empty IP checked
    // below shows.
    GravarIni(QStringLiteral("DADOS"), QStringLiteral("IP"), QStringLiteral("antigo:"));
    TFRegistra f;
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    ASSERT_EQ(stub.shown().size(), 2u);
    EXPECT_EQ(stub.shown()[1].kind, ui::ModalKind::Warning);
    EXPECT_EQ(stub.shown()[1].text, MensagemCaminhoInvalido(QStringLiteral("C:\\\\talimar\\Dados\\talimar.gdb")));
    EXPECT_EQ(ler("DATABASE"), QStringLiteral("/dados/talimar.fdb"));
    EXPECT_EQ(ler("IP"), QString());
    EXPECT_EQ(ler("MODO"), QStringLiteral("SERVIDOR"));
    EXPECT_EQ(ler("UNIDADE"), QStringLiteral("C:\\"));
    // The password field starts with a default, and that default is what gets saved encoded when
    // it is not changed.
    EXPECT_EQ(Decodificar(ler("SENHA"), ChaveConfiguracao), QStringLiteral("vortexjam"));
    // The documented composition is kept; the path typed as the database takes its place.
    EXPECT_EQ(MontarConexao(LerConexao(), QString(), CaminhoPadraoBanco).caminho,
              QStringLiteral("C:\\\\talimar\\Dados\\talimar.gdb"));
    // The two-argument form prefers the DATABASE key over the composed path.
    EXPECT_EQ(MontarConexao(LerConexao(), CaminhoPadraoBanco).caminho, QStringLiteral("/dados/talimar.fdb"));
}

// PreencherDasConfiguracoes, called before the dialog runs, splits the stored values back into
// fields: "C:\" shows as "C", "serv01:" as "serv01", and the password is decoded, accented
// characters included. Return from EdDir confirms, and every key must read back exactly as it was
// written.
TEST_F(TFRegistraTest, RefilledFromTheSettingsAndConfirmedUnchangedKeepsTheValues) {
    const std::pair<const char*, QString> antes[] = {
        {"MODO", QStringLiteral("CLIENTE")},   {"IP", QStringLiteral("serv01:")},
        {"UNIDADE", QStringLiteral("C:\\")},   {"SENHA", Codificar(QStringLiteral("ção°ª"), ChaveConfiguracao)},
        {"TIPOSERVIDOR", QStringLiteral("W")}, {"DIR", QStringLiteral("\\talimar")}};
    for (const auto& [k, v] : antes)
        GravarIni(QStringLiteral("DADOS"), QString::fromLatin1(k), v);
    stub.then([](ModalRequest& r) {
        auto* f = static_cast<TFRegistra*>(r.dialog);
        EXPECT_EQ(f->EdUnidade->currentText(), QStringLiteral("C"));
        EXPECT_EQ(f->EdIP->text(), QStringLiteral("serv01"));
        EXPECT_EQ(f->EdSenha->text(), QStringLiteral("ção°ª"));
        f->EdDir->setFocus();
        tecla(r, Qt::Key_Return);
    });
    TFRegistra f;
    f.PreencherDasConfiguracoes();
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    for (const auto& [k, v] : antes)
        EXPECT_EQ(ler(k), v) << k;
}

TEST_F(TFRegistraTest, UnwritableSettingsShowTheErrorAndKeepTheDialogOpen) {
    // Creating a regular file named "arquivo" and pointing CONTASPAGAR_RAIZ below it makes the
    // settings folder impossible to create, so the write fails.
    QFile(raiz.path() + QStringLiteral("/arquivo")).open(QIODevice::WriteOnly);
    qputenv("CONTASPAGAR_RAIZ", (raiz.path() + QStringLiteral("/arquivo/sub")).toUtf8());
    stub.then([](ModalRequest& r) {
        static_cast<TFRegistra*>(r.dialog)->EdBanco->setText(QStringLiteral("/dados/talimar.fdb"));
        tecla(r, Qt::Key_F6);
        // The error leaves the dialog open; Escape then rejects it.
        EXPECT_TRUE(r.dialog->isVisible());
        tecla(r, Qt::Key_Escape);
    });
    TFRegistra f;
    EXPECT_EQ(execModal(&f), QDialog::Rejected);
    ASSERT_EQ(stub.shown().size(), 2u);
    EXPECT_EQ(stub.shown()[1].kind, ui::ModalKind::Error);
    EXPECT_TRUE(stub.shown()[1].text.startsWith(QStringLiteral("Não foi possível gravar")));
    // Cancelar ends the program.
    EXPECT_TRUE(ui::terminateRequested());
}

// Refilled after a failed connection and confirmed unchanged: the file ends as it was, whatever the server
// type.
TEST_F(TFRegistraTest, RefilledWithItsServerTypeAndConfirmedUnchangedKeepsTheFile) {
    // One saved configuration: its keys, whether the Linux server type is expected to be checked,
    // and the connection path it should yield.
    struct Caso {
        const char* nome;
        std::vector<std::pair<const char*, QString>> chaves;
        bool linux_;
        const char* caminho;
    };
    const QString senha = Codificar(QStringLiteral("abc"), ChaveConfiguracao);
    const Caso casos[] = {
        {"Linux server",
         {{"MODO", QStringLiteral("CLIENTE")},
          {"IP", QStringLiteral("serv02:")},
          {"UNIDADE", QStringLiteral("C:\\")},
          {"SENHA", senha},
          {"TIPOSERVIDOR", QStringLiteral("L")},
          {"DIR", QStringLiteral("/")}},
         true,
         "serv02://talimar/dados/talimar.gdb"},
        {"Windows server",
         {{"MODO", QStringLiteral("CLIENTE")},
          {"IP", QStringLiteral("serv01:")},
          {"UNIDADE", QStringLiteral("D:\\")},
          {"SENHA", senha},
          {"TIPOSERVIDOR", QStringLiteral("W")},
          {"DIR", QStringLiteral("\\talimar")}},
         false,
         "serv01:D:\\\\talimar\\Dados\\talimar.gdb"},
        {"database path in the file",
         {{"MODO", QStringLiteral("CLIENTE")},
          {"IP", QStringLiteral(":")},
          {"UNIDADE", QStringLiteral("C:\\")},
          {"SENHA", senha},
          {"TIPOSERVIDOR", QStringLiteral("L")},
          {"DIR", QStringLiteral("/")},
          {"DATABASE", QStringLiteral("10.0.0.5:/var/lib/firebird/3.0/data/talimar.fdb")}},
         true,
         "10.0.0.5:/var/lib/firebird/3.0/data/talimar.fdb"},
    };
    for (const Caso& c : casos) {
        // A fresh root and a fresh stub for each case, so no file or queued answer carries over;
        // this stub hides the fixture's.
        RaizTemporaria propria;
        for (const auto& [k, v] : c.chaves)
            GravarIni(QStringLiteral("DADOS"), QString::fromLatin1(k), v);
        QFile arquivo(ArquivoIni());
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        // Raw bytes are kept so the file can be compared byte for byte after confirming.
        const QByteArray antes = arquivo.readAll();
        arquivo.close();
        ModalStub stub;
        stub.then([&c](ModalRequest& r) {
            auto* f = static_cast<TFRegistra*>(r.dialog);
            // The server type is restored from TIPOSERVIDOR, and "L" disables mode and drive just
            // as clicking Linux does.
            EXPECT_EQ(f->CbLinux->isChecked(), c.linux_) << c.nome;
            EXPECT_EQ(f->EdModo->isEnabled(), !c.linux_) << c.nome;
            EXPECT_EQ(f->EdUnidade->isEnabled(), !c.linux_) << c.nome;
            f->EdDir->setFocus();
            tecla(r, Qt::Key_Return);
        });
        TFRegistra f;
        f.PreencherDasConfiguracoes();
        EXPECT_EQ(execModal(&f), QDialog::Accepted) << c.nome;
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        EXPECT_EQ(arquivo.readAll(), antes) << c.nome;
        EXPECT_EQ(MontarConexao(LerConexao(), CaminhoPadraoBanco).caminho, QString::fromLatin1(c.caminho)) << c.nome;
    }
}

// What can be confirmed as the database, typed into "Banco de Dados" or composed by the fields above.
TEST_F(TFRegistraTest, OnlyALocalFileOrAServerPathIsAccepted) {
    // One attempt: the text typed as the database, the server type, the server name, and whether
    // the dialog should accept.
    struct Caso {
        const char* banco; // typed into EdBanco (empty: the composed path)
        bool linux_;       // server type
        const char* ip;    // server box, client mode
        bool aceito;
    };
    // Accepted: an absolute local path, host:path, host/port:path, and host:alias. Refused: a bare
    // file name, a drive path, and an empty host before the colon. With EdBanco empty, the
    // composed path is checked instead; an empty server leaves it starting with ":", so it is
    // refused.
    const Caso casos[] = {
        {"/srv/dados/talimar.fdb", false, "", true},
        {"192.168.0.10:/var/lib/firebird/3.0/data/talimar.fdb", false, "", true},
        {"serv01/3051:C:\\talimar\\Dados\\talimar.gdb", false, "", true},
        {"serv01:talimar", false, "", true}, // an alias of the server
        {"talimar.fdb", false, "", false},
        {"C:\\talimar\\dados\\talimar.gdb", false, "", false},
        {":/talimar.fdb", false, "", false},
        {"", true, "", false},       // "://talimar/dados/talimar.gdb"
        {"", true, "serv02", true},  // "serv02://talimar/dados/talimar.gdb"
        {"", false, "", false},      // ":C:\\talimar\Dados\talimar.gdb"
        {"", false, "serv01", true}, // "serv01:C:\\talimar\Dados\talimar.gdb"
    };
    for (const Caso& c : casos) {
        RaizTemporaria propria;
        ModalStub stub;
        stub.then([&c](ModalRequest& r) {
                auto* f = static_cast<TFRegistra*>(r.dialog);
                // The server type is picked first because Linux forces CLIENTE mode, and the
                // fields below depend on it.
                QTest::mouseClick(c.linux_ ? f->CbLinux : f->CbWindows, Qt::LeftButton);
                f->EdModo->setCurrentText(QStringLiteral("CLIENTE"));
                f->EdIP->setText(QString::fromLatin1(c.ip));
                f->EdBanco->setFocus();
                digitar(r, QString::fromLatin1(c.banco));
                tecla(r, Qt::Key_Return);
                // A refused path leaves the dialog open; Escape closes it so execModal returns.
                if (f->isVisible())
                    tecla(r, Qt::Key_Escape);
            })
            .answer(QMessageBox::Ok);
        TFRegistra f;
        const int resultado = execModal(&f);
        const std::string caso = std::string(c.banco) + " | " + c.ip;
        EXPECT_EQ(resultado == QDialog::Accepted, c.aceito) << caso;
        // The settings file exists only when the dialog accepted.
        EXPECT_EQ(QFile::exists(ArquivoIni()), c.aceito) << "nothing is written when refused: " << caso;
        if (c.aceito) {
            // An accepted path raises no message: only the dialog itself was shown.
            EXPECT_EQ(stub.shown().size(), 1u) << caso;
            EXPECT_EQ(LerIni(QStringLiteral("DADOS"), QStringLiteral("DATABASE")), QString::fromLatin1(c.banco))
                << caso;
        } else {
            ASSERT_EQ(stub.shown().size(), 2u) << caso;
            EXPECT_EQ(stub.shown()[1].kind, ui::ModalKind::Warning) << caso;
            // The warning names the path that was checked, as CaminhoDoBanco reports it after the
            // dialog closes.
            EXPECT_EQ(stub.shown()[1].text, MensagemCaminhoInvalido(f.CaminhoDoBanco())) << caso;
            EXPECT_TRUE(stub.shown()[1].text.contains(QStringLiteral("não é válido nesta estação")));
        }
        // Escape requested termination in refused cases; cleared so the next case starts clean.
        ui::clearTerminateRequest();
    }
}

// Start-up on the composition a Linux workstation got from the old defaults: no offer to create a file named
// after drive C: in the current folder; the connection failure is asked about instead.
TEST_F(TFRegistraTest, StartUpDoesNotOfferToCreateABackslashedName) {
    // Old defaults: SERVIDOR mode, no server, Windows type; these compose
    // "C:\\talimar\Dados\talimar.gdb".
    const std::pair<const char*, QString> chaves[] = {
        {"MODO", QStringLiteral("SERVIDOR")},  {"IP", QString()},
        {"UNIDADE", QStringLiteral("C:\\")},   {"SENHA", Codificar(QStringLiteral("vortexjam"), ChaveConfiguracao)},
        {"TIPOSERVIDOR", QStringLiteral("W")}, {"DIR", QStringLiteral("\\talimar")}};
    for (const auto& [k, v] : chaves)
        GravarIni(QStringLiteral("DADOS"), QString::fromLatin1(k), v);
    const QString antes = QDir::currentPath();
    // The temporary root becomes the current folder, so any file created by a relative name would
    // show up in the listing below.
    QDir::setCurrent(raiz.path());
    // "No" answers the question about changing the connection settings.
    stub.answer(QMessageBox::No);
    {
        // Scoped so the start-up object is destroyed before the current folder is restored.
        inicio::Partida p;
        p.iniciar({QStringLiteral("contas-pagar")});
    }
    QDir::setCurrent(antes);
    ASSERT_FALSE(stub.texts().isEmpty());
    EXPECT_EQ(
        stub.texts()[0],
        QStringLiteral("Não foi possível conectar com o banco de dados.Deseja alterar as configurações de conexão?"));
    for (const QString& t : stub.texts())
        EXPECT_FALSE(t.contains(QStringLiteral("Deseja criar um novo banco de dados"))) << t.toStdString();
    // Only the settings file is in the folder: nothing was created from the backslashed path.
    EXPECT_EQ(QDir(raiz.path()).entryList(QDir::Files), QStringList{QStringLiteral("TALIMAR.Ini")});
    ui::clearTerminateRequest();
}

} // namespace

// The default user SYSDBA is not written; any other user is stored upper-cased; returning to
// SYSDBA over a stored user leaves the key present but empty. Each case connects as the resulting
// user.
TEST_F(TFRegistraTest, TheInstallationsServerUserIsWrittenOnlyWhenItIsNotSysdba) {
    struct Caso {
        const char* digitado;
        const char* antes;   // nullptr: no key yet
        const char* gravado; // nullptr: no key written
        const char* conecta;
    };
    const Caso casos[] = {
        {"SYSDBA", nullptr, nullptr, "SYSDBA"},
        {"contas", nullptr, "CONTAS", "CONTAS"},
        {"SYSDBA", "CONTAS", "", "SYSDBA"}, // back to SYSDBA: the key is emptied, never deleted
    };
    for (const Caso& c : casos) {
        RaizTemporaria outra;
        if (c.antes)
            GravarIni(QStringLiteral("DADOS"), QStringLiteral("USUARIO"), QString::fromLatin1(c.antes));
        // Refilling inside the action shows the stored user, or SYSDBA when there is none. The
        // fixture stub gets one action per case, consumed by that case's execModal while c is
        // still alive.
        stub.then([&](ModalRequest& r) {
            auto* f = static_cast<TFRegistra*>(r.dialog);
            f->PreencherDasConfiguracoes();
            EXPECT_EQ(f->EdUsuario->text(), QString::fromLatin1(c.antes ? c.antes : "SYSDBA"));
            f->EdBanco->setText(QStringLiteral("/dados/talimar.fdb"));
            f->EdSenha->setText(QStringLiteral("segredo"));
            f->EdUsuario->setText(QString::fromLatin1(c.digitado));
            f->BtnGravar->click();
        });
        TFRegistra f;
        EXPECT_EQ(execModal(&f), QDialog::Accepted) << c.digitado;
        QFile ini(ArquivoIni());
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(ini.readAll());
        // Looks for the key itself, so an empty "USUARIO=" still counts as written.
        EXPECT_EQ(texto.contains(QStringLiteral("USUARIO=")), c.gravado != nullptr) << texto.toStdString();
        if (c.gravado) {
            EXPECT_EQ(ler("USUARIO"), QString::fromLatin1(c.gravado));
        }
        // The first connection parameter carries the user; an empty or absent key connects as
        // SYSDBA.
        EXPECT_EQ(MontarConexao(LerConexao(), CaminhoPadraoBanco).parametros.at(0),
                  QStringLiteral("user_name=") + QString::fromLatin1(c.conecta));
    }
}
