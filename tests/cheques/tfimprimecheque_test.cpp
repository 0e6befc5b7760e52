#include "cheques/telas_cheques.h"
#include "support/ambiente.h"
#include "dialogs/entregas.h"
#include "cheques/tfimprimecheque.h"
#include "data/tdmmovimento.h"
#include "common/configuracaolocal.h"
#include "common/extenso.h"
#include "common/utilitarios.h"
#include "data/tdm.h"
#include "data/tdmauxiliar.h"
#include "dialogs/telas.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/statement.h"
#include "platform/report/designer.h"
#include "platform/report/pipeline.h"
#include "platform/report/render.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/modalstub.h"
#include "dialogs/impressao/tfbuilder.h"
#include "support/modulos.h"
#include "support/teclado.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using testing_support::tecla;
using ui::ModalKind;
using ui::ModalRequest;
using ui::ModalStub;

// The "Dados" line as the report reads it back from its file.
QStringList lidoPeloRelatorio(const QString& linha) {
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("Exporta.txt"));
    QFile f(arq);
    f.open(QIODevice::WriteOnly);
    f.write(linha.toUtf8() + "\r\n");
    f.close();
    report::TextFilePipeline p(
        QStringLiteral("Dados"),
        {{QStringLiteral("Dados"), 255}, {QStringLiteral("Dados1"), 10}, {QStringLiteral("Dados2"), 10}});
    p.setFileName(arq);
    p.open();
    if (p.isEmpty())
        return {};
    return {p.value(QStringLiteral("Dados")).toString(), p.value(QStringLiteral("Dados1")).toString(),
            p.value(QStringLiteral("Dados2")).toString()};
}

// The line of words: amount words raised with the fill as typed, the date words whole in the second field,
// whatever the fill holds; an amount without words gives no line.
TEST(ImprimeChequeLinha, WordsAndDateInTheirFields) {
    const QDate dia(2024, 3, 5);
    const QString data = QStringLiteral("5 de Março de 2024");
    struct Caso {
        double valor;
        const char* fill;
        int vezes;
        const char* palavras; // empty: refused
    } casos[] = {
        {1234.56, "X-", 20,
         "UM MIL DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS. "
         "X-X-X-X-X-X-X-X-X-X-X-X-X-X-X-X-X-X-X-X-"},
        {0, "X-", 3, "X-X-X-"},
        {150, "X-", 0, "CENTO E CINQUENTA REAIS. "},
        {100, "X-", 0, "CEM REAIS. "},
        {10, "a,b", 2, "DEZ REAIS. A,BA,B"},
        {10, "\"*\"", 1, "DEZ REAIS. \"*\""},
        {999999.99, "", 0,
         "NOVECENTOS E NOVENTA E NOVE MIL NOVECENTOS E NOVENTA E NOVE REAIS E NOVENTA E NOVE CENTAVOS. "},
        {1000000, "X-", 2, ""},
        {-0.01, "X-", 2, ""},
    };
    for (const Caso& c : casos) {
        const QString linha = TFImprimeCheque::linhaDados(c.valor, QString::fromUtf8(c.fill), c.vezes, dia);
        const QString esperado = QString::fromUtf8(c.palavras);
        if (esperado.isEmpty()) {
            EXPECT_TRUE(linha.isEmpty()) << c.valor;
            continue;
        }
        const QStringList campos = lidoPeloRelatorio(linha);
        ASSERT_EQ(campos.size(), 3) << linha.toStdString();
        EXPECT_EQ(campos[0], esperado) << c.valor;
        EXPECT_EQ(campos[1], data) << c.fill;
        EXPECT_EQ(campos[2], QString()) << c.fill;
    }
    // Lines written without quotes read as before.
    EXPECT_EQ(lidoPeloRelatorio(QStringLiteral("DEZ REAIS. ,1 de Maio de 2024")),
              (QStringList{QStringLiteral("DEZ REAIS. "), QStringLiteral("1 de Maio de 2024"), QString()}));
}

