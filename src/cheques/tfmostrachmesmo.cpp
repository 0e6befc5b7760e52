/*
 * Lists the movement module's QPesquisaCheques rows through the shared cheque notice list,
 * captioning three of its nine columns itself ("Agência", "Banco", "Tipo"). mostrar creates a new
 * window on each call and places it 10 pixels in from the top left of the primary screen's
 * available area.
 */
#include "cheques/tfmostrachmesmo.h"

#include "data/tdmmovimento.h"

#include <QGuiApplication>
#include <QScreen>

TFMostraChMesmo::TFMostraChMesmo(QWidget* parent)
    : ListaAvisoCheques(QStringLiteral("Cheques Emitidos"), DmMovimento()->QPesquisaCheques,
                        {{QStringLiteral("AGENCIA"), QStringLiteral("Agência"), 7},
                         {QStringLiteral("BANCO"), QStringLiteral("Banco"), 6},
                         {QStringLiteral("CONTA"), {}, 9},
                         {QStringLiteral("CPFCNPJ"), {}, 15},
                         {QStringLiteral("DATAEMISSAO"), {}, 10},
                         {QStringLiteral("NRCHEQUE"), {}, 10},
                         {QStringLiteral("VALOR"), {}, 11},
                         {QStringLiteral("VENCIMENTO"), {}, 10},
                         {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 4}},
                        parent) {
    setObjectName(QStringLiteral("FMostraChMesmo"));
}

TFMostraChMesmo* TFMostraChMesmo::mostrar(QWidget* parent) {
    auto* w = new TFMostraChMesmo(parent);
    const QRect tela =
        QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect();
    w->move(tela.left() + 10, tela.top() + 10);
    w->show();
    return w;
}
