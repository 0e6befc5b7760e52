// The search print screen, opened from the paid-accounts list: what it prints, what it leaves, what it
// remembers and the models it keeps per caller.
#include "app/inicio.h"
#include "support/ambiente.h"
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
#include <QString>
#include <QTemporaryDir>

#include <map>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using testing_support::tecla;
using ui::ModalKind;
using ui::ModalRequest;
using ui::ModalStub;

class RelPesquisa : public testing_support::ModulosTest {
protected:
    void SetUp() override {
        qputenv("CONTASPAGAR_RELATORIOS", modelos.path().toUtf8());
        qputenv("CONTASPAGAR_RAIZ", raiz.path().toUtf8());
        // The shipped paid-accounts template and the standard one "Novo" starts from.
        for (const char* m : {"CONTAS PAGAS.rtm", "RELPADRAO A4.rtm"})
            QFile::copy(QStringLiteral(CP_MODELOS_DIR "/") + QString::fromUtf8(m),
                        QDir(modelos.path()).filePath(QString::fromUtf8(m)));
        ModulosTest::SetUp();
        telas::limpar();
        inicio::RegistrarTelas();
    }
    void TearDown() override {
        telas::limpar();
        ModulosTest::TearDown();
        testing_support::restaurarPasta("CONTASPAGAR_RELATORIOS");
        testing_support::restaurarPasta("CONTASPAGAR_RAIZ");
    }
    db::Dataset* lista() { return DmAuxiliar()->QContasPagas; }
    // The paid-accounts list after a search of the last 90 days sorted by the installment's value, standing
    // on its third row.
    void pesquisar(TFContasPagas& f, ModalStub& stub) {
        stub.then(
            [](ModalRequest& r) {
                auto* p = static_cast<TFPeriodo*>(r.dialog);
                p->EdDataI->setText(QDate::currentDate().addDays(-90).toString(u"dd/MM/yyyy"_s));
                p->EdDataF->setText(QDate::currentDate().toString(u"dd/MM/yyyy"_s));
            },
            QDialog::Accepted);
        tecla(&f, Qt::Key_F6);
        f.GridTitleClick(u"VALORPARCELA"_s);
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
            img.save(QDir(pasta).filePath(nome + u".png"_s));
        }
    }
    QTemporaryDir modelos, raiz;
};

