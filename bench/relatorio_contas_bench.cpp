// The payables print as the main screen runs it, from a database: N open installments (default 10,000) over
// 200 suppliers, the open list ordered by supplier, the print screen copying it into the report host, and the
// shipped "CONTAS A PAGAR POR FORNECEDOR" template (a group per supplier with totals, "page x of y", so the
// rows are gone through twice) written to PDF without a window.
// Usage: relatorio_contas_bench [installments]
//   Run it with 2500, 10000 and 40000: the memory the report adds over the open list stays flat, pages are
//   never held.

#include "data/datamodules.h"
#include "data/schema.h"
#include "data/tdmmovimento.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "dialogs/impressao/tfbuilder.h"
#include "reports/tfrelcontaspagar.h"
#include "semente_abertas.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    qputenv("CONTASPAGAR_RELATORIOS", QByteArray(CP_MODELOS_DIR));
    QApplication app(argc, argv);
    const int parcelas = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    qputenv("CONTASPAGAR_RAIZ", dir.path().toUtf8());
    const QString path = QDir(dir.path()).filePath(u"relatorio.fdb"_s);
    schema::createDatabase(path, false);
    {
        db::Database seed;
        seed.databaseName = path;
        seed.params = {u"user_name=SYSDBA"_s, u"password=masterkey"_s};
        seed.open();
        db::runScript(&seed, sementeAbertas((parcelas + 9) / 10), u"seed"_s);
    }

    DataModules modulos;
    DataModules::Opcoes op;
    op.caminho = path;
    modulos.criar(op);
    TDmMovimento* mv = modulos.dmMovimento;
    mv->FiltrarContasPagar(QString(), u"ORDER BY PC.FORNECEDOR, PC.VENCIMENTO"_s);
    mv->QContasPagar->open();
    const long lista = peakKb();

    TFRelContasPagar tela;
    QElapsedTimer timer;
    timer.start();
    tela.PrepararRelatorio();
    tela.host->Report->templateFileName = TFBuilder::arquivoModelo(u"CONTAS A PAGAR POR FORNECEDOR"_s);
    tela.host->Report->loadFromFile();
    const qint64 preparar = timer.restart();
    const QString pdf = QDir(dir.path()).filePath(u"contas.pdf"_s);
    const int paginas = tela.host->Report->printToPdf(pdf);
    const qint64 imprimir = timer.elapsed();
    std::printf("%d open installments listed: %d pages; report data read in %.2f s, PDF written in %.2f s "
                "(%.1f MB); peak memory %.1f MB, of which %.1f MB the open list and the program, %.1f MB the "
                "report\n",
                mv->QContasPagar->recordCount(), paginas, preparar / 1000.0, imprimir / 1000.0,
                QFileInfo(pdf).size() / 1048576.0, peakKb() / 1024.0, lista / 1024.0, (peakKb() - lista) / 1024.0);
    return 0;
}