struct AmbienteCheque : testing_support::ModulosTest {
    void TestBody() override {}
    void iniciar() {
        qputenv("CONTASPAGAR_RELATORIOS", modelos.path().toUtf8());
        qputenv("CONTASPAGAR_RAIZ", raiz.path().toUtf8());
        // The shipped cheque model, in a models folder of the test's own.
        QFile::copy(QStringLiteral(CP_MODELOS_DIR "/CHEQUE PADRAO.rtm"),
                    QDir(modelos.path()).filePath(QStringLiteral("CHEQUE PADRAO.rtm")));
        SetUp();
        telas::limpar();
        registrarTelasCheques();
    }
    void terminar() {
        telas::limpar();
        TearDown();
        testing_support::restaurarPasta("CONTASPAGAR_RELATORIOS");
        testing_support::restaurarPasta("CONTASPAGAR_RAIZ");
    }
    QTemporaryDir modelos, raiz;
};

class ImprimeCheque : public ::testing::Test {
protected:
    void SetUp() override {
        amb.iniciar();
        const auto c = db::executeSql(Dm()->Transaction,
                                      QStringLiteral("SELECT FIRST 1 CODCHEQUE, NOME, VALOR FROM "
                                                     "SPCHEQUESPAGAR WHERE NOME IS NOT NULL ORDER BY CODCHEQUE"));
        ASSERT_EQ(c.size(), 3u);
        cod = c.at(0).toInt();
        nome = c.at(1).toString();
        valor = c.at(2).toDouble();
    }
    void TearDown() override { amb.terminar(); }
    // What the cheque search hands over: its list standing on the cheque.
    std::unique_ptr<db::Dataset> listaNoCheque(int codigo) {
        auto q = std::make_unique<db::Dataset>(Dm()->Transaction);
        q->setSql(QStringLiteral("SELECT * FROM SPCHEQUESPAGAR SP WHERE SP.CODCHEQUE = %1").arg(codigo));
        q->open();
        return q;
    }
    AmbienteCheque amb;
    int cod = 0;
    QString nome;
    double valor = 0;
};

// From the cheque search: the list's cheque, the shipped model offered at once, F6 previews it; the fill
// typed is remembered for the next opening.
TEST_F(ImprimeCheque, PreviewFromTheSearchAndFillRemembered) {
    auto lista = listaNoCheque(cod);
    ModalStub stub;
    QString linhaDados;
    stub.then([&](ModalRequest& r) {
            auto* f = static_cast<TFImprimeCheque*>(r.dialog);
            EXPECT_EQ(f->CodCheque, cod);
            EXPECT_DOUBLE_EQ(f->Valor, valor);
            EXPECT_EQ(f->EdText->text(), QStringLiteral("X-"));
            EXPECT_EQ(f->EdRepetir->value(), 20);
            ASSERT_EQ(DmAuxiliar()->QRelatorios->recordCount(), 1);
            EXPECT_EQ(DmAuxiliar()->QRelatorios->value(QStringLiteral("NOME")).toString(),
                      TFImprimeCheque::modeloPadrao());
            if (const QString pasta = qEnvironmentVariable("CP_RENDER_DIR"); !pasta.isEmpty()) {
                QDir().mkpath(pasta);
                f->grab().save(QDir(pasta).filePath(QStringLiteral("tela imprimir cheque.png")));
            }
            f->EdText->setText(QStringLiteral("*"));
            f->EdRepetir->setValue(35);
            f->DBGrid1->setFocus();
            tecla(r, Qt::Key_F6);
            f->host->PipeTexto->open();
            linhaDados = f->host->PipeTexto->value(QStringLiteral("Dados")).toString();
            tecla(r, Qt::Key_Escape);
        })
        .answer(QDialog::Accepted); // the preview
    telas::abrir(QStringLiteral("TFImprimeCheque"), nullptr, lista.get());
    ASSERT_EQ(stub.shown().size(), 2u);
    EXPECT_EQ(stub.shown()[1].dialogClass, QStringLiteral("report::TFPreview"));
    EXPECT_TRUE(linhaDados.endsWith(QStringLiteral(". ") + QString(35, QLatin1Char('*')))) << linhaDados.toStdString();
    EXPECT_EQ(LerIni(QStringLiteral("CONF"), QStringLiteral("CHTEXTO")), QStringLiteral("*"));
    EXPECT_EQ(LerIni(QStringLiteral("CONF"), QStringLiteral("CHREPETIR")), QStringLiteral("35"));
    // The next opening starts with them; the model is not registered twice.
    ModalStub stub2;
    stub2.then([](ModalRequest& r) {
        auto* f = static_cast<TFImprimeCheque*>(r.dialog);
        EXPECT_EQ(f->EdText->text(), QStringLiteral("*"));
        EXPECT_EQ(f->EdRepetir->value(), 35);
        EXPECT_EQ(DmAuxiliar()->QRelatorios->recordCount(), 1);
        tecla(r, Qt::Key_Escape);
    });
    entregas::Entrega<entregas::Cheque> contexto({cod, valor});
    telas::abrir(QStringLiteral("TFImprimeCheque"), nullptr, &contexto);
    EXPECT_EQ(stub2.shown().size(), 1u);
}

