// The payables report of the shipped template "CONTAS A PAGAR POR FORNECEDOR.rtm" (a group per supplier with totals, page
// count in the header) rendered straight to PDF. Rows are held in memory, so the figure is the engine's own:
// layout, text measurement and PDF writing. Peak memory is the process's.
// Usage: relatorio_bench [rows] [suppliers]    (default 10000 rows, 200 suppliers)
//   Run it with 2500, 10000 and 40000 rows: the peak should barely move, pages never pile up in memory.

#include "platform/report/layout.h"
#include "platform/report/pipeline.h"
#include "platform/report/render.h"
#include "platform/report/template.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int suppliers = argc > 2 ? std::atoi(argv[2]) : 200;
    const QString folder = QStringLiteral(CP_MODELOS_DIR);

    report::MemoryPipeline contas(QStringLiteral("CONTAS_PAGAR"),
                                  {QStringLiteral("FORNECEDOR"), QStringLiteral("VENCIMENTO"), QStringLiteral("DOCUMENTO"),
                                   QStringLiteral("NRPARCELA"), QStringLiteral("PLANODECONTAS"),
                                   QStringLiteral("VALORPARCELA"), QStringLiteral("RESTANTE")});
    for (int i = 0; i < rows; ++i) {
        const int f = i * suppliers / rows; // sorted by supplier, as the list's ORDER BY gives them
        contas.addRow({QStringLiteral("Fornecedor %1 Ltda").arg(f, 4, 10, QLatin1Char('0')),
                       QDate(2026, 1, 1).addDays(i % 365), QStringLiteral("NF-%1").arg(100000 + i), 1 + i % 6,
                       QStringLiteral("Compra de Matéria-Prima"), 100.0 + (i % 997) * 13.37, (i % 3) * 50.25});
    }
    report::MemoryPipeline empresa(QStringLiteral("Empresa"), {QStringLiteral("RAZAOSOCIAL")},
                                   {{QStringLiteral("Madeireira Boa Vista Ltda")}});
    const long before = peakKb();

    const report::Template t = report::Template::load(QDir(folder).filePath(QStringLiteral("CONTAS A PAGAR POR FORNECEDOR.rtm")));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("contas.pdf"));
    report::Layout layout(t, [&](const QString& n) -> report::Pipeline* {
        return n.compare(QStringLiteral("Empresa"), Qt::CaseInsensitive) == 0 ? &empresa : &contas;
    });
    QElapsedTimer timer;
    timer.start();
    const int pages = report::renderPdf(layout, pdf, QStringLiteral("Talimar - Imprimir"));
    const qint64 ms = timer.elapsed();
    std::printf("rows %d, suppliers %d: %d pages, %.2f s, PDF %.1f MB, peak memory %.1f MB (%.1f MB before the "
                "report)\n",
                rows, suppliers, pages, ms / 1000.0, QFileInfo(pdf).size() / 1048576.0, peakKb() / 1024.0,
                before / 1024.0);
    return 0;
}
