#pragma once

#include "platform/ui/datasetmodel.h"

class QLineEdit;
class QToolButton;
class QWidget;
class TFPesqCHCarteiraPPgto;

// What the two payment dialogs ask alike about the cheques of a payment; the movement module writes.
namespace chequespagamento {

// Columns of the cheques that paid the installments (QViewChParcelas).
const QList<ColunaGrade>& colunas();
// The account lookup's current entry, as the dialogs show it.
void mostrarPlano(QLineEdit* campo);
// The read-only account field and its "..." button (EdPlano, BtnEscolhePlano).
void criarCampoPlano(QWidget* parent, QLineEdit*& campo, QToolButton*& botao);
// The account chosen in the chart of accounts, shown in the field; null when the choice was cancelled.
QVariant escolherPlano(QWidget* parent, QLineEdit* campo);
// A new own cheque typed in the cheque dialog; true when it was recorded in QCheques.
bool emitir(QWidget* parent);
// A customer's cheque chosen in the portfolio by the given search; true when one stands in QPesquisaCheques.
bool escolherNaCarteira(QWidget* parent, bool (TFPesqCHCarteiraPPgto::*pesquisa)());
// "Pass it on as deposited?"
bool perguntarDeposito();
// Corrects the cheque of the list's current row in the cheque dialog; the list is read again on OK. The
// cheque's code when it was saved, 0 otherwise.
int alterarDaLista(QWidget* parent);

} // namespace chequespagamento
