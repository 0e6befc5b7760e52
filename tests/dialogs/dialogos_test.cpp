#include "common/conexao.h"
#include "common/configuracaolocal.h"
#include "common/raiztemporaria.h"
#include "common/utilitarios.h"
#include "dialogs/tfdata.h"
#include "dialogs/tfperiodo.h"
#include "dialogs/tfprogresso.h"
#include "dialogs/tfprogressoduplo.h"
#include "app/tfregistra.h"
#include "dialogs/tfvalor.h"
#include "platform/os/inifile.h"
#include "platform/ui/application.h"
#include "platform/ui/modalstub.h"
#include "platform/ui/valoredit.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include "support/teclado.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using testing_support::digitar;
using testing_support::foco;
using testing_support::tecla;

using ui::ModalRequest;
using ui::ModalStub;


TEST(TFData, ProposesTheLastTextEvenAfterCancel) {
    RaizTemporaria raiz;
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            auto* d = static_cast<TFData*>(r.dialog);
            EXPECT_EQ(foco(r), d->EdData);
            digitar(r, QStringLiteral("05032004"));
            tecla(r, Qt::Key_Escape);
        })
        .then([](ModalRequest& r) {
            EXPECT_EQ(static_cast<TFData*>(r.dialog)->EdData->text(), QStringLiteral("05/03/2004"));
            tecla(r, Qt::Key_Return);
        });
    {
        TFData d;
        EXPECT_EQ(execModal(&d), QDialog::Rejected);
    }
    EXPECT_EQ(LerIni(QStringLiteral("CPPESQUISAS"), QStringLiteral("DATA")), QStringLiteral("05/03/2004"));
    TFData d;
    EXPECT_EQ(execModal(&d), QDialog::Accepted);
    EXPECT_EQ(ConverterData(d.EdData->text()), QDate(2004, 3, 5));
    EXPECT_EQ(stub.pending(), 0u);
}

TEST(TFPeriodo, EnterMovesToTheEndDateThenConfirmsAndBothAreRemembered) {
    RaizTemporaria raiz;
    GravarIni(QStringLiteral("CPPESQUISAS"), QStringLiteral("DATAI"), QStringLiteral("01/01/2024"));
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            auto* p = static_cast<TFPeriodo*>(r.dialog);
            EXPECT_EQ(p->EdDataI->text(), QStringLiteral("01/01/2024"));
            EXPECT_EQ(foco(r), p->EdDataI);
            digitar(r, QStringLiteral("01022024"));
            tecla(r, Qt::Key_Return);
            EXPECT_EQ(foco(r), p->EdDataF);
            EXPECT_TRUE(p->isVisible());
            digitar(r, QStringLiteral("29022024"));
            tecla(r, Qt::Key_Return);
        })
        .then([](ModalRequest& r) {
            auto* p = static_cast<TFPeriodo*>(r.dialog);
            EXPECT_EQ(p->EdDataI->text(), QStringLiteral("01/02/2024"));
            EXPECT_EQ(p->EdDataF->text(), QStringLiteral("29/02/2024"));
            digitar(r, QStringLiteral("15"));
            tecla(r, Qt::Key_Escape);
        });
    {
        TFPeriodo p;
        EXPECT_EQ(execModal(&p), QDialog::Accepted);
    }
    {
        TFPeriodo p;
        EXPECT_EQ(execModal(&p), QDialog::Rejected);
    }
    // Cancelled, and still remembered.
    EXPECT_EQ(LerIni(QStringLiteral("CPPESQUISAS"), QStringLiteral("DATAI")), QStringLiteral("15/02/2024"));
    EXPECT_EQ(LerIni(QStringLiteral("CPPESQUISAS"), QStringLiteral("DATAF")), QStringLiteral("29/02/2024"));
}

TEST(TFValor, PointAndCommaGiveTheSameAmount) {
    const struct {
        const char* digitado;
        Qt::Key fim;
        int resultado;
        double valor;
    } casos[] = {{"1234,56", Qt::Key_Return, QDialog::Accepted, 1234.56},
                 {"1234.56", Qt::Key_Return, QDialog::Accepted, 1234.56},
                 {"7.5", Qt::Key_F6, QDialog::Accepted, 7.5},
                 {"12,3,4", Qt::Key_Return, QDialog::Accepted, 12.34},
                 {"99", Qt::Key_Escape, QDialog::Rejected, 99}};
    for (const auto& c : casos) {
        ModalStub stub;
        stub.then([&](ModalRequest& r) {
            auto* v = static_cast<TFValor*>(r.dialog);
            QApplication::processEvents(); // the selection of the initial "0,00" is made after the focus
            EXPECT_EQ(foco(r), v->EdValor);
            EXPECT_EQ(v->EdValor->selectedText(), QStringLiteral("0,00"));
            digitar(r, QString::fromLatin1(c.digitado));
            tecla(r, c.fim);
        });
        TFValor v;
        EXPECT_EQ(execModal(&v), c.resultado) << c.digitado;
        EXPECT_DOUBLE_EQ(v.EdValor->value(), c.valor) << c.digitado;
    }
}

