/*
 * Drives the purchase print screen, TFRelCompra, over the sample database and checks which SQL
 * each dataset slot gets and under which pipeline name. It also checks which of four templates the
 * printer and document choices select, and how the screen opens from the screen registry and from
 * the expense entry. The remaining tests cover how it refuses missing files, a master SQL file it
 * cannot filter, and a deleted movement. The fixture copies the models folder into a temporary one
 * so tests can rename or overwrite files, adds rows to sample movement 1 and leaves the movements
 * dataset on it. ModalStub records each dialog shown and runs the given handler on it.
 */
#include "common/configuracaolocal.h"
#include "support/ambiente.h"
#include "data/tdm.h"
#include "data/tdmmovimento.h"
#include "dialogs/telas.h"
#include "payables/abrirdespesas.h"
#include "payables/tfdespesasreceitas.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/statement.h"
#include "platform/report/render.h"
#include "platform/ui/modalstub.h"
#include "reports/telas_relatorios.h"
#include "dialogs/impressao/tfbuilder.h"
#include "platform/report/sqlcheck.h"
#include "reports/tfrelcompra.h"
#include "support/modulos.h"
#include "support/teclado.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testing_support::tecla;
using ui::ModalKind;
using ui::ModalRequest;
using ui::ModalStub;

// The purchase print screen over the sample database, with the models folder copied so a test may spoil it.
class RelCompra : public testing_support::ModulosTest {
protected:
    void SetUp() override {
        // Every file is copied, so renames and rewrites in these tests touch only this fixture's
        // folder and never CP_MODELOS_DIR.
        const QDir origem(QStringLiteral(CP_MODELOS_DIR));
        for (const QString& f : origem.entryList(QDir::Files))
            QFile::copy(origem.filePath(f), QDir(modelos.path()).filePath(f));
        qputenv("CONTASPAGAR_RELATORIOS", modelos.path().toUtf8());
        qputenv("CONTASPAGAR_RAIZ", raiz.path().toUtf8());
        ModulosTest::SetUp();
        // The screen registry is emptied and refilled with the report screens, so telas::abrir can
        // find TFRelCompra by name.
        telas::limpar();
        registrarTelasRelatorios();
        // The sample's wood purchase gets what a purchase may carry besides its expense and installments.
        db::Transaction* tr = Dm()->Transaction;
        // A transaction is started only if none is active; it is committed after the inserts.
        if (!tr->inTransaction())
            tr->startTransaction();
        // Movement 1 gains two items, an extra expense, freight, a note and discount and surcharge
        // data, so the slots reading those tables have rows for it.
        for (const char* sql : {
                 "INSERT INTO ITENSMOV (CODITEMMOV, CODMOVIMENTO, CODPRODUTO, QTD, VALOR, CUSTO, DESCONTO, VALORIPI, "
                 "TOTAL) VALUES (101, 1, 2, 200, 4.5, 4.5, 0, 0, 900)",
                 "INSERT INTO ITENSMOV (CODITEMMOV, CODMOVIMENTO, CODPRODUTO, QTD, VALOR, CUSTO, DESCONTO, VALORIPI, "
                 "TOTAL) VALUES (102, 1, 3, 50, 6, 6, 0, 0, NULL)",
                 "INSERT INTO DESPESASMOV (CODDESPESAMOV, CODMOVIMENTO, CODTIPODESPESA, DESCRICAO, VALOR) "
                 "VALUES (1, 1, 1, 'Frete da madeira', 350)",
                 "INSERT INTO FRETEMOVIMENTO (CODMOVIMENTO, CODTRANSPORTADORA, TIPOFRETE, VALOR, PLACA, UFPLACA, "
                 "QTDVOLUMES, ESPECIE, PESOBRUTO, PESOLIQUIDO) VALUES (1, 1, 'F', 350, 'ABC1D23', 'SP', 12, 'Fardos', "
                 "1520.5, 1480)",
                 "INSERT INTO OBSMOVIMENTO (CODMOVIMENTO, DESCRICAO) VALUES (1, 'Entregar no galpão 2')",
                 "INSERT INTO DADOSMOVIMENTO (CODMOVIMENTO, VALORMOVIMENTO, DESCONTO, ACRESCIMO, TOTALFINAL, "
                 "TIPODESCONTO, TIPOACRESCIMO, DINHEIRO, TROCO) VALUES (1, 10550, 50, 0, 10500, '$', '%', 0, 0)",
                 // Another movement's rows, that the purchase must not show.
                 "INSERT INTO DESPESASMOV (CODDESPESAMOV, CODMOVIMENTO, CODTIPODESPESA, DESCRICAO, VALOR) "
                 "VALUES (2, 6, 2, 'Seguro', 80)",
             })
            db::executeSql(tr, QString::fromUtf8(sql));
        tr->commit();
        // This runs last, so the movements dataset stands on movement 1 when a test prepares or
        // opens the screen.
        naCompra(1);
    }
    void TearDown() override {
        // Screens are cleared first, mirroring SetUp, and the folder variables are restored after
        // the shared teardown.
        telas::limpar();
        ModulosTest::TearDown();
        testing_support::restaurarPasta("CONTASPAGAR_RELATORIOS");
        testing_support::restaurarPasta("CONTASPAGAR_RAIZ");
    }
    // What the entry screen leaves: QMovimentos on the movement.
    void naCompra(int cod) {
        // Filters the movements dataset to the one movement with this code and opens it; the print
        // screen takes its movement from there.
        DmMovimento()->FiltrarMovimentos(QStringLiteral("AND CODMOVIMENTO=%1").arg(cod));
        DmMovimento()->QMovimentos->open();
    }
    // Reads the first column of the first row as an integer, for single-value count queries.
    int umNumero(const QString& sql) { return db::executeSql(Dm()->Transaction, sql).at(0).toInt(); }
    QString arquivo(const QString& nome) const { return QDir(modelos.path()).filePath(nome); }
    QByteArray conteudo(const QString& nome) const {
        QFile f(arquivo(nome));
        // Yields an empty array when the file cannot be opened.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Both folders are deleted when the fixture is destroyed.
    QTemporaryDir modelos, raiz;
};

// Each slot holds its data set under the name the templates read, and for the movement only the rows that
// belong to it; the three texts taken from the data module are theirs.
TEST_F(RelCompra, SlotsHoldTheMovementUnderTheirNames) {
    TFRelCompra f;
    // PrepararRelatorio is called directly on the form, without opening it as a dialog.
    ASSERT_TRUE(f.PrepararRelatorio());
    const QString parcelas = QStringLiteral("SELECT COUNT(*) FROM PARCELASCONTAS P JOIN CONTASPAGARRECEBER C ON "
                                            "C.CODCONTA = P.CODCONTA WHERE C.CODMOVIMENTO = 1");
    // Each case pairs a host slot with the pipeline name its templates read and with a query
    // counting the rows that slot should give for movement 1.
    struct Caso {
        const char* slot;
        const char* pipeline;
        QString contagem;
    } casos[] = {
        {"QMaster", "Movimentacao", QStringLiteral("SELECT COUNT(*) FROM MOVIMENTOSPRODUTOS WHERE CODMOVIMENTO = 1")},
        {"Q1", "Produtos", QStringLiteral("SELECT COUNT(*) FROM ITENSMOV WHERE CODMOVIMENTO = 1")},
        {"Q2", "Parcelas", parcelas},
        {"Q3", "Despesas",
         QStringLiteral("SELECT (SELECT COUNT(*) FROM DESPESASRECEITAS WHERE CODMOVIMENTO = 1) + "
                        "(SELECT COUNT(*) FROM DESPESASMOV WHERE CODMOVIMENTO = 1) FROM RDB$DATABASE")},
        {"Q4", "Formas_PGTO", QStringLiteral("SELECT COUNT(*) FROM CONTASPAGARRECEBER WHERE CODMOVIMENTO = 1")},
        {"Q5", "Fornecedor", QStringLiteral("SELECT COUNT(*) FROM FORNMOVIMENTO WHERE CODMOVIMENTO = 1")},
        {"Q7", "Acres_Desc", QStringLiteral("SELECT COUNT(*) FROM DADOSMOVIMENTO WHERE CODMOVIMENTO = 1")},
        {"Q8", "DocMov", QStringLiteral("SELECT COUNT(*) FROM DOCUMENTOMOV WHERE CODMOVIMENTO = 1")},
        {"Q9", "Obs", QStringLiteral("SELECT COUNT(*) FROM OBSMOVIMENTO WHERE CODMOVIMENTO = 1")},
        {"Q10", "Totais", QStringLiteral("SELECT 1 FROM RDB$DATABASE")},
        {"Q11", "Frete", QStringLiteral("SELECT COUNT(*) FROM FRETEMOVIMENTO WHERE CODMOVIMENTO = 1")},
    };
    // The sample has three installments for movement 1; this count is asserted on its own so that
    // a changed sample shows up here first.
    EXPECT_EQ(umNumero(parcelas), 3);
    report::DatasetPipeline* mestre = f.host->PipeMaster;
    // The master is opened and put on its first row before any detail is opened, so the details
    // see movement 1 as the current master row.
    mestre->open();
    mestre->first();
    for (const Caso& c : casos) {
        report::DatasetPipeline* p = f.host->pipelineOf(QString::fromUtf8(c.slot));
        EXPECT_EQ(p->name(), QString::fromUtf8(c.pipeline)) << c.slot;
        // The master is also in the list, but it stays open for the others, so it is neither
        // reopened nor closed inside the loop.
        if (p != mestre) {
            p->open();
            p->first();
        }
        // This check runs before the loop below moves to eof, while the first row is current;
        // TOTALGERAL must match TOTALMOV called directly for movement 1.
        if (!p->hasField(QStringLiteral("CODMOVIMENTO"))) { // the totals: the procedure's for this movement
            EXPECT_DOUBLE_EQ(p->value(QStringLiteral("TOTALGERAL")).toDouble(),
                             db::executeSql(Dm()->Transaction, QStringLiteral("SELECT TOTALGERAL FROM TOTALMOV(1)"))
                                 .at(0)
                                 .toDouble());
        }
        int linhas = 0;
        // Counts the rows up to eof. Every row that carries CODMOVIMENTO must belong to movement
        // 1, so the DESPESASMOV row inserted for movement 6 would be caught here.
        for (; !p->eof(); p->next(), ++linhas)
            if (p->hasField(QStringLiteral("CODMOVIMENTO"))) {
                EXPECT_EQ(p->value(QStringLiteral("CODMOVIMENTO")).toInt(), 1) << c.slot;
            }
        // The count must match the database exactly and be non-zero, so a slot left empty cannot
        // pass by matching an empty table.
        EXPECT_EQ(linhas, umNumero(c.contagem)) << c.slot;
        EXPECT_GT(linhas, 0) << c.slot;
        if (p != mestre)
            p->close();
    }
    mestre->close();
    // The movement filter is the last SQL line, with the code written as a quoted string.
    EXPECT_EQ(f.host->QMaster->sql().last(), QStringLiteral("WHERE M.CODMOVIMENTO ='1'"));
    EXPECT_EQ(f.host->Q7->sqlText(), QStringLiteral("select * from DADOSMOVIMENTO WHERE CODMOVIMENTO=:CODMOVIMENTO"));
    EXPECT_EQ(f.host->Q9->sqlText(), QStringLiteral("select * from OBSMOVIMENTO WHERE CODMOVIMENTO=:CODMOVIMENTO"));
    EXPECT_EQ(f.host->Q10->sqlText(), QStringLiteral("SELECT * FROM TOTALMOV(:CODMOVIMENTO)"));
    // The slots that the purchase does not use must have no SQL at all.
    for (const char* livre : {"Q6", "Q12", "Q13", "QID1"})
        EXPECT_TRUE(f.host->slot(QString::fromUtf8(livre))->sql().isEmpty()) << livre;
}

// The printer kind and the document kind name one of the four templates.
TEST_F(RelCompra, ChoicesNameTheirTemplate) {
    struct Caso {
        bool matricial, nf;
        const char* modelo;
    } casos[] = {{true, false, "RP 001 - COMPRA - MATRICIAL"},
                 {true, true, "RP 001 - COMPRA NF - MATRICIAL"},
                 {false, false, "RP 001 - COMPRA - OUTROS"},
                 {false, true, "RP 001 - COMPRA NF - OUTROS"}};
    // One form is reused across the four cases, so each template is chosen only from the current
    // radio buttons.
    TFRelCompra f;
    for (const Caso& c : casos) {
        (c.matricial ? f.RbMatricial : f.RbOutros)->setChecked(true);
        (c.nf ? f.RbNF : f.RbFatura)->setChecked(true);
        // Each call loads the template again; its file name, the loaded template's name and the
        // fixed document name are all checked.
        ASSERT_TRUE(f.PrepararRelatorio()) << c.modelo;
        EXPECT_EQ(f.host->Report->templateFileName, TFBuilder::arquivoModelo(QString::fromUtf8(c.modelo)));
        EXPECT_EQ(f.host->Report->templ().name, QString::fromUtf8(c.modelo));
        EXPECT_EQ(f.host->Report->documentName, QStringLiteral("Talimar - Compra"));
    }
}

// Opened from the registry it stands on Matricial and Nota Fiscal; F6 previews what was chosen, and the next
// opening is back on Matricial and Nota Fiscal: nothing is remembered.
TEST_F(RelCompra, OpensOnMatrixAndInvoiceEveryTimeAndPreviews) {
    QString documento, modelo;
    ModalStub stub;
    // The first dialog is the print screen. This handler checks its defaults, switches to Outros
    // and Fatura with real clicks and previews with F6. It then records what was chosen before
    // Escape closes the screen.
    stub.then([&](ModalRequest& r) {
            auto* f = static_cast<TFRelCompra*>(r.dialog);
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Imprimir Compra"));
            EXPECT_TRUE(f->RbMatricial->isChecked());
            EXPECT_TRUE(f->RbNF->isChecked());
            EXPECT_TRUE(f->PainelImpressora->isVisible());
            if (const QString pasta = qEnvironmentVariable("CP_RENDER_DIR"); !pasta.isEmpty()) {
                QDir().mkpath(pasta);
                f->grab().save(QDir(pasta).filePath(QStringLiteral("tela imprimir compra.png")));
            }
            QTest::mouseClick(f->RbOutros, Qt::LeftButton);
            QTest::mouseClick(f->RbFatura, Qt::LeftButton);
            tecla(r, Qt::Key_F6);
            documento = f->host->Report->documentName;
            modelo = f->host->Report->templ().name;
            tecla(r, Qt::Key_Escape);
        })
        .answer(QDialog::Accepted); // the preview
    telas::abrir(QStringLiteral("TFRelCompra"));
    // The two dialogs shown are the print screen and then, from F6, the preview, which the stub
    // answers as accepted.
    ASSERT_EQ(stub.shown().size(), 2u);
    EXPECT_EQ(stub.shown()[1].dialogClass, QStringLiteral("report::TFPreview"));
    EXPECT_EQ(documento, QStringLiteral("Talimar - Compra"));
    EXPECT_EQ(modelo, QStringLiteral("RP 001 - COMPRA - OUTROS"));

    // A second opening must again start on Matricial and Nota Fiscal, despite the choices made
    // above.
    ModalStub stub2;
    stub2.then([](ModalRequest& r) {
        auto* f = static_cast<TFRelCompra*>(r.dialog);
        EXPECT_TRUE(f->RbMatricial->isChecked());
        EXPECT_TRUE(f->RbNF->isChecked());
        tecla(r, Qt::Key_Escape);
    });
    telas::abrir(QStringLiteral("TFRelCompra"));
    EXPECT_EQ(stub2.shown().size(), 1u);
    // Neither the printer choice nor the focus was written to the local settings under FRelCompra.
    EXPECT_TRUE(LerIni(QStringLiteral("IMPRESSORAS"), QStringLiteral("FRelCompra")).isEmpty());
    EXPECT_TRUE(LerIni(QStringLiteral("FOCO"), QStringLiteral("FRelCompra")).isEmpty());
}

// "Imprimir" on the expense entry prints the expense it shows.
TEST_F(RelCompra, ExpenseEntryPrintsTheExpenseItShows) {
    // naCompra runs after AbrirDespesas, so the movements dataset stands on movement 1 when the
    // entry is shown.
    AbrirDespesas();
    naCompra(1);
    {
        TFDespesasReceitas entrada;
        entrada.show();
        QApplication::processEvents();
        ASSERT_TRUE(entrada.BtnImprimir->isVisible());
        QStringList mestre;
        ModalStub stub;
        // The button is expected to open the print screen as the first dialog; F6 previews, and
        // the master SQL is captured before Escape.
        stub.then([&](ModalRequest& r) {
                auto* f = qobject_cast<TFRelCompra*>(r.dialog);
                // An ASSERT inside the handler ends only the handler; the dialog count checked
                // afterwards still reports the failure.
                ASSERT_NE(f, nullptr);
                tecla(r, Qt::Key_F6);
                mestre = f->host->QMaster->sql();
                tecla(r, Qt::Key_Escape);
            })
            .answer(QDialog::Accepted);
        QTest::mouseClick(entrada.BtnImprimir, Qt::LeftButton);
        // On failure, every recorded dialog text is printed, joined with |.
        ASSERT_EQ(stub.shown().size(), 2u) << stub.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(stub.shown()[1].dialogClass, QStringLiteral("report::TFPreview"));
        ASSERT_FALSE(mestre.isEmpty());
        EXPECT_EQ(mestre.last(), QStringLiteral("WHERE M.CODMOVIMENTO ='1'"));
    }
    // This is called after the block, so the entry screen is destroyed before the expense data is
    // closed.
    FecharDespesas();
}

// A missing SQL or template file stops F6 with the error naming it; nothing is shown and the cursor is back.
TEST_F(RelCompra, MissingFileStopsWithItsName) {
    // The list holds two SQL files and one template. Each is hidden in turn under the name
    // guardado and restored after its check.
    for (const char* nome : {"RP 0001 - Dados Movimentos Sql.txt", "RP 0001 - FRETE MOVIMENTO.txt",
                             "RP 001 - COMPRA NF - MATRICIAL.rtm"}) {
        ASSERT_TRUE(QFile::rename(arquivo(QString::fromUtf8(nome)), arquivo(QStringLiteral("guardado"))));
        ModalStub stub;
        stub.then([](ModalRequest& r) {
            tecla(r, Qt::Key_F6);
            tecla(r, Qt::Key_Escape);
        });
        telas::abrir(QStringLiteral("TFRelCompra"));
        // The dialogs must be the print screen and then an error whose text names the hidden file.
        ASSERT_EQ(stub.shown().size(), 2u) << nome;
        EXPECT_EQ(stub.shown()[1].kind, ModalKind::Error) << nome;
        EXPECT_TRUE(stub.shown()[1].text.contains(QString::fromUtf8(nome))) << stub.shown()[1].text.toStdString();
        // No override cursor may remain after the failure.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << nome;
        // The file is restored so the next name in the loop finds the other files present.
        ASSERT_TRUE(QFile::rename(arquivo(QStringLiteral("guardado")), arquivo(QString::fromUtf8(nome))));
    }
}

// The movement's filter is appended to the master file: a file that already filters, groups or orders at its
// outer level is refused by name instead of sending a broken query; inside parentheses, quotes or comments
// those words are harmless.
TEST_F(RelCompra, MasterFileMustEndWithoutAClauseTheFilterCannotFollow) {
    struct Caso {
        const char* sql;
        const char* clausula;
    } casos[] = {
        {"SELECT M.* FROM MOVIMENTOSPRODUTOS M", ""},
        {"SELECT M.* FROM MOVIMENTOSPRODUTOS M WHERE M.TIPO = 'DP'", "WHERE"},
        {"SELECT M.* FROM MOVIMENTOSPRODUTOS M\nORDER BY M.DATA", "ORDER BY"},
        {"SELECT M.TIPO, COUNT(*) FROM MOVIMENTOSPRODUTOS M GROUP BY M.TIPO", "GROUP BY"},
        {"SELECT M.* FROM MOVIMENTOSPRODUTOS M UNION SELECT M.* FROM MOVIMENTOSPRODUTOS M", "UNION"},
        {"SELECT M.*, (SELECT MAX(P.VENCIMENTO) FROM PARCELASCONTAS P WHERE P.CODCONTA = 1 ORDER BY 1) AS V\n"
         "FROM MOVIMENTOSPRODUTOS M LEFT JOIN FORNMOVIMENTO F ON (F.CODMOVIMENTO = M.CODMOVIMENTO)",
         ""},
        {"SELECT M.*, 'WHERE' AS \"ORDER BY\" FROM MOVIMENTOSPRODUTOS M -- WHERE antigo\n/* GROUP BY */", ""},
    };
    // clauseBlockingAppendedWhere returns the top-level clause that an appended WHERE could not
    // follow, or an empty string when there is none. The last two cases hold a subquery's WHERE
    // and ORDER BY, quoted words and comments, and all of them yield an empty string.
    for (const Caso& c : casos)
        EXPECT_EQ(report::clauseBlockingAppendedWhere(QString::fromUtf8(c.sql)), QString::fromUtf8(c.clausula))
            << c.sql;

    // The fixture's copy of the master file is overwritten with a top-level WHERE, so F6 must stop
    // with an error naming both the file and the clause.
    QFile f(arquivo(TFRelCompra::arquivoMestre()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("SELECT M.* FROM MOVIMENTOSPRODUTOS M\nWHERE M.TIPO = 'DP';\n");
    f.close();
    ModalStub stub;
    stub.then([](ModalRequest& r) {
        tecla(r, Qt::Key_F6);
        tecla(r, Qt::Key_Escape);
    });
    telas::abrir(QStringLiteral("TFRelCompra"));
    ASSERT_EQ(stub.shown().size(), 2u);
    EXPECT_EQ(stub.shown()[1].kind, ModalKind::Error);
    EXPECT_TRUE(stub.shown()[1].text.contains(TFRelCompra::arquivoMestre())) << stub.shown()[1].text.toStdString();
    EXPECT_TRUE(stub.shown()[1].text.contains(QStringLiteral("já tem WHERE"))) << stub.shown()[1].text.toStdString();
}

// A movement that is not in the database (deleted by another workstation) is not printed as an empty purchase.
TEST_F(RelCompra, MovementNotFoundIsNotPrinted) {
    // The movements dataset is opened on movement 11 before the delete, so it still holds that row
    // afterwards, as a screen would after another workstation deleted it.
    naCompra(11);
    db::Transaction* tr = Dm()->Transaction;
    if (!tr->inTransaction())
        tr->startTransaction();
    db::executeSql(tr, QStringLiteral("DELETE FROM MOVIMENTOSPRODUTOS WHERE CODMOVIMENTO = 11"));
    tr->commit();
    ASSERT_EQ(DmMovimento()->QMovimentos->field(QStringLiteral("CODMOVIMENTO"))->asInteger(), 11);
    // The template's bytes are kept to show that the F8 path saved nothing.
    const QByteArray antes = conteudo(QStringLiteral("RP 001 - COMPRA NF - MATRICIAL.rtm"));
    // Nor designed: the designer would open on tables that were never filled.
    for (int k : {Qt::Key_F6, Qt::Key_F8}) {
        ModalStub stub;
        stub.then([k](ModalRequest& r) {
            tecla(r, k);
            tecla(r, Qt::Key_Escape);
        });
        telas::abrir(QStringLiteral("TFRelCompra"));
        ASSERT_EQ(stub.shown().size(), 2u) << k;
        EXPECT_EQ(stub.shown()[1].kind, ModalKind::Warning);
        EXPECT_TRUE(stub.shown()[1].text.contains(QStringLiteral("movimento 11 não foi encontrado")))
            << stub.shown()[1].text.toStdString();
    }
    // The template file must be byte for byte the same as before both keys.
    EXPECT_EQ(conteudo(QStringLiteral("RP 001 - COMPRA NF - MATRICIAL.rtm")), antes);
}

} // namespace
