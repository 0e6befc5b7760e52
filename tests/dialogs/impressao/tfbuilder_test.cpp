/*
 * Tests the report host that loads, creates, copies, imports and deletes report models and feeds
 * their data slots to the designer. The fixture points both folder variables at temporary
 * directories, copies the shipped templates into the models folder, builds a `TFBuilder` and opens
 * the model list for `FRelContasPagar`. Each test queues answers on a `ModalStub` before calling a
 * host method. It then checks the outcome three ways: files in the models folder, rows in
 * RELATORIOS (or the open list), and the messages the stub recorded.
 */
#include "common/configuracaolocal.h"
#include "support/ambiente.h"
#include "data/tdm.h"
#include "data/tdmauxiliar.h"
#include "data/tdmconf.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/queries.h"
#include "platform/db/statement.h"
#include "platform/report/designer.h"
#include "platform/report/layout.h"
#include "platform/ui/modalstub.h"
#include "dialogs/impressao/tfbuilder.h"
#include "dialogs/impressao/tfmodelonovorel.h"
#include "support/modulos.h"
#include "support/teclado.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using ui::ModalRequest;
using ui::ModalStub;

namespace {

// A database, the shipped templates copied into a models folder of the test's own and a settings root.
class RelatorioHost : public testing_support::ModulosTest {
protected:
    // The variables are set before the base setup and before the builder exists, so every later
    // read of the two folders sees the temporary directories, never a real installation.
    void SetUp() override {
        qputenv("CONTASPAGAR_RELATORIOS", modelos.path().toUtf8());
        qputenv("CONTASPAGAR_RAIZ", raiz.path().toUtf8());
        // Every shipped template is copied, so tests may create, overwrite or delete model files
        // without touching `CP_MODELOS_DIR`.
        for (const QString& f : QDir(QStringLiteral(CP_MODELOS_DIR)).entryList(QDir::Files))
            QFile::copy(QDir(QStringLiteral(CP_MODELOS_DIR)).filePath(f), modelos.filePath(f));
        ModulosTest::SetUp();
        host = std::make_unique<TFBuilder>();
        // Opens the list for this one type. `rel()` and `nomes()` read it, and the host's create,
        // copy and delete act on its current row.
        DmAuxiliar()->AbrirRelatorios(QStringLiteral("FRelContasPagar"));
    }
    void TearDown() override {
        // The host is destroyed before the base teardown and before the folders are restored, the
        // reverse of the setup order.
        host.reset();
        ModulosTest::TearDown();
        testing_support::restaurarPasta("CONTASPAGAR_RELATORIOS");
        testing_support::restaurarPasta("CONTASPAGAR_RAIZ");
    }
    db::Dataset* rel() { return DmAuxiliar()->QRelatorios; }
    // Reads NOME by row index through `rowValue`, so collecting the names leaves the list's
    // current row where the host put it. Tests check that row right after.
    QStringList nomes() {
        QStringList l;
        for (int i = 0; i < rel()->recordCount(); ++i)
            l << rel()->rowValue(i, rel()->field(QStringLiteral("NOME"))->index()).toString();
        return l;
    }
    // The new-model dialog answered with a name and a choice of paper.
    static ModalStub::Action novo(const QString& nome, const char* tamanho = "RbA4",
                                  const char* orientacao = "RbRetrato") {
        // Captures by value because the lambda runs later, when the dialog is shown. `keyClicks`
        // appends to `EdNome`, which relies on the name box starting empty. Return then accepts
        // the dialog.
        return [=](ModalRequest& r) {
            r.dialog->findChild<QRadioButton*>(QString::fromLatin1(tamanho))->setChecked(true);
            r.dialog->findChild<QRadioButton*>(QString::fromLatin1(orientacao))->setChecked(true);
            QTest::keyClicks(r.dialog->findChild<QLineEdit*>(QStringLiteral("EdNome")), nome);
            testing_support::tecla(r, Qt::Key_Return);
        };
    }
    // A model's file is the models folder, the name and `.rtm`; "Mensal" gives
    // `<modelos>/Mensal.rtm`.
    QString arquivo(const QString& nome) { return modelos.filePath(nome + QStringLiteral(".rtm")); }
    // A missing or unreadable file yields an empty array, so two absent files compare equal;
    // comparisons rely on at least one side existing.
    QByteArray conteudo(const QString& nome) {
        QFile f(arquivo(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Temporary directories are removed with the fixture; the host is reset in TearDown before
    // that happens.
    QTemporaryDir modelos, raiz;
    std::unique_ptr<TFBuilder> host;
};

TEST_F(RelatorioHost, SlotsPipelinesAndInitialNames) {
    // Twenty query slots exist. The table below checks a sample of their pipelines, whose names do
    // not follow one pattern (Q11 gives Pipe101, Q13 gives PIPE13).
    EXPECT_EQ(TFBuilder::nomesQuery().size(), 20);
    const struct {
        const char* query;
        const char* pipeline;
    } casos[] = {{"QMaster", "Vazio"}, {"Q1", "Vazio1"},   {"Q6", "Vazio6"},    {"Q7", "Pipe7"},
                 {"Q10", "Pipe10"},    {"Q11", "Pipe101"}, {"Q12", "Pipe102"},  {"Q13", "PIPE13"},
                 {"QID1", "Vazio7"},   {"QID2", "Vazio8"}, {"QID3", "PipeId3"}, {"QID6", "PIPEID6"}};
    for (const auto& c : casos) {
        ASSERT_NE(host->slot(QString::fromLatin1(c.query)), nullptr) << c.query;
        EXPECT_EQ(host->pipelineOf(QString::fromLatin1(c.query))->name(), QString::fromLatin1(c.pipeline));
    }
    EXPECT_EQ(host->QMaster->sqlText(), QStringLiteral("SELECT * FROM CLIENTES"));
    EXPECT_TRUE(host->Q5->sqlText().isEmpty());
    EXPECT_EQ(host->PipeEmpresa->name(), QStringLiteral("Empresa"));
    EXPECT_TRUE(host->QEmpresa->active());
    EXPECT_EQ(host->PipeConf->name(), QStringLiteral("Configuracoes"));
    EXPECT_EQ(host->PipeTexto->name(), QStringLiteral("PipeText"));
    EXPECT_EQ(host->PipeDataCheque->name(), QStringLiteral("PipeDataCheque"));
    // Q13 is bound to `DsMaster` as its master source; QID1 has none and gives an empty string.
    EXPECT_EQ(TFBuilder::dataSourceMestre(QStringLiteral("Q13")), QStringLiteral("DsMaster"));
    EXPECT_EQ(TFBuilder::dataSourceMestre(QStringLiteral("QID1")), QString());
    // Twenty-two data source names are listed, and "DSID1" sits at index 4.
    EXPECT_EQ(host->ListarDataSources().size(), 22);
    EXPECT_EQ(host->ListarDataSources().at(4), QStringLiteral("DSID1"));
    // Until a template is loaded: landscape 280 x 240 mm with 6.35 mm margins, the standard model's name.
    const auto& p = host->Report->templ().page;
    EXPECT_TRUE(p.landscape);
    EXPECT_EQ(p.width, 280);
    EXPECT_EQ(p.height, 240);
    EXPECT_EQ(p.marginLeft, 6.35);
    // Before any load, the file name already points at RELPADRAO in the models folder, yet
    // `loaded()` is false.
    EXPECT_EQ(host->Report->templateFileName, arquivo(QStringLiteral("RELPADRAO")));
    EXPECT_FALSE(host->Report->loaded());
}

// Each size and orientation pair must yield a file that is byte for byte the matching standard
// template, for example RbContinuo with RbPaisagem gives "RELPADRAO CONTINUO PAISAGEM". The new
// row becomes the list's current row with this type.
TEST_F(RelatorioHost, NewModelCopiesTheChosenStandardTemplate) {
    struct Caso {
        const char* nome;
        const char* tamanho;
        const char* orientacao;
        const char* padrao;
    } casos[] = {{"Mensal", "RbA4", "RbRetrato", "RELPADRAO A4"},
                 {"Mensal paisagem", "RbA4", "RbPaisagem", "RELPADRAO A4 PAISAGEM"},
                 {"Continuo", "RbContinuo", "RbRetrato", "RELPADRAO CONTINUO"},
                 {"Continuo largo", "RbContinuo", "RbPaisagem", "RELPADRAO CONTINUO PAISAGEM"},
                 {"Razao", "RbRazao", "RbRetrato", "RELPADRAO CONTINUO RAZAO"}};
    for (const auto& c : casos) {
        ModalStub stub;
        stub.then(novo(QString::fromUtf8(c.nome), c.tamanho, c.orientacao));
        EXPECT_TRUE(host->NovoModelo(QStringLiteral("FRelContasPagar"))) << c.nome;
        EXPECT_EQ(conteudo(QString::fromUtf8(c.nome)), conteudo(QString::fromUtf8(c.padrao))) << c.nome;
        EXPECT_EQ(rel()->field(QStringLiteral("NOME"))->asString(), QString::fromUtf8(c.nome));
        EXPECT_EQ(rel()->field(QStringLiteral("TIPO"))->asString(), QStringLiteral("FRelContasPagar"));
    }
    // Five cases give five committed rows of this type.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RELATORIOS WHERE TIPO = 'FRelContasPagar'"), 5);
    // The choice stays for the next use; the name starts empty.
    TFModeloNovoRel* d = TFModeloNovoRel::instancia();
    ModalStub stub;
    stub.then(
        [](ModalRequest& r) {
            auto* dlg = static_cast<TFModeloNovoRel*>(r.dialog);
            EXPECT_TRUE(dlg->EdNome->text().isEmpty());
            EXPECT_TRUE(dlg->RbRazao->isChecked());
        },
        QDialog::Rejected);
    // A rejected dialog makes `NovoModelo` return false and add nothing.
    EXPECT_FALSE(host->NovoModelo(QStringLiteral("FRelContasPagar")));
    EXPECT_EQ(d->modeloPadrao(), QStringLiteral("RELPADRAO CONTINUO RAZAO.rtm"));
    // Restores A4 portrait on the shared instance so the choice does not leak into later tests.
    d->RbA4->setChecked(true);
    d->RbRetrato->setChecked(true);
}

// Every case shows exactly two modals: the new-model dialog and then the refusal, whose text
// starts with the given prefix. Refused names are existing files, empty or blank names, and names
// with a path separator, a colon, a question mark or "..".
TEST_F(RelatorioHost, NewOrCopiedModelNeverOverwritesAFile) {
    const QByteArray padrao = conteudo(QStringLiteral("RELPADRAO A4"));
    struct Caso {
        const char* nome;
        const char* mensagem; // prefix
    } casos[] = {
        {"RELPADRAO A4", "Já existe o arquivo \"RELPADRAO A4.rtm\""},     // a standard template onto itself
        {"CONTAS A PAGAR", "Já existe o arquivo \"CONTAS A PAGAR.rtm\""}, // a fixed template
        {"", "Digite o nome do modelo."},
        {"  ", "Digite o nome do modelo."},
        {"../fora", "O nome \"../fora\" não pode ser nome de arquivo"},
        {"a/b", "O nome \"a/b\" não pode ser nome de arquivo"},
        {"a\\b", "O nome \"a\\b\" não pode ser nome de arquivo"},
        {"c:x", "O nome \"c:x\" não pode ser nome de arquivo"},
        {"nome?", "O nome \"nome?\" não pode ser nome de arquivo"},
        {"..", "O nome \"..\" não pode ser nome de arquivo"},
    };
    for (const auto& c : casos) {
        ModalStub stub;
        stub.then(novo(QString::fromUtf8(c.nome)));
        EXPECT_FALSE(host->NovoModelo(QStringLiteral("FRelContasPagar"))) << c.nome;
        ASSERT_EQ(stub.shown().size(), 2u) << c.nome;
        EXPECT_TRUE(stub.shown()[1].text.startsWith(QString::fromUtf8(c.mensagem)))
            << stub.shown()[1].text.toStdString();
    }
    // After all refusals the standard template is unchanged, no row was added and no file appeared
    // outside the folder.
    EXPECT_EQ(conteudo(QStringLiteral("RELPADRAO A4")), padrao);
    EXPECT_TRUE(rel()->isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(modelos.path()).filePath(QStringLiteral("../fora.rtm"))));

    // Another type's model: its file is there, so this list may not take the name.
    db::executeSql(Dm()->TsCadSimples, QStringLiteral("INSERT INTO RELATORIOS (CODRELATORIO, NOME, TIPO) VALUES "
                                                      "(90, 'Cheque Itau', 'FImprimeCheque')"));
    Dm()->TsCadSimples->commit();
    QFile::copy(arquivo(QStringLiteral("CHEQUE PADRAO")), arquivo(QStringLiteral("Cheque Itau")));
    const QByteArray cheque = conteudo(QStringLiteral("Cheque Itau"));
    ModalStub stub;
    stub.then(novo(QStringLiteral("Cheque Itau")));
    // The file alone blocks the name here, and the other model's file keeps its content.
    EXPECT_FALSE(host->NovoModelo(QStringLiteral("FRelContasPagar")));
    EXPECT_EQ(conteudo(QStringLiteral("Cheque Itau")), cheque);
}

TEST_F(RelatorioHost, DuplicateNameInTheListIsRefused) {
    {
        ModalStub stub;
        stub.then(novo(QStringLiteral("Mensal")));
        ASSERT_TRUE(host->NovoModelo(QStringLiteral("FRelContasPagar")));
    }
    // With the file removed, only the row in the list can block the second "Mensal".
    QFile::remove(arquivo(QStringLiteral("Mensal"))); // the list alone decides
    ModalStub stub;
    stub.then(novo(QStringLiteral("Mensal")));
    EXPECT_FALSE(host->NovoModelo(QStringLiteral("FRelContasPagar")));
    // The last message names the duplicate. The list still holds one "Mensal".
    EXPECT_EQ(stub.texts().last(), QStringLiteral("Modelo já Cadastrado"));
    EXPECT_EQ(nomes(), QStringList{QStringLiteral("Mensal")});
    // Case counts: "mensal" is another name.
    ModalStub outro;
    outro.then(novo(QStringLiteral("mensal")));
    // The comparison is case sensitive, so "mensal" is created.
    EXPECT_TRUE(host->NovoModelo(QStringLiteral("FRelContasPagar")));
}

TEST_F(RelatorioHost, CopyAsksTheNameAndCopiesTheFile) {
    {
        ModalStub stub;
        stub.then(novo(QStringLiteral("Mensal")));
        ASSERT_TRUE(host->NovoModelo(QStringLiteral("FRelContasPagar")));
    }
    ModalStub stub;
    stub.then([&](ModalRequest& r) {
        // The copy dialog's title is "Cópia de Relatório" followed directly by the source file's
        // path. Its line edit starts with the current model's name.
        EXPECT_EQ(r.dialog->windowTitle(), QStringLiteral("Cópia de Relatório") + arquivo(QStringLiteral("Mensal")));
        auto* ed = r.dialog->findChild<QLineEdit*>();
        EXPECT_EQ(ed->text(), QStringLiteral("Mensal"));
        // The text is selected first so that typing replaces the suggested name instead of
        // appending to it.
        ed->selectAll();
        QTest::keyClicks(ed, QStringLiteral("Mensal 2"));
        testing_support::tecla(r, Qt::Key_Return);
    });
    // The copy's file equals the source, both names are listed, and the copy becomes the current
    // row.
    EXPECT_TRUE(host->CopiarModelo(QStringLiteral("FRelContasPagar")));
    EXPECT_EQ(conteudo(QStringLiteral("Mensal 2")), conteudo(QStringLiteral("Mensal")));
    EXPECT_EQ(nomes(), (QStringList{QStringLiteral("Mensal"), QStringLiteral("Mensal 2")}));
    EXPECT_EQ(rel()->field(QStringLiteral("NOME"))->asString(), QStringLiteral("Mensal 2"));

    // A copy whose source file is gone shows the error and adds no model.
    QFile::remove(arquivo(QStringLiteral("Mensal 2")));
    ModalStub falha;
    falha.then([](ModalRequest& r) {
        auto* ed = r.dialog->findChild<QLineEdit*>();
        ed->selectAll();
        QTest::keyClicks(ed, QStringLiteral("Mensal 3"));
        testing_support::tecla(r, Qt::Key_Return);
    });
    EXPECT_FALSE(host->CopiarModelo(QStringLiteral("FRelContasPagar")));
    // The name dialog is followed by an error modal. No file, list entry or table row is added for
    // "Mensal 3".
    ASSERT_EQ(falha.shown().size(), 2u);
    EXPECT_EQ(falha.shown()[1].kind, ui::ModalKind::Error);
    EXPECT_TRUE(falha.shown()[1].text.startsWith(QStringLiteral("Não foi possível copiar o modelo \"Mensal 2\"")));
    EXPECT_EQ(nomes().size(), 2);
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("Mensal 3"))));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RELATORIOS"), 2);
}

