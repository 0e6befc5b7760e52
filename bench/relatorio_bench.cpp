// The payables report of the shipped template "CONTAS A PAGAR POR FORNECEDOR.rtm" (a group per supplier with totals,
// page count in the header) rendered straight to PDF. Rows are held in memory, so the figure is the engine's own:
// layout, text measurement and PDF writing. Peak memory is the process's.
// Usage: relatorio_bench [rows] [suppliers] [pdf|previa]    (default 10000 rows, 200 suppliers, pdf)
//   Run it with 2500, 10000 and 40000 rows: the peak should barely move, pages never pile up in memory.
//   "previa" opens the preview window instead (through the modal seam, as a test answers it), turns to the
//   last page and back, and reports the memory the open preview holds over what the rows took.

#include "platform/report/layout.h"
#include "platform/report/pipeline.h"
#include "platform/report/preview.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/report/template.h"
#include "platform/ui/modalstub.h"

#include <QApplication>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>

namespace {

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Resident memory now (the peak cannot go down, so the preview's own share is read from this), after handing
// freed memory back so that what the layout used and let go does not count.
long rssKb() {
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int suppliers = argc > 2 ? std::atoi(argv[2]) : 200;
    const bool previa = argc > 3 && QByteArray(argv[3]) == "previa";
    const QString folder = QStringLiteral(CP_MODELOS_DIR);

    report::MemoryPipeline contas(QStringLiteral("CONTAS_PAGAR"),
                                  {QStringLiteral("FORNECEDOR"), QStringLiteral("VENCIMENTO"),
                                   QStringLiteral("DOCUMENTO"), QStringLiteral("NRPARCELA"),
                                   QStringLiteral("PLANODECONTAS"), QStringLiteral("VALORPARCELA"),
                                   QStringLiteral("RESTANTE")});
    for (int i = 0; i < rows; ++i) {
        const int f = i * suppliers / rows; // sorted by supplier, as the list's ORDER BY gives them
        contas.addRow({QStringLiteral("Fornecedor %1 Ltda").arg(f, 4, 10, QLatin1Char('0')),
                       QDate(2026, 1, 1).addDays(i % 365), QStringLiteral("NF-%1").arg(100000 + i), 1 + i % 6,
                       QStringLiteral("Compra de Matéria-Prima"), 100.0 + (i % 997) * 13.37, (i % 3) * 50.25});
    }
    report::MemoryPipeline empresa(QStringLiteral("Empresa"), {QStringLiteral("RAZAOSOCIAL")},
                                   {{QStringLiteral("Madeireira Boa Vista Ltda")}});
    const long before = peakKb();

    const report::Template t =
        report::Template::load(QDir(folder).filePath(QStringLiteral("CONTAS A PAGAR POR FORNECEDOR.rtm")));
    if (previa) {
        report::Report r;
        r.addPipeline(&contas);
        r.addPipeline(&empresa);
        r.mainPipeline = &contas;
        r.setTemplate(t);
        r.documentName = QStringLiteral("Talimar - Imprimir");
        const long rowsRss = rssKb();
        long aberta = 0, ultima = 0;
        int pages = 0;
        double abrir = 0;
        QElapsedTimer timer;
        ui::ModalStub stub;
        stub.then([&](ui::ModalRequest& req) {
            abrir = timer.elapsed() / 1000.0;
            auto* p = static_cast<report::TFPreview*>(req.dialog);
            pages = p->pageCount();
            aberta = rssKb();
            p->showPage(pages - 1);
            p->showPage(0);
            ultima = rssKb();
        });
        timer.start();
        r.print();
        const long pico = peakKb();
        const long semPrevia = rssKb();
        // For comparison: the same pages held as a list, as a preview holding them all would.
        long lista = 0;
        double emLista = 0;
        {
            timer.restart();
            const std::vector<report::Page> todas = r.layout();
            emLista = timer.elapsed() / 1000.0;
            lista = rssKb();
        }
        std::printf("rows %d, suppliers %d: preview of %d pages open in %.2f s; memory held by the open preview "
                    "%.1f MB (%.1f MB after the last page; %.1f MB once closed); the pages held as a list would "
                    "take %.1f MB (laid out in %.2f s); peak %.1f MB (%.1f MB with the rows, before the report)\n",
                    rows, suppliers, pages, abrir, (aberta - rowsRss) / 1024.0, (ultima - rowsRss) / 1024.0,
                    (semPrevia - rowsRss) / 1024.0, (lista - semPrevia) / 1024.0, emLista, pico / 1024.0,
                    rowsRss / 1024.0);
        return 0;
    }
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