// "Alterar Cheque" then Ctrl+P before saving: figure, words and payee come from the row as corrected, in the
// transaction that holds it, whatever amount the caller's list showed.
TEST_F(ImprimeCheque, FigureWordsAndPayeeComeFromTheRowAsCorrected) {
    db::executeSql(DmMovimento()->TsMovimento, QStringLiteral("UPDATE CHEQUES SET VALOR = 777.77 WHERE CODCHEQUE = ?"),
                   {cod});
    TFImprimeCheque f;
    f.CodCheque = cod;
    f.Valor = 500; // what an older list showed
    f.setDataImpressao(QDate(2026, 3, 5));
    ASSERT_TRUE(f.PrepararRelatorio());
    EXPECT_DOUBLE_EQ(f.host->QMaster->value(QStringLiteral("VALOR")).toDouble(), 777.77);
    EXPECT_EQ(f.host->QMaster->value(QStringLiteral("NOME")).toString(), nome);
    QFile exporta(QDir(amb.raiz.path()).filePath(QStringLiteral("Exporta.txt")));
    ASSERT_TRUE(exporta.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromLatin1(exporta.readAll()).startsWith(QStringLiteral("\"SETECENTOS E SETENTA E SETE REAIS")));

    // A cheque that is no longer among those to pay prints nothing, and says so.
    ModalStub stub;
    f.CodCheque = 999999;
    EXPECT_FALSE(f.PrepararRelatorio());
    ASSERT_EQ(stub.shown().size(), 1u);
    EXPECT_TRUE(stub.shown()[0].text.contains(QStringLiteral("nada foi impresso")));
}

// A cheque whose amount has no words is refused with the range message: no preview, no printer, no designer
// (whose lists would lack the words' table).
TEST_F(ImprimeCheque, AmountOutOfRangeIsNotPrinted) {
    // The cheque as corrected on screen, not yet saved: what is printed comes from it.
    db::executeSql(DmMovimento()->TsMovimento, QStringLiteral("UPDATE CHEQUES SET VALOR = 1000000 WHERE CODCHEQUE = ?"),
                   {cod});
    for (int k : {Qt::Key_F6, Qt::Key_F7, Qt::Key_F8}) {
        entregas::Entrega<entregas::Cheque> contexto({cod, 1000000.0});
        ModalStub stub;
        stub.then([k](ModalRequest& r) {
            tecla(r, k);
            tecla(r, Qt::Key_Escape);
        });
        telas::abrir(QStringLiteral("TFImprimeCheque"), nullptr, &contexto);
        ASSERT_EQ(stub.shown().size(), 2u) << k;
        EXPECT_EQ(stub.shown()[1].kind, ModalKind::Warning);
        EXPECT_EQ(stub.shown()[1].text, ExtensoForaDoIntervalo);
    }
}