TEST_F(RelatorioHost, DeleteCommitsTheRowAndKeepsAFileAnotherModelUses) {
    {
        ModalStub stub;
        stub.then(novo(QStringLiteral("Mensal")));
        ASSERT_TRUE(host->NovoModelo(QStringLiteral("FRelContasPagar")));
    }
    // A cheque model of the same name shares the file.
    db::executeSql(Dm()->TsCadSimples, QStringLiteral("INSERT INTO RELATORIOS (CODRELATORIO, NOME, TIPO) VALUES "
                                                      "(90, 'Mensal', 'FImprimeCheque')"));
    Dm()->TsCadSimples->commit();
    {
        ModalStub stub;
        // Answering No to the first question returns false, and only that question, titled
        // "Atenção", is shown.
        stub.answer(QMessageBox::No);
        EXPECT_FALSE(host->ExcluirModelo());
        EXPECT_EQ(stub.texts(), QStringList{QStringLiteral("Apagar Modelo?")});
        EXPECT_EQ(stub.shown()[0].title, QStringLiteral("Atenção"));
    }
    ModalStub stub;
    // Two Yes answers confirm the row and then the file. The row is gone from the database, but
    // the file stays because the cheque row still names it.
    stub.answer(QMessageBox::Yes).answer(QMessageBox::Yes);
    EXPECT_TRUE(host->ExcluirModelo());
    EXPECT_EQ(stub.texts(),
              (QStringList{QStringLiteral("Apagar Modelo?"), QStringLiteral("Excluir tambem o arquivo do disco?")}));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RELATORIOS WHERE TIPO = 'FRelContasPagar'"), 0);
    EXPECT_TRUE(QFile::exists(arquivo(QStringLiteral("Mensal")))) << "the cheque model still uses it";

    // The last model of that name takes its file along.
    DmAuxiliar()->AbrirRelatorios(QStringLiteral("FImprimeCheque"));
    ModalStub ultimo;
    ultimo.answer(QMessageBox::Yes).answer(QMessageBox::Yes);
    EXPECT_TRUE(host->ExcluirModelo());
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("Mensal"))));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RELATORIOS"), 0);
}

