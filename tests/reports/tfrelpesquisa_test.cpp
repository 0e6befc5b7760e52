// The search print screen, opened from the paid-accounts list: what it prints, what it leaves, what it
// remembers and the models it keeps per caller.
#include "app/inicio.h"
#include "dialogs/entregas.h"
#include "common/configuracaolocal.h"
#include "data/tdm.h"
#include "data/tdmauxiliar.h"
#include "dialogs/telas.h"
#include "dialogs/tfperiodo.h"
#include "payables/tfcontaspagas.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/report/pipeline.h"
#include "platform/report/preview.h"
#include "platform/report/render.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/modalstub.h"
#include "dialogs/impressao/tfbuilder.h"
#include "dialogs/impressao/tfmodelonovorel.h"
#include "reports/tfrelpesquisa.h"
#include "support/modulos.h"
#include "support/teclado.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include <map>

#include <gtest/gtest.h>

namespace {

using testing_support::tecla;
using ui::ModalKind;
using ui::ModalRequest;
using ui::ModalStub;

QString S(const char* s) { return QString::fromUtf8(s); }

class RelPesquisa : public testing_support::ModulosTest {
protected:
    void SetUp() override {
        qputenv("CONTASPAGAR_RELATORIOS", modelos.path().toUtf8());
        qputenv("CONTASPAGAR_RAIZ", raiz.path().toUtf8());
        // The shipped paid-accounts template and the standard one "Novo" starts from.
        for (const char* m : {"CONTAS PAGAS.rtm", "RELPADRAO A4.rtm"})
            QFile::copy(QStringLiteral(CP_MODELOS_DIR "/") + S(m), QDir(modelos.path()).filePath(S(m)));
        ModulosTest::SetUp();
        telas::limpar();
        inicio::RegistrarTelas();
    }
    void TearDown() override {
        telas::limpar();
        ModulosTest::TearDown();
        qunsetenv("CONTASPAGAR_RELATORIOS");
        qunsetenv("CONTASPAGAR_RAIZ");
    }
    db::Dataset* lista() { return DmAuxiliar()->QContasPagas; }
    // The paid-accounts list after a search of the last 90 days sorted by the installment's value, standing
    // on its third row.
    void pesquisar(TFContasPagas& f, ModalStub& stub) {
        stub.then(
            [](ModalRequest& r) {
                auto* p = static_cast<TFPeriodo*>(r.dialog);
                p->EdDataI->setText(QDate::currentDate().addDays(-90).toString(S("dd/MM/yyyy")));
                p->EdDataF->setText(QDate::currentDate().toString(S("dd/MM/yyyy")));
            },
            QDialog::Accepted);
        tecla(&f, Qt::Key_F6);
        f.GridTitleClick(S("VALORPARCELA"));
        ASSERT_GE(lista()->recordCount(), 4);
        f.Grid->setCurrentIndex(f.Grid->model()->index(2, 1));
        ASSERT_EQ(lista()->recNo(), 2);
    }
    // What the search print screen is handed by a caller.
    static std::unique_ptr<QObject> fonte(db::Dataset* d, const QString& nome) {
        return std::make_unique<entregas::Entrega<entregas::Fonte>>(entregas::Fonte{d, nome});
    }
    static void salvarPng(const QImage& img, const QString& nome) {
        if (const QString pasta = qEnvironmentVariable("CP_RENDER_DIR"); !pasta.isEmpty()) {
            QDir().mkpath(pasta);
            img.save(QDir(pasta).filePath(nome + S(".png")));
        }
    }
    QTemporaryDir modelos, raiz;
};

// The printed detail rows as "supplier|installment|due|value|paid": each line that has a text under each of
// those column titles, the titles' own line left out.
QString linhasImpressas(const std::vector<report::Page>& paginas) {
    const QStringList titulos{S("Fornecedor"), S("Parc."), S("Vencimento"), S("Vlr. Parcela"), S("Valor Pago")};
    QStringList out;
    for (const report::Page& p : paginas) {
        std::map<long, std::map<long, QString>> linhas; // by top, by left, in tenths of a millimetre
        for (const report::PageItem& i : p.items)
            if (i.kind == report::ItemKind::Text)
                linhas[std::lround(i.rect.top() * 10)][std::lround(i.rect.left() * 10)] = i.text.trimmed();
        std::vector<long> colunas;
        for (const auto& [y, itens] : linhas)
            for (const auto& [x, t] : itens)
                if (colunas.size() < size_t(titulos.size()) && t == titulos[qsizetype(colunas.size())])
                    colunas.push_back(x);
        if (colunas.size() != size_t(titulos.size()))
            continue;
        for (auto& [y, itens] : linhas) {
            QStringList c;
            for (long x : colunas)
                if (itens.count(x))
                    c << itens[x];
            if (c.size() == titulos.size() && c != titulos)
                out << c.join(QLatin1Char('|'));
        }
    }
    return out.join(QLatin1Char('\n'));
}

// The grid's rows, the same columns as the grid shows them.
QString linhasDaGrade(DbGrid* g) {
    QStringList out;
    for (int r = 0; r < g->model()->rowCount(); ++r) {
        QStringList c;
        for (int col : {1, 3, 4, 5, 7})
            c << g->model()->index(r, col).data().toString().trimmed();
        out << c.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n'));
}

// After a period search sorted by a column, "Imprimir" previews exactly the grid's rows in the grid's order,
// with the total the screen shows; the list keeps its rows and its current row, and the grid its row.
TEST_F(RelPesquisa, PrintsTheGridsRowsAndLeavesTheListAsItWas) {
    TFContasPagas f;
    f.show();
    ModalStub stub;
    pesquisar(f, stub);
    const QString grade = linhasDaGrade(f.Grid);
    const int linhas = lista()->recordCount();
    const QVariant naLinha = lista()->value(S("CODPARCELAPGTO"));
    double total = 0;
    for (int r = 0; r < linhas; ++r)
        total += lista()->rowValue(r, lista()->field(S("TOTALPAGO"))->index()).toDouble();

    std::vector<report::Page> paginas;
    QString titulo;
    stub.then([&](ModalRequest& r) {
            auto* p = static_cast<TFRelPesquisa*>(r.dialog);
            EXPECT_EQ(p->windowTitle(), S("Imprimir"));
            EXPECT_EQ(p->PipeMaster()->name(), S("CONTAS_PAGAS"));
            ASSERT_EQ(DmAuxiliar()->QRelatorios->recordCount(), 1);
            EXPECT_EQ(DmAuxiliar()->QRelatorios->value(S("NOME")).toString(), S("CONTAS PAGAS"));
            salvarPng(p->grab().toImage(), S("tela TFRelPesquisa"));
            tecla(r, Qt::Key_F6);
            tecla(r, Qt::Key_Escape);
        })
        .then([&](ModalRequest& r) {
            auto* v = static_cast<report::TFPreview*>(r.dialog);
            paginas = v->pages();
            titulo = v->windowTitle();
        });
    tecla(&f, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(stub.shown().size(), 3u);
    EXPECT_EQ(stub.shown()[2].dialogClass, S("report::TFPreview"));
    EXPECT_EQ(titulo, S("Talimar - CONTAS_PAGAS"));
    ASSERT_FALSE(paginas.empty());
    EXPECT_EQ(linhasImpressas(paginas).toStdString(), grade.toStdString());
    QString tudo;
    for (const report::Page& p : paginas)
        tudo += p.textDump();
    EXPECT_TRUE(tudo.contains(S("Total geral - %1 pagamento(s)").arg(linhas))) << tudo.toStdString();
    EXPECT_TRUE(tudo.contains(db::formatFloat(S("###,##0.00"), total))) << tudo.toStdString();
    salvarPng(report::renderPageImage(paginas.at(0), 100), S("relatorio CONTAS PAGAS"));

    EXPECT_TRUE(lista()->active());
    EXPECT_EQ(lista()->recordCount(), linhas);
    EXPECT_EQ(lista()->recNo(), 2);
    EXPECT_EQ(lista()->value(S("CODPARCELAPGTO")), naLinha);
    EXPECT_EQ(f.Grid->currentIndex().row(), 2);
    EXPECT_EQ(linhasDaGrade(f.Grid).toStdString(), grade.toStdString());
    EXPECT_EQ(LerIni(S("FOCO"), S("FRelPesquisa")), S("V"));
    // The models list is released with the screen.
    EXPECT_FALSE(DmAuxiliar()->QRelatorios->active());
}

// The focus goes to "F6" the first time and after a run on screen, to "F7" after a run to the printer.
TEST_F(RelPesquisa, FocusFollowsTheLastRun) {
    lista()->close();
    DmAuxiliar()->FiltrarContasPagas(S(""), S("ORDER BY DATAPGTO"));
    lista()->open();
    struct Caso {
        int tecla;            // the run made on this opening (0: none)
        const char* esperado; // the button focused when it opens
    } casos[] = {{Qt::Key_F7, "BtnVideo"}, {Qt::Key_F6, "BtnImpressora"}, {0, "BtnVideo"}};
    for (const Caso& c : casos) {
        ModalStub stub;
        QString focado;
        stub.then([&](ModalRequest& r) {
            focado = r.dialog->focusWidget() ? r.dialog->focusWidget()->objectName() : QString();
            if (c.tecla)
                tecla(r, c.tecla);
            tecla(r, Qt::Key_Escape);
        });
        stub.answer(QDialog::Rejected); // the preview, or the printer's dialog: nothing printed
        const auto ctx = fonte(lista(), S("CONTAS_PAGAS"));
        telas::abrir(S("TFRelPesquisa"), nullptr, ctx.get());
        EXPECT_EQ(focado, S(c.esperado)) << c.tecla;
        ASSERT_EQ(stub.shown().size(), c.tecla ? 2u : 1u);
    }
    EXPECT_EQ(LerIni(S("FOCO"), S("FRelPesquisa")), S("V"));
    EXPECT_EQ(LerIni(S("IMPRESSORAS"), S("FRelPesquisa")), QString()) << "no printer kind here";
}

// "Novo" registers the model under the caller's name and opens the designer on it; another caller is not
// offered it.
TEST_F(RelPesquisa, NewModelBelongsToItsCaller) {
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            auto* p = static_cast<TFRelPesquisa*>(r.dialog);
            p->PopModelos->actions().at(0)->trigger();
            EXPECT_EQ(DmAuxiliar()->QRelatorios->recordCount(), 2);
            EXPECT_EQ(DmAuxiliar()->QRelatorios->value(S("NOME")).toString(), S("Pagas do Mes"));
            tecla(r, Qt::Key_Escape);
        })
        .then([](ModalRequest& r) { static_cast<TFModeloNovoRel*>(r.dialog)->EdNome->setText(S("Pagas do Mes")); },
              QDialog::Accepted)
        .then(
            [](ModalRequest& r) { EXPECT_EQ(r.dialog->metaObject()->className(), std::string("report::TFDesigner")); },
            QDialog::Rejected);
    auto ctx = fonte(lista(), S("CONTAS_PAGAS"));
    telas::abrir(S("TFRelPesquisa"), nullptr, ctx.get());
    ASSERT_EQ(stub.shown().size(), 3u);
    const auto tipo = db::executeSql(Dm()->Transaction, S("SELECT TIPO FROM RELATORIOS WHERE NOME = 'Pagas do Mes'"));
    ASSERT_EQ(tipo.size(), 1u);
    EXPECT_EQ(tipo.at(0).toString(), S("CONTAS_PAGAS"));
    EXPECT_TRUE(QFile::exists(QDir(modelos.path()).filePath(S("Pagas do Mes.rtm"))));

    // Back from the paid accounts: both models; from another search: none of them.
    struct Caso {
        const char* nome;
        QStringList modelos;
    } casos[] = {{"CONTAS_PAGAS", {S("CONTAS PAGAS"), S("Pagas do Mes")}}, {"OUTRA_PESQUISA", {}}};
    for (const Caso& c : casos) {
        ModalStub s;
        QStringList vistos;
        s.then([&](ModalRequest& r) {
            db::Dataset* rel = DmAuxiliar()->QRelatorios;
            for (int i = 0; i < rel->recordCount(); ++i)
                vistos << rel->rowValue(i, rel->field(S("NOME"))->index()).toString();
            tecla(r, Qt::Key_Escape);
        });
        ctx = fonte(lista(), S(c.nome));
        telas::abrir(S("TFRelPesquisa"), nullptr, ctx.get());
        vistos.sort();
        EXPECT_EQ(vistos, c.modelos) << c.nome;
    }
}

// A template that is not there (removed, or no model at all) stops every run with the file's error; the busy
// cursor is already gone when the error shows, nothing is printed and the list is left as it was.
TEST_F(RelPesquisa, MissingTemplateShowsTheErrorAndRestoresTheCursor) {
    TFContasPagas f;
    f.show();
    ModalStub periodo;
    pesquisar(f, periodo);
    const int linhas = lista()->recordCount();
    struct Caso {
        const char* nome; // the caller's name: "SEM_MODELO" has no model
        int tecla;
    } casos[] = {{"CONTAS_PAGAS", Qt::Key_F6},
                 {"CONTAS_PAGAS", Qt::Key_F7},
                 {"CONTAS_PAGAS", Qt::Key_F8},
                 {"SEM_MODELO", Qt::Key_F6}};
    bool primeiro = true;
    for (const Caso& c : casos) {
        ModalStub stub;
        bool cursorNoErro = true;
        stub.then([&](ModalRequest& r) {
                // The model is registered on the first opening; its file goes afterwards.
                if (primeiro)
                    QFile::remove(QDir(modelos.path()).filePath(S("CONTAS PAGAS.rtm")));
                primeiro = false;
                tecla(r, c.tecla);
                tecla(r, Qt::Key_Escape);
            })
            .then([&](ModalRequest&) { cursorNoErro = QApplication::overrideCursor() != nullptr; });
        const auto ctx = fonte(lista(), S(c.nome));
        telas::abrir(S("TFRelPesquisa"), &f, ctx.get());
        ASSERT_EQ(stub.shown().size(), 2u) << c.nome << c.tecla;
        EXPECT_EQ(stub.shown()[1].kind, ModalKind::Error) << c.tecla;
        EXPECT_TRUE(stub.shown()[1].text.contains(S(".rtm"))) << stub.shown()[1].text.toStdString();
        EXPECT_FALSE(cursorNoErro);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(lista()->recordCount(), linhas);
        EXPECT_EQ(lista()->recNo(), 2);
    }
}

} // namespace

namespace {

// A day without payments prints the headings and a zero total, and the list stays open and empty.
TEST_F(RelPesquisa, EmptyListPrintsZeroTotal) {
    TFContasPagas f;
    ASSERT_TRUE(lista()->active());
    ASSERT_TRUE(lista()->isEmpty());
    TFRelPesquisa p;
    p.DefinirFonte(lista(), S("CONTAS_PAGAS"));
    ASSERT_TRUE(p.PrepararRelatorio());
    const auto paginas = p.host->Report->layout();
    ASSERT_EQ(paginas.size(), 1u);
    const QString t = paginas[0].textDump();
    EXPECT_TRUE(t.contains(S("Total geral - 0 pagamento(s)"))) << t.toStdString();
    EXPECT_FALSE(t.contains(S("Pagamentos de"))) << t.toStdString();
    EXPECT_TRUE(lista()->active());
    EXPECT_TRUE(lista()->isEmpty());
}

} // namespace
