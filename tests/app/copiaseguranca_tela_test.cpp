// "Cópia de Segurança" in the settings menu and the automatic backup of the workstation set up for it.

#include "app/copiaautomatica.h"
#include "app/tfcopiaseguranca.h"
#include "app/tfmenuconfiguracoes.h"
#include "common/configuracaolocal.h"
#include "data/copiaseguranca.h"
#include "data/tdm.h"
#include "platform/ui/modalstub.h"
#include "support/modulos.h"

#include "common/raiztemporaria.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QUuid>

namespace {

using ui::ModalStub;

// Each call makes a new folder under the scratch directory, named from the first 8 hex digits of a
// random UUID, so cases never see each other's copies.
QString pastaNova() {
    const QString p = QDir(testing_support::scratchDir())
                          .filePath(QStringLiteral("copias-") + QUuid::createUuid().toString(QUuid::Id128).left(8));
    QDir().mkpath(p);
    return p;
}

class CopiaTela : public testing_support::ModulosTest {
protected:
    // A temporary root for the settings file, so each case starts with empty settings;
    // DADOS/DATABASE reads as empty before the restore.
    RaizTemporaria raiz;
};

TEST_F(CopiaTela, CopiaDoMenuERestauracaoConferidaAntesDeMudarAConfiguracao) {
    ModalStub stub;
    TFMenuConfiguracoes m;
    m.show();
    QApplication::processEvents();
    // The button shows the backup page; its label shows the path of the live connection.
    QTest::mouseClick(m.BtnCopia, Qt::LeftButton);
    TFCopiaSeguranca* c = m.copiaSeguranca();
    ASSERT_TRUE(c);
    ASSERT_EQ(m.paginaAtual(), c->PnGeral);
    EXPECT_EQ(caminho, c->LbBanco->text());
    const QString pasta = pastaNova();
    c->EdPasta->setText(pasta);
    // One .fbk file is written, the gauge reaches 100, and the folder is remembered in the backup
    // settings.
    QTest::mouseClick(c->BtnCopiar, Qt::LeftButton);
    const QStringList arquivos = QDir(pasta).entryList({QStringLiteral("*.fbk")}, QDir::Files);
    ASSERT_EQ(1, arquivos.size()) << stub.texts().join('|').toStdString();
    ASSERT_FALSE(stub.texts().isEmpty());
    EXPECT_TRUE(stub.texts().last().startsWith(QStringLiteral("Cópia de segurança gravada em")))
        << stub.texts().last().toStdString();
    EXPECT_EQ(100, c->Gauge1->value());
    EXPECT_EQ(pasta, copia::lerConfiguracao().pasta);

    // The restore: into a new file, its findings shown, the settings changed only on "Sim".
    c->EdArquivo->setText(QDir(pasta).filePath(arquivos[0]));
    const QString novo = c->EdNovoBanco->text();
    EXPECT_FALSE(QFileInfo::exists(novo));
    EXPECT_TRUE(novo.contains(QStringLiteral("_restaurado_")));
    // Rejected answers the question about pointing the settings at the restored file, so the file
    // is made but DATABASE stays empty.
    stub.answer(QDialog::Rejected);
    QTest::mouseClick(c->BtnRestaurar, Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(novo));
    EXPECT_TRUE(c->MemoResultado->toPlainText().contains(QStringLiteral("mesmas linhas e somas do banco em uso")))
        << c->MemoResultado->toPlainText().toStdString();
    EXPECT_TRUE(c->MemoResultado->toPlainText().contains(QStringLiteral("Validação do Firebird: nenhum erro.")));
    EXPECT_TRUE(LerIni(QStringLiteral("DADOS"), QStringLiteral("DATABASE")).isEmpty());

    // The same name again is refused and nothing changes; a new name and "Sim" point the settings at it.
    stub.answer(QMessageBox::Ok);
    QTest::mouseClick(c->BtnRestaurar, Qt::LeftButton);
    EXPECT_TRUE(stub.texts().last().contains(QStringLiteral("Já existe um banco de dados")))
        << stub.texts().last().toStdString();
    EXPECT_TRUE(LerIni(QStringLiteral("DADOS"), QStringLiteral("DATABASE")).isEmpty());
    const QString outro = QDir(pasta).filePath(QStringLiteral("outro.fdb"));
    c->EdNovoBanco->setText(outro);
    // Accepted on a new name points the settings at it, while the running connection keeps its old
    // path.
    stub.answer(QDialog::Accepted);
    QTest::mouseClick(c->BtnRestaurar, Qt::LeftButton);
    EXPECT_EQ(outro, LerIni(QStringLiteral("DADOS"), QStringLiteral("DATABASE")));
    EXPECT_TRUE(stub.texts().last().contains(QStringLiteral("Feche e abra o programa")));
    // The live connection is the one it was.
    EXPECT_EQ(caminho, Dm()->Database->databaseName);
    m.close();
}

TEST_F(CopiaTela, EscolhasDaEstacaoGravadasNoArquivoDeConfiguracao) {
    ModalStub stub;
    TFMenuConfiguracoes m;
    m.show();
    // CopiaClick is called directly, opening the same page the button opens.
    m.CopiaClick();
    TFCopiaSeguranca* c = m.copiaSeguranca();
    EXPECT_FALSE(c->CkAutomatica->isChecked());
    EXPECT_EQ(QStringLiteral("nenhuma"), c->LbUltima->text());
    // The check box and the spin box are written to the settings at once, with no save step.
    QTest::mouseClick(c->CkAutomatica, Qt::LeftButton);
    c->EdManter->setValue(3);
    EXPECT_EQ(QStringLiteral("S"), LerIni(QStringLiteral("COPIASEGURANCA"), QStringLiteral("AUTOMATICA")));
    EXPECT_EQ(QStringLiteral("3"), LerIni(QStringLiteral("COPIASEGURANCA"), QStringLiteral("MANTER")));
    // The default folder follows the database and is not written.
    EXPECT_EQ(QFileInfo(caminho).absoluteDir().filePath(QStringLiteral("copias")), c->EdPasta->text());
    EXPECT_TRUE(LerIni(QStringLiteral("COPIASEGURANCA"), QStringLiteral("PASTA")).isEmpty());
    m.close();
}

TEST_F(CopiaTela, AutomaticaRodaForaDaTelaEDizQuandoTermina) {
    copia::Configuracao conf;
    conf.automatica = true;
    conf.pasta = pastaNova();
    // Automatic copies are on and no last copy is recorded, so the first call is due.
    copia::gravarConfiguracao(conf);
    copia::Acesso a{caminho, QStringLiteral("SYSDBA"), QStringLiteral("masterkey")};
    CopiaAutomatica automatica;
    bool terminou = false, ok = false;
    QString texto;
    QObject::connect(&automatica, &CopiaAutomatica::terminou, [&](bool b, const QString& t) {
        terminou = true;
        ok = b;
        texto = t;
    });
    ASSERT_TRUE(automatica.iniciarSeDevida(a));
    // The copy runs outside the screen, and esperar polls until the terminou signal arrives.
    ASSERT_TRUE(testing_support::esperar([&] { return terminou; }));
    EXPECT_TRUE(ok) << texto.toStdString();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Cópia de segurança automática gravada em"))) << texto.toStdString();
    EXPECT_EQ(1, QDir(conf.pasta).entryList({QStringLiteral("*.fbk")}, QDir::Files).size());
    // Once a day.
    EXPECT_FALSE(automatica.iniciarSeDevida(a));
    // A workstation not set up for it never starts one.
    conf = copia::lerConfiguracao();
    conf.automatica = false;
    // The last-copy time is cleared, so only automatica being off can explain the refusal that
    // follows.
    conf.ultima = QDateTime();
    copia::gravarConfiguracao(conf);
    EXPECT_FALSE(automatica.iniciarSeDevida(a));
}

TEST_F(CopiaTela, FalhaDaAutomaticaDitaEmPortugues) {
    copia::Configuracao conf;
    conf.automatica = true;
    // A folder that cannot be created under /proc, so the copy fails.
    conf.pasta = QStringLiteral("/proc/sem-permissao");
    copia::gravarConfiguracao(conf);
    CopiaAutomatica automatica;
    // ok starts true, so a false afterwards can only come from the signal.
    bool terminou = false, ok = true;
    QString texto;
    QObject::connect(&automatica, &CopiaAutomatica::terminou, [&](bool b, const QString& t) {
        terminou = true;
        ok = b;
        texto = t;
    });
    ASSERT_TRUE(
        automatica.iniciarSeDevida(copia::Acesso{caminho, QStringLiteral("SYSDBA"), QStringLiteral("masterkey")}));
    ASSERT_TRUE(testing_support::esperar([&] { return terminou; }));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(
        texto.startsWith(QStringLiteral("A cópia de segurança automática falhou. O banco de dados não foi alterado.")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("/proc/sem-permissao")));
    // A failed copy records no last-copy time.
    EXPECT_FALSE(copia::lerConfiguracao().ultima.isValid());
}

} // namespace