TEST_F(RelatorioHost, ImportRegistersAFileOfTheModelsFolder) {
    QFile::copy(arquivo(QStringLiteral("RELPADRAO A4")), arquivo(QStringLiteral("Contas Mes")));
    const auto escolher = [](const QString& caminho) {
        return [caminho](ModalRequest& r) {
            auto* d = static_cast<QFileDialog*>(r.dialog);
            // Typed in the dialog's name box, as a person would.
            auto* nome = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(nome, nullptr);
            nome->setText(caminho);
            testing_support::tecla(d, Qt::Key_Return);
        };
    };
    ModalStub stub;
    stub.then(escolher(arquivo(QStringLiteral("Contas Mes"))));
    // A file already in the models folder is registered under its base name, "Contas Mes", and
    // stays in place.
    EXPECT_TRUE(host->ImportarModelo(QStringLiteral("FRelContasPagar")));
    EXPECT_EQ(nomes(), QStringList{QStringLiteral("Contas Mes")});
    EXPECT_TRUE(QFile::exists(arquivo(QStringLiteral("Contas Mes"))));

    // A file from elsewhere is brought into the folder; one whose name is taken there is refused.
    QTemporaryDir fora;
    QFile::copy(arquivo(QStringLiteral("RELPADRAO A4")), fora.filePath(QStringLiteral("Trazido.rtm")));
    QFile::copy(arquivo(QStringLiteral("RELPADRAO A4")), fora.filePath(QStringLiteral("RELPADRAO.rtm")));
    ModalStub trazido;
    // A file from another folder is copied into the models folder under the same name.
    trazido.then(escolher(fora.filePath(QStringLiteral("Trazido.rtm"))));
    EXPECT_TRUE(host->ImportarModelo(QStringLiteral("FRelContasPagar")));
    EXPECT_TRUE(QFile::exists(arquivo(QStringLiteral("Trazido"))));
    const QByteArray padrao = conteudo(QStringLiteral("RELPADRAO"));
    ModalStub recusado;
    // An outside file whose name already exists in the models folder is refused, and the folder's
    // copy keeps its content.
    recusado.then(escolher(fora.filePath(QStringLiteral("RELPADRAO.rtm"))));
    EXPECT_FALSE(host->ImportarModelo(QStringLiteral("FRelContasPagar")));
    EXPECT_EQ(conteudo(QStringLiteral("RELPADRAO")), padrao);
    ModalStub repetido;
    repetido.then(escolher(arquivo(QStringLiteral("Contas Mes"))));
    // Importing a name already in the list is refused with the same message as a duplicate new
    // model.
    EXPECT_FALSE(host->ImportarModelo(QStringLiteral("FRelContasPagar")));
    EXPECT_EQ(repetido.texts().last(), QStringLiteral("Modelo já Cadastrado"));

    // A file that is not a model never reaches the folder.
    {
        // A file with the `.rtm` extension but arbitrary text, written and closed before the
        // import.
        QFile lixo(fora.filePath(QStringLiteral("Planilha.rtm")));
        ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
        lixo.write("isto não é um modelo");
    }
    ModalStub invalido;
    invalido.then(escolher(fora.filePath(QStringLiteral("Planilha.rtm"))));
    // Its content is rejected with a message, and no copy reaches the models folder.
    EXPECT_FALSE(host->ImportarModelo(QStringLiteral("FRelContasPagar")));
    EXPECT_TRUE(invalido.texts().last().contains(QStringLiteral("não é um modelo de relatório")));
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("Planilha"))));
}