TEST(TFProgresso, GaugesAdvanceOneStepAtATimeUpToTheMaximum) {
    TFProgresso p;
    p.show();
    p.setMaximo(3);
    for (int i = 0; i < 5; ++i)
        p.avancar();
    EXPECT_EQ(p.Gauge1->value(), 3);
    TFProgressoDuplo d;
    EXPECT_EQ(d.Label1->text(), QStringLiteral("Progresso"));
    EXPECT_EQ(d.Label2->text(), QStringLiteral("Progresso"));
    EXPECT_FALSE(d.Gauge1->isTextVisible());
}

class TFRegistraTest : public ::testing::Test {
protected:
    QString ler(const char* chave) { return LerIni(QStringLiteral("DADOS"), QString::fromLatin1(chave)); }
    RaizTemporaria raiz;
    ModalStub stub;
};

TEST_F(TFRegistraTest, WindowsServerInClientModeWritesTheDocumentedKeys) {
    stub.then([](ModalRequest& r) {
        auto* f = static_cast<TFRegistra*>(r.dialog);
        EXPECT_EQ(foco(r), f->EdModo);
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
        static_cast<QLineEdit*>(foco(r))->selectAll();
        digitar(r, QStringLiteral("xyz"));
        tecla(r, Qt::Key_Return);
    });
    TFRegistra f;
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    QFile ini(ArquivoIni());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString scrambled = Codificar(QStringLiteral("xyz"), ChaveConfiguracao);
    EXPECT_EQ(QString::fromUtf8(ini.readAll()),
              QStringLiteral("[DADOS]\nMODO=CLIENTE\nIP=serv01:\nUNIDADE=D:\\\nSENHA=") + scrambled +
                  QStringLiteral("\nTIPOSERVIDOR=W\nDIR=\\talimar\n"));
    EXPECT_EQ(scrambled.size(), 3);
    EXPECT_EQ(MontarConexao(LerConexao(), CaminhoPadraoBanco).caminho,
              QStringLiteral("serv01:D:\\\\talimar\\Dados\\talimar.gdb"));
    EXPECT_FALSE(ui::terminateRequested());
}

TEST_F(TFRegistraTest, EmptyPasswordIsRefusedAndNothingIsWritten) {
    stub.then([](ModalRequest& r) {
            auto* f = static_cast<TFRegistra*>(r.dialog);
            f->EdSenha->clear();
            tecla(r, Qt::Key_F6);
            EXPECT_TRUE(f->isVisible());
            f->EdSenha->setFocus();
            digitar(r, QStringLiteral("s"));
            tecla(r, Qt::Key_Return);
        })
        .answer(0);
    TFRegistra f;
    // The answer for the message is taken before the dialog closes: queue order is show order.
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    ASSERT_EQ(stub.texts().size(), 2);
    EXPECT_EQ(stub.texts()[1], QStringLiteral("Senha Obrigatória"));
    EXPECT_EQ(stub.shown()[1].kind, ui::ModalKind::Message);
}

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
        f->BtnGravar->click();
    });
    GravarIni(QStringLiteral("DADOS"), QStringLiteral("IP"), QStringLiteral("antigo:"));
    TFRegistra f;
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    EXPECT_EQ(ler("IP"), QString());
    EXPECT_EQ(ler("MODO"), QStringLiteral("SERVIDOR"));
    EXPECT_EQ(ler("UNIDADE"), QStringLiteral("C:\\"));
    EXPECT_EQ(Decodificar(ler("SENHA"), ChaveConfiguracao), QStringLiteral("vortexjam"));
    EXPECT_EQ(MontarConexao(LerConexao(), CaminhoPadraoBanco).caminho,
              QStringLiteral("C:\\\\talimar\\Dados\\talimar.gdb"));
}

TEST_F(TFRegistraTest, RefilledFromTheSettingsAndConfirmedUnchangedKeepsTheValues) {
    const std::pair<const char*, QString> antes[] = {
        {"MODO", QStringLiteral("CLIENTE")},  {"IP", QStringLiteral("serv01:")},
        {"UNIDADE", QStringLiteral("C:\\")}, {"SENHA", Codificar(QStringLiteral("ção°ª"), ChaveConfiguracao)},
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
    QFile(raiz.path() + QStringLiteral("/arquivo")).open(QIODevice::WriteOnly);
    qputenv("CONTASPAGAR_RAIZ", (raiz.path() + QStringLiteral("/arquivo/sub")).toUtf8());
    stub.then([](ModalRequest& r) {
        tecla(r, Qt::Key_F6);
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

} // namespace
