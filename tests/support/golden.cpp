/*
 * Renders a shipped report template to PDF at a fixed moment and turns it back into plain text,
 * then compares such text with files stored beside the tests. palavrasDoModelo loads the template,
 * lays it out with a resolver that finds pipelines by name, renders it, and optionally saves each
 * page as a picture. It then runs pdftotext in bounding-box mode and collapses its output into one
 * "page x y words" line per printed line. igualAoGuardado either rewrites the stored file or
 * reports the first line that differs.
 */
#include "support/golden.h"

#include "platform/report/layout.h"
#include "platform/report/pipeline.h"
#include "platform/report/render.h"
#include "platform/report/template.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

namespace testing_support {

bool temPdfToText() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

namespace {
// The pipelines by name, as the report host offers them.
report::PipelineResolver resolvedor(const std::vector<report::Pipeline*>& pipelines) {
    // The lambda holds the vector by reference, so the vector must outlive the resolver; here it
    // is the caller's argument, which outlives the local layout. Names match case-insensitively,
    // and an unknown name yields nullptr.
    return [&pipelines](const QString& nome) -> report::Pipeline* {
        for (report::Pipeline* p : pipelines)
            if (p->name().compare(nome, Qt::CaseInsensitive) == 0)
                return p;
        return nullptr;
    };
}
// A fixed "now", so dates and times printed by the template come out the same on every run and the
// stored text can match.
const QDateTime kMomento(QDate(2026, 12, 12), QTime(10, 30));
} // namespace

QString palavrasDoModelo(const QString& modelo, const std::vector<report::Pipeline*>& pipelines) {
    // An empty result lets callers skip the check where the tool is not installed.
    if (!temPdfToText())
        return {};
    const QString pasta = QStringLiteral(CP_MODELOS_DIR);
    const report::Template t = report::Template::load(QDir(pasta).filePath(modelo + QStringLiteral(".rtm")));
    report::Layout layout(t, resolvedor(pipelines), pasta);
    layout.setNow(kMomento);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("modelo.pdf"));
    report::renderPdf(layout, pdf, modelo);
    // With CP_RENDER_DIR the pages are also written as pictures, to look at before storing an expectation.
    if (const QString fotos = qEnvironmentVariable("CP_RENDER_DIR"); !fotos.isEmpty()) {
        QDir().mkpath(fotos);
        const auto paginas = layout.pages();
        for (size_t i = 0; i < paginas.size(); ++i)
            report::renderPageImage(paginas[i], 100)
                .save(QDir(fotos).filePath(QStringLiteral("guardado - %1 - %2.png").arg(modelo).arg(i + 1)));
    }

    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-bbox-layout"), pdf, QStringLiteral("-")});
    // Waits at most sixty seconds; whatever was written by then is read.
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression linhaPdf(QStringLiteral("<line xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\""));
    static const QRegularExpression palavra(QStringLiteral("<word [^>]*>([^<]*)</word>"));
    // PDF points to whole millimetres at 72 points and 25.4 mm per inch, e.g. 283.46 pt gives 100.
    const auto mm = [](const QString& pt) { return int(std::lround(pt.toDouble() * 25.4 / 72.0)); };
    QString saida;
    int numero = 0;
    QString inicio;
    QStringList palavras;
    // The parse relies on pdftotext putting each page, line and word tag on a line of its own.
    for (const QString& l : html.split(QLatin1Char('\n'))) {
        if (l.contains(QStringLiteral("<page ")))
            ++numero;
        if (const auto m = linhaPdf.match(l); m.hasMatch()) {
            // Each line tag starts a new record with the page count so far and its left and top,
            // e.g. "1 20 15"; words gather until the closing tag.
            inicio = QStringLiteral("%1 %2 %3").arg(numero).arg(mm(m.captured(1))).arg(mm(m.captured(2)));
            palavras.clear();
        } else if (const auto w = palavra.match(l); w.hasMatch()) {
            QString t = w.captured(1);
            // &amp; is undone last, so an escaped "&amp;lt;" becomes "&lt;" and not "<".
            t.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            palavras << t;
        } else if (l.contains(QStringLiteral("</line>"))) {
            saida += inicio + QLatin1Char(' ') + palavras.join(QLatin1Char(' ')) + QLatin1Char('\n');
        }
    }
    return saida;
}

::testing::AssertionResult igualAoGuardado(const QString& nome, const QString& obtido) {
    const QString arquivo = QDir(QStringLiteral(CP_GOLDEN_DIR)).filePath(nome + QStringLiteral(".txt"));
    // Only the exact value "1" rewrites; the rewrite returns success, so that run always passes.
    if (qEnvironmentVariable("CP_ATUALIZAR_GOLDEN") == QLatin1String("1")) {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure() << "cannot write " << arquivo.toStdString();
        f.write(obtido.toUtf8());
        return ::testing::AssertionSuccess();
    }
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure()
               << "no stored expectation " << arquivo.toStdString() << " (write it with CP_ATUALIZAR_GOLDEN=1)";
    const QStringList esperado = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    const QStringList atual = obtido.split(QLatin1Char('\n'));
    // Runs to the longer list; QStringList::value gives an empty string past the end, so a missing
    // or extra line shows as a mismatch against "".
    for (qsizetype i = 0; i < std::max(esperado.size(), atual.size()); ++i) {
        const QString e = esperado.value(i), a = atual.value(i);
        if (e != a)
            return ::testing::AssertionFailure() << nome.toStdString() << ", line " << i + 1 << ": expected \""
                                                 << e.toStdString() << "\", got \"" << a.toStdString() << "\"";
    }
    return ::testing::AssertionSuccess();
}

} // namespace testing_support