// A name read from the shared table (another module, older data) is checked like a typed one before it
// becomes a file name: nothing outside the models folder is read or written.
TEST_F(RelatorioHost, ANameThatWouldLeaveTheModelsFolderIsRefused) {
    // `arquivoModelo` throws for names with a path part, "..", or a leading space. A plain name
    // maps to `<modelos>/<name>.rtm`.
    for (const char* nome : {"../fora", "a/b", "..", " espaco"})
        EXPECT_THROW(TFBuilder::arquivoModelo(QString::fromUtf8(nome)), std::runtime_error) << nome;
    EXPECT_EQ(TFBuilder::arquivoModelo(QStringLiteral("Contas Mes")), arquivo(QStringLiteral("Contas Mes")));
}

TEST_F(RelatorioHost, TextPipelinesWriteOneLineInTheSettingsRoot) {
    // The text is written with CRLF to Exporta.txt in the settings root, and the text pipeline
    // takes the second argument as its name.
    host->ExportarTexto(QStringLiteral("UM REAL. X-X-,5 de Março de 2024"), QStringLiteral("Dados"));
    QFile f(QDir(raiz.path()).filePath(QStringLiteral("Exporta.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("UM REAL. X-X-,5 de Março de 2024\r\n"));
    EXPECT_EQ(host->PipeTexto->name(), QStringLiteral("Dados"));
    // The line is split at its comma into fields named after the pipeline and the same name with
    // "1". "UM REAL. X-X-,5 de Março de 2024" gives Dados "UM REAL. X-X-" and Dados1 "5 de Março
    // de 2024".
    host->PipeTexto->first();
    EXPECT_EQ(host->PipeTexto->value(QStringLiteral("Dados")).toString(), QStringLiteral("UM REAL. X-X-"));
    EXPECT_EQ(host->PipeTexto->value(QStringLiteral("Dados1")).toString(), QStringLiteral("5 de Março de 2024"));

    // The date is written as day, month name and year separated by commas, with CRLF. 5 March 2024
    // gives "5,MARçO,2024", where only the ASCII letters are upper case. The month is also
    // readable as field `Mes`.
    host->ExportarDataCheque(QStringLiteral("DataCheque"), QDate(2024, 3, 5));
    QFile d(QDir(raiz.path()).filePath(QStringLiteral("ExportaDataCheque.txt")));
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(d.readAll()), QStringLiteral("5,MARçO,2024\r\n"));
    host->PipeDataCheque->first();
    EXPECT_EQ(host->PipeDataCheque->value(QStringLiteral("Mes")).toString(), QStringLiteral("MARçO"));
    EXPECT_EQ(host->PipeDataCheque->name(), QStringLiteral("DataCheque"));
}

TEST_F(RelatorioHost, ReportSqlRunsOnlyAsOneSelectAndReadOnly) {
    const char* recusados[] = {"DELETE FROM FORNECEDORES",
                               "SELECT * FROM FORNECEDORES; DELETE FROM FORNECEDORES",
                               "EXECUTE BLOCK AS BEGIN DELETE FROM FORNECEDORES; END",
                               "UPDATE FORNECEDORES SET NOME = 'x'",
                               "/* SELECT */ DELETE FROM FORNECEDORES",
                               "SELECT GEN_ID(GEN_FORNECEDORES, 1000) FROM RDB$DATABASE",
                               "select next value for GEN_FORNECEDORES from rdb$database"};
    const int antes = contar("SELECT COUNT(*) FROM FORNECEDORES");
    // For each statement the slot is closed, given the SQL and opened. An open that does not throw
    // records a failure, and the error text must match exactly. The refused forms are: a
    // non-select, stacked statements, a block, a delete hidden behind a comment, and both ways of
    // advancing a generator.
    for (const char* sql : recusados) {
        host->QMaster->close();
        host->QMaster->setSql(QString::fromLatin1(sql));
        try {
            host->QMaster->open();
            ADD_FAILURE() << sql;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "O SQL de um relatório deve ser um único comando SELECT, sem avançar "
                                   "geradores; outros comandos não são executados.")
                << sql;
        }
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FORNECEDORES"), antes);
    // `GEN_ID` with step 0 reads the generator without changing it, so a value under 1000 shows
    // the refused step of 1000 never ran.
    EXPECT_LT(contar("SELECT GEN_ID(GEN_FORNECEDORES, 0) FROM RDB$DATABASE"), 1000) << "no generator advanced";
    // Selects pass, comments, quotes and a final semicolon included.
    for (const char* sql :
         {"select * from FORNECEDORES", "SELECT NOME FROM FORNECEDORES WHERE NOME <> ';' ;",
          "-- lista\nSELECT * FROM FORNECEDORES", "WITH X AS (SELECT 1 A FROM RDB$DATABASE) SELECT * FROM X"}) {
        host->QMaster->close();
        host->QMaster->setSql(QString::fromLatin1(sql));
        EXPECT_NO_THROW(host->QMaster->open()) << sql;
    }
    host->QMaster->close();
    // The slots' transaction is read only.
    EXPECT_THROW(db::executeSql(host->TrRelatorio, QStringLiteral("DELETE FROM FORNECEDORES")), std::exception);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FORNECEDORES"), antes);
}

} // namespace

namespace {

// The printer offset comes from the workstation's settings, per printer.
TEST_F(RelatorioHost, PrinterOffsetFromTheSettings) {
    // The value "1,5;-2" uses a comma as decimal mark and a semicolon between x and y, giving
    // (1.5, -2). A printer with no entry gives a zero offset.
    GravarIni(QStringLiteral("DESLOCAMENTO"), QStringLiteral("Epson LX-300"), QStringLiteral("1,5;-2"));
    // `offsetFor` is a callable the host installs on the report; the test needs it set before
    // calling it.
    ASSERT_TRUE(host->Report->offsetFor);
    EXPECT_EQ(host->Report->offsetFor(QStringLiteral("Epson LX-300")), QPointF(1.5, -2));
    EXPECT_EQ(host->Report->offsetFor(QStringLiteral("Outra")), QPointF());
}

} // namespace

namespace {

// The designer saves to the file named: it opens only on a template read from that file. Before any model is
// loaded the name is the standard model's, and a file that failed to load leaves the previous template in
// memory; in both cases nothing opens and the file stays as it was.
TEST_F(RelatorioHost, DesignerOpensOnlyOnATemplateReadFromItsFile) {
    const QByteArray padrao = conteudo(QStringLiteral("RELPADRAO"));
    ASSERT_FALSE(padrao.isEmpty());
    const struct {
        const char* caso;
        std::function<void(TFBuilder&)> antes;
        bool abre;
    } casos[] = {
        {"nada carregado", [](TFBuilder&) {}, false},
        {"carregado", [](TFBuilder& h) { h.Report->loadFromFile(); }, true},
        {"arquivo que falhou",
         [this](TFBuilder& h) {
             // A good load followed by a failed one leaves the first template in memory but a file
             // name that does not exist.
             h.Report->loadFromFile();
             h.Report->templateFileName = arquivo(QStringLiteral("NAO EXISTE"));
             EXPECT_THROW(h.Report->loadFromFile(), report::TemplateError);
         },
         false},
    };
    // Each case builds its own host. The stub rejects whatever opens, and exactly one modal is
    // expected: the designer when a template was read from its file, otherwise the warning.
    for (const auto& c : casos) {
        TFBuilder h;
        c.antes(h);
        ModalStub stub;
        stub.answer(QDialog::Rejected);
        h.mostrarDesigner();
        ASSERT_EQ(stub.shown().size(), 1u) << c.caso;
        if (c.abre) {
            EXPECT_EQ(stub.shown()[0].dialogClass, QStringLiteral("report::TFDesigner")) << c.caso;
        } else {
            EXPECT_EQ(stub.shown()[0].kind, ui::ModalKind::Warning) << c.caso;
            EXPECT_EQ(stub.shown()[0].text,
                      QStringLiteral("O modelo não foi carregado; o editor de relatórios não foi aberto."));
        }
        // In no case is the standard file rewritten or the missing file created.
        EXPECT_EQ(conteudo(QStringLiteral("RELPADRAO")), padrao) << c.caso;
        EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("NAO EXISTE")))) << c.caso;
    }
}

} // namespace