// The model adjusted in the designer (F8): the words nudged a millimetre and their size changed, saved. The
// words keep their table and every other setting, so the cheque still prints them.
TEST_F(ImprimeCheque, ModelAdjustedInTheDesignerStillPrintsTheWords) {
    const QString arquivo = TFBuilder::arquivoModelo(TFImprimeCheque::modeloPadrao());
    const report::Template original = report::Template::load(arquivo);
    ASSERT_EQ(original.main.detail.items.at(1).pipeline, QStringLiteral("Dados"));
    TFImprimeCheque f;
    f.CodCheque = cod;
    f.Valor = valor;
    ModalStub stub;
    stub.then([](ModalRequest& r) {
        auto* d = qobject_cast<report::TFDesigner*>(r.dialog);
        ASSERT_NE(d, nullptr);
        d->Canvas->select(0, 1);
        EXPECT_EQ(d->CbPipeline->currentText(), QStringLiteral("Dados"));
        EXPECT_EQ(d->CbFonte->currentText(), QStringLiteral("Arial"));
        d->Canvas->setFocus();
        QTest::keyClick(d->Canvas, Qt::Key_Right);
        d->EdTamanhoFonte->setValue(11);
        QTest::keyClick(d, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    f.show();
    tecla(&f, Qt::Key_F8);
    ASSERT_EQ(stub.shown().size(), 1u);
    EXPECT_EQ(stub.shown()[0].dialogClass, QStringLiteral("report::TFDesigner"));
    report::Template esperado = original;
    esperado.main.detail.items[1].rect.moveLeft(original.main.detail.items[1].rect.x() + 1);
    esperado.main.detail.items[1].font.size = 11;
    EXPECT_EQ(report::Template::load(arquivo).toJson().toStdString(), esperado.toJson().toStdString());

    f.setDataImpressao(QDate(2026, 3, 5));
    ASSERT_TRUE(f.PrepararRelatorio());
    const auto paginas = f.host->Report->layout();
    ASSERT_EQ(paginas.size(), 1u);
    EXPECT_TRUE(paginas[0].textDump().contains(QStringLiteral("REAIS"))) << paginas[0].textDump().toStdString();
}

// The shipped model on paper: amount, words, payee and the place with the printing date inside their boxes,
// from the paper's corner; a comma in the fill leaves the date in place; the longest words still fit.
TEST_F(ImprimeCheque, ShippedModelPutsEachTextInItsBox) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is needed to read the PDF back";
    struct Caso {
        double valor; // 0: the sample cheque's own
        const char* fill;
        int vezes;
        const char* png;
    } casos[] = {{0, "X,", 5, "cheque.png"}, {987654.32, "X-", 20, "cheque longo.png"}};
    for (const Caso& c : casos) {
        double valorCheque = valor;
        if (c.valor > 0) {
            db::Transaction* tr = Dm()->Transaction;
            if (!tr->inTransaction())
                tr->startTransaction();
            db::executeSql(tr, QStringLiteral("UPDATE CHEQUES SET VALOR = ? WHERE CODCHEQUE = ?"), {c.valor, cod});
            tr->commit();
            valorCheque = c.valor;
        }
        const QString fill = QString::fromUtf8(c.fill);
        TFImprimeCheque f;
        f.CodCheque = cod;
        f.Valor = valorCheque;
        f.EdText->setText(fill);
        f.EdRepetir->setValue(c.vezes);
        f.setDataImpressao(QDate(2026, 3, 5));
        ASSERT_TRUE(f.PrepararRelatorio());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("cheque.pdf"));
        ASSERT_EQ(f.host->Report->printToPdf(pdf), 1);
        if (const QString pasta = qEnvironmentVariable("CP_RENDER_DIR"); !pasta.isEmpty()) {
            QDir().mkpath(pasta);
            f.host->QMaster->open();
            f.host->PipeTexto->open();
            f.host->PipeDataCheque->open();
            report::renderPageImage(f.host->Report->layout().at(0), 150)
                .save(QDir(pasta).filePath(QString::fromUtf8(c.png)));
        }
        QProcess proc;
        proc.start(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(proc.waitForFinished(30000));
        const QString html = QString::fromUtf8(proc.readAllStandardOutput());
        const auto pm =
            QRegularExpression(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\"")).match(html);
        ASSERT_TRUE(pm.hasMatch());
        EXPECT_NEAR(pm.captured(1).toDouble() * 25.4 / 72, 175, 0.5);
        EXPECT_NEAR(pm.captured(2).toDouble() * 25.4 / 72, 80, 0.5);
        // Every word with its box in millimetres.
        std::multimap<QString, QRectF> onde;
        const QRegularExpression word(QStringLiteral(
            "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            const double k = 25.4 / 72;
            onde.emplace(m.captured(5).replace(QStringLiteral("&amp;"), QStringLiteral("&")),
                         QRectF(QPointF(m.captured(1).toDouble() * k, m.captured(2).toDouble() * k),
                                QPointF(m.captured(3).toDouble() * k, m.captured(4).toDouble() * k)));
        }
        auto dentro = [&](const QString& palavra, const QRectF& caixa) {
            const auto [de, ate] = onde.equal_range(palavra);
            if (de == ate)
                return testing::AssertionFailure() << palavra.toStdString() << " not printed";
            for (auto it = de; it != ate; ++it)
                if (caixa.adjusted(-0.3, -0.3, 0.3, 0.3).contains(it->second))
                    return testing::AssertionSuccess();
            return testing::AssertionFailure() << palavra.toStdString() << " outside its box";
        };
        const QRectF caixaValor(128, 9, 42, 6), caixaExtenso(22, 17, 148, 11), caixaNome(10, 30, 160, 6),
            caixaData(80, 38, 90, 6);
        EXPECT_TRUE(dentro(db::formatFloat(QStringLiteral("###,##0.00"), valorCheque), caixaValor));
        const QString palavras = TFImprimeCheque::linhaDados(valorCheque, fill, c.vezes, QDate(2026, 3, 5));
        const QString extenso = palavras.section(QLatin1Char('"'), 1, 1);
        EXPECT_TRUE(extenso.endsWith(fill.repeated(c.vezes))) << extenso.toStdString();
        // The fill may be broken at the end of a line: the words are checked, the fill only as far as it shows.
        for (const QString& p : extenso.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (!p.startsWith(QLatin1Char('X'))) {
                EXPECT_TRUE(dentro(p, caixaExtenso));
            }
        for (const QString& p : nome.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_TRUE(dentro(p, caixaNome));
        const QString cidade =
            db::executeSql(Dm()->Transaction, QStringLiteral("SELECT FIRST 1 C.DESCRICAO FROM EMPRESA E "
                                                             "JOIN CIDADES C ON C.CODCIDADE = E.CODCIDADE"))
                .at(0)
                .toString();
        for (const QString& p : (cidade + QStringLiteral(", 5 de MARçO de 2026")).split(QLatin1Char(' ')))
            EXPECT_TRUE(dentro(p, caixaData));
        // Nothing of the words spills below their box.
        for (const auto& [w, r] : onde)
            if (w.startsWith(QLatin1Char('X'))) {
                EXPECT_LE(r.bottom(), caixaExtenso.bottom() + 0.3) << w.toStdString();
            }
    }
}

} // namespace
