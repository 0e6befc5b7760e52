#include "platform/ui/utilitariosui.h"

#include "platform/db/dataset.h"

#include <QApplication>
#include <QClipboard>
#include <QWidget>

bool FormAberto(const QWidget* janela) {
    if (!janela)
        return false;
    // Compared by address only: a freed window must not be touched.
    const auto all = QApplication::allWidgets();
    return std::find(all.begin(), all.end(), janela) != all.end();
}

QString TextoDaQuery(db::Dataset* dataset) {
    const QString crlf = QStringLiteral("\r\n");
    QString texto;
    dataset->first();
    while (!dataset->eof()) {
        for (const db::Field* f : dataset->fields())
            texto += f->fieldName() + QStringLiteral(": ") + f->displayText() + crlf;
        texto += QStringLiteral("===========") + crlf + QLatin1Char('\r');
        dataset->next();
    }
    return texto;
}

void CopiarQuery(db::Dataset* dataset) { QApplication::clipboard()->setText(TextoDaQuery(dataset)); }