namespace {

// The designer's "Tabela" lists what the print screen filled, the company and the configuration: never a slot
// or a text line no screen named.
TEST_F(RelatorioHost, DesignerOffersOnlyTheTablesTheScreenFilled) {
    // Sets a slot's SQL, renames its pipeline, then opens the slot, which is how a print screen
    // fills it.
    const auto encher = [](db::Dataset* q, report::DatasetPipeline* p, const char* sql, const char* nome) {
        q->setSql(QString::fromUtf8(sql));
        p->setName(QString::fromUtf8(nome));
        q->open();
    };
    const struct {
        const char* caso;
        std::function<void(TFBuilder&)> preparar;
        QStringList tabelas;
    } casos[] = {
        {"nenhuma", [](TFBuilder&) {}, {QString(), u"Empresa"_s, u"Configuracoes"_s}},
        {"contas a pagar",
         [&](TFBuilder& h) {
             encher(h.QMaster, h.PipeMaster, "SELECT * FROM PARCELASCONTAS", "CONTAS_PAGAR");
             encher(h.QID1, h.PipeId1, "SELECT * FROM CHEQUES", "CHEQUES");
         },
         {QString(), u"CONTAS_PAGAR"_s, u"CHEQUES"_s, u"Empresa"_s, u"Configuracoes"_s}},
        {"cheque",
         [&](TFBuilder& h) {
             encher(h.QMaster, h.PipeMaster, "SELECT * FROM SPCHEQUESPAGAR", "Cheque");
             // Text and date pipelines appear only once exported, after the company and
             // configuration entries.
             h.ExportarTexto(u"UM REAL. X-,5 de Março de 2024"_s, u"Dados"_s);
             h.ExportarDataCheque(u"DataCheque"_s, QDate(2024, 3, 5));
         },
         {QString(), u"Cheque"_s, u"Empresa"_s, u"Configuracoes"_s, u"Dados"_s, u"DataCheque"_s}},
    };
    for (const auto& c : casos) {
        TFBuilder h;
        c.preparar(h);
        // A template read from its file is needed, or the designer would not open.
        h.Report->loadFromFile();
        QStringList tabelas, bandas;
        ModalStub stub;
        stub.then(
            [&](ModalRequest& r) {
                auto* d = qobject_cast<report::TFDesigner*>(r.dialog);
                ASSERT_NE(d, nullptr);
                for (int i = 0; i < d->CbPipeline->count(); ++i)
                    tabelas << d->CbPipeline->itemText(i);
                for (int i = 0; i < d->CbPipelineBanda->count(); ++i)
                    bandas << d->CbPipelineBanda->itemText(i);
            },
            QDialog::Rejected);
        h.mostrarDesigner();
        EXPECT_EQ(tabelas, c.tabelas) << c.caso;
        // The detail band's list offers the same (the main table needs no empty entry there).
        for (const QString& t : c.tabelas.mid(1))
            EXPECT_TRUE(bandas.contains(t)) << c.caso << " " << t.toStdString();
    }
}

} // namespace
