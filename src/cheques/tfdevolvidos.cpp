/*
 * Shows the movement module's QMostraDevolvidos rows through the shared cheque notice list, in
 * nine columns that give no captions of their own. mostrar creates a new window on each call and
 * places it near the bottom right of a visible main window, or of the primary screen's free area
 * when no main window is visible.
 */
#include "cheques/tfdevolvidos.h"

#include "data/tdmmovimento.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

TFDevolvidos::TFDevolvidos(QWidget* parent)
    : ListaAvisoCheques(QStringLiteral("Cheques Devolvidos"), DmMovimento()->QMostraDevolvidos,
                        {{QStringLiteral("DATAEMISSAO"), {}, 10},
                         {QStringLiteral("AGENCIA"), {}, 7},
                         {QStringLiteral("BANCO"), {}, 6},
                         {QStringLiteral("CONTA"), {}, 9},
                         {QStringLiteral("CPFCNPJ"), {}, 15},
                         {QStringLiteral("NRCHEQUE"), {}, 10},
                         {QStringLiteral("VALOR"), {}, 11},
                         {QStringLiteral("VENCIMENTO"), {}, 10},
                         {QStringLiteral("ALINEA"), {}, 6}},
                        parent) {
    setObjectName(QStringLiteral("FDevolvidos"));
}

TFDevolvidos* TFDevolvidos::mostrar(QWidget* parent) {
    auto* w = new TFDevolvidos(parent);
    QRect area;
    // When more than one main window is visible, the last one found in the list sets the area.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(t) && t->isVisible())
            area = t->frameGeometry();
    if (area.isNull() && QGuiApplication::primaryScreen())
        area = QGuiApplication::primaryScreen()->availableGeometry();
    // For example, with area.right() at 1279 and a window 400 wide, x is 1279 − 400 − 10 = 869.
    w->move(area.right() - w->width() - 10, area.bottom() - w->height() - 10);
    w->show();
    return w;
}