// The printed detail rows as "supplier|installment|due|value|paid": each line that has a text under each of
// those column titles, the titles' own line left out.
QString linhasImpressas(const std::vector<report::Page>& paginas) {
    const QStringList titulos{u"Fornecedor"_s, u"Parc."_s, u"Vencimento"_s, u"Vlr. Parcela"_s, u"Valor Pago"_s};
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
    const QVariant naLinha = lista()->value(u"CODPARCELAPGTO"_s);
    double total = 0;
    for (int r = 0; r < linhas; ++r)
        total += lista()->rowValue(r, lista()->field(u"TOTALPAGO"_s)->index()).toDouble();

    std::vector<report::Page> paginas;
    QString titulo;
    stub.then([&](ModalRequest& r) {
            auto* p = static_cast<TFRelPesquisa*>(r.dialog);
            EXPECT_EQ(p->windowTitle(), u"Imprimir"_s);
            EXPECT_EQ(p->PipeMaster()->name(), u"CONTAS_PAGAS"_s);
            ASSERT_EQ(DmAuxiliar()->QRelatorios->recordCount(), 1);
            EXPECT_EQ(DmAuxiliar()->QRelatorios->value(u"NOME"_s).toString(), u"CONTAS PAGAS"_s);
            salvarPng(p->grab().toImage(), u"tela TFRelPesquisa"_s);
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
    EXPECT_EQ(stub.shown()[2].dialogClass, u"report::TFPreview"_s);
    EXPECT_EQ(titulo, u"Talimar - CONTAS_PAGAS"_s);
    ASSERT_FALSE(paginas.empty());
    EXPECT_EQ(linhasImpressas(paginas).toStdString(), grade.toStdString());
    QString tudo;
    for (const report::Page& p : paginas)
        tudo += p.textDump();
    EXPECT_TRUE(tudo.contains(u"Total geral - %1 pagamento(s)"_s.arg(linhas))) << tudo.toStdString();
    EXPECT_TRUE(tudo.contains(db::formatFloat(u"###,##0.00"_s, total))) << tudo.toStdString();
    salvarPng(report::renderPageImage(paginas.at(0), 100), u"relatorio CONTAS PAGAS"_s);

    EXPECT_TRUE(lista()->active());
    EXPECT_EQ(lista()->recordCount(), linhas);
    EXPECT_EQ(lista()->recNo(), 2);
    EXPECT_EQ(lista()->value(u"CODPARCELAPGTO"_s), naLinha);
    EXPECT_EQ(f.Grid->currentIndex().row(), 2);
    EXPECT_EQ(linhasDaGrade(f.Grid).toStdString(), grade.toStdString());
    EXPECT_EQ(LerIni(u"FOCO"_s, u"FRelPesquisa"_s), u"V"_s);
    // The models list is released with the screen.
    EXPECT_FALSE(DmAuxiliar()->QRelatorios->active());
}

// The focus goes to "F6" the first time and after a run on screen, to "F7" after a run to the printer.
TEST_F(RelPesquisa, FocusFollowsTheLastRun) {
    lista()->close();
    DmAuxiliar()->FiltrarContasPagas(u""_s, u"ORDER BY DATAPGTO"_s);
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
        const auto ctx = fonte(lista(), u"CONTAS_PAGAS"_s);
        telas::abrir(u"TFRelPesquisa"_s, nullptr, ctx.get());
        EXPECT_EQ(focado, QString::fromUtf8(c.esperado)) << c.tecla;
        ASSERT_EQ(stub.shown().size(), c.tecla ? 2u : 1u);
    }
    EXPECT_EQ(LerIni(u"FOCO"_s, u"FRelPesquisa"_s), u"V"_s);
    EXPECT_EQ(LerIni(u"IMPRESSORAS"_s, u"FRelPesquisa"_s), QString()) << "no printer kind here";
}

// "Novo" registers the model under the caller's name and opens the designer on it; another caller is not
// offered it.
TEST_F(RelPesquisa, NewModelBelongsToItsCaller) {
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            auto* p = static_cast<TFRelPesquisa*>(r.dialog);
            p->PopModelos->actions().at(0)->trigger();
            EXPECT_EQ(DmAuxiliar()->QRelatorios->recordCount(), 2);
            EXPECT_EQ(DmAuxiliar()->QRelatorios->value(u"NOME"_s).toString(), u"Pagas do Mes"_s);
            tecla(r, Qt::Key_Escape);
        })
        .then([](ModalRequest& r) { static_cast<TFModeloNovoRel*>(r.dialog)->EdNome->setText(u"Pagas do Mes"_s); },
              QDialog::Accepted)
        .then(
            [](ModalRequest& r) { EXPECT_EQ(r.dialog->metaObject()->className(), std::string("report::TFDesigner")); },
            QDialog::Rejected);
    auto ctx = fonte(lista(), u"CONTAS_PAGAS"_s);
    telas::abrir(u"TFRelPesquisa"_s, nullptr, ctx.get());
    ASSERT_EQ(stub.shown().size(), 3u);
    const auto tipo = db::executeSql(Dm()->Transaction, u"SELECT TIPO FROM RELATORIOS WHERE NOME = 'Pagas do Mes'"_s);
    ASSERT_EQ(tipo.size(), 1u);
    EXPECT_EQ(tipo.at(0).toString(), u"CONTAS_PAGAS"_s);
    EXPECT_TRUE(QFile::exists(QDir(modelos.path()).filePath(u"Pagas do Mes.rtm"_s)));

    // Back from the paid accounts: both models; from another search: none of them.
    struct Caso {
        const char* nome;
        QStringList modelos;
    } casos[] = {{"CONTAS_PAGAS", {u"CONTAS PAGAS"_s, u"Pagas do Mes"_s}}, {"OUTRA_PESQUISA", {}}};
    for (const Caso& c : casos) {
        ModalStub s;
        QStringList vistos;
        s.then([&](ModalRequest& r) {
            db::Dataset* rel = DmAuxiliar()->QRelatorios;
            for (int i = 0; i < rel->recordCount(); ++i)
                vistos << rel->rowValue(i, rel->field(u"NOME"_s)->index()).toString();
            tecla(r, Qt::Key_Escape);
        });
        ctx = fonte(lista(), QString::fromUtf8(c.nome));
        telas::abrir(u"TFRelPesquisa"_s, nullptr, ctx.get());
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
                    QFile::remove(QDir(modelos.path()).filePath(u"CONTAS PAGAS.rtm"_s));
                primeiro = false;
                tecla(r, c.tecla);
                tecla(r, Qt::Key_Escape);
            })
            .then([&](ModalRequest&) { cursorNoErro = QApplication::overrideCursor() != nullptr; });
        const auto ctx = fonte(lista(), QString::fromUtf8(c.nome));
        telas::abrir(u"TFRelPesquisa"_s, &f, ctx.get());
        ASSERT_EQ(stub.shown().size(), 2u) << c.nome << c.tecla;
        EXPECT_EQ(stub.shown()[1].kind, ModalKind::Error) << c.tecla;
        EXPECT_TRUE(stub.shown()[1].text.contains(u".rtm"_s)) << stub.shown()[1].text.toStdString();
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
    p.DefinirFonte(lista(), u"CONTAS_PAGAS"_s);
    ASSERT_TRUE(p.PrepararRelatorio());
    const auto paginas = p.host->Report->layout();
    ASSERT_EQ(paginas.size(), 1u);
    const QString t = paginas[0].textDump();
    EXPECT_TRUE(t.contains(u"Total geral - 0 pagamento(s)"_s)) << t.toStdString();
    EXPECT_FALSE(t.contains(u"Pagamentos de"_s)) << t.toStdString();
    EXPECT_TRUE(lista()->active());
    EXPECT_TRUE(lista()->isEmpty());
}

} // namespace
