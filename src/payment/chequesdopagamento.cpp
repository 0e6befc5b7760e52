/*
 * Cheque and account helpers shared by the payment dialogs, working on datasets of the look-up and
 * movement modules. The account helpers read the current row of QLocPlano after the
 * chart-of-accounts screen. The cheque helpers put a QCheques row in insert or edit state before
 * opening the cheque screen, which works on that row.
 */
#include "payment/chequesdopagamento.h"

#include "data/tdmlk.h"
#include "data/tdmmovimento.h"
#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"
#include "payment/tfpesqchcarteirappgto.h"
#include "platform/ui/modal.h"

#include <QLineEdit>
#include <QToolButton>

namespace chequespagamento {

const QList<ColunaGrade>& colunas() {
    // The list is built once on the first call and shared by reference; only BANCO has a caption
    // of its own.
    static const QList<ColunaGrade> c{
        {QStringLiteral("NRCHEQUE"), {}, 10},  {QStringLiteral("BANCO"), QStringLiteral("Banco"), 5},
        {QStringLiteral("AGENCIA"), {}, 7},    {QStringLiteral("CONTA"), {}, 9},
        {QStringLiteral("CPFCNPJ"), {}, 15},   {QStringLiteral("VALOR"), {}, 12},
        {QStringLiteral("VENCIMENTO"), {}, 10}};
    return c;
}

void mostrarPlano(QLineEdit* campo) {
    db::Dataset* plano = DmLk()->QLocPlano;
    campo->setText(plano->active() && !plano->isEmpty() ? plano->field(QStringLiteral("DESCRICAO"))->asString()
                                                        : QString());
    // Moving the cursor to the start shows the beginning of a description too long for the field.
    campo->setCursorPosition(0);
}

void criarCampoPlano(QWidget* parent, QLineEdit*& campo, QToolButton*& botao) {
    campo = new QLineEdit(parent);
    campo->setObjectName(QStringLiteral("EdPlano"));
    campo->setReadOnly(true);
    campo->setFocusPolicy(Qt::NoFocus);
    // The minimum width is 34 average character widths of the field's font.
    campo->setMinimumWidth(campo->fontMetrics().averageCharWidth() * 34);
    botao = new QToolButton(parent);
    botao->setObjectName(QStringLiteral("BtnEscolhePlano"));
    botao->setText(QStringLiteral("..."));
    botao->setToolTip(QStringLiteral("Escolher o plano de contas"));
}

QVariant escolherPlano(QWidget* parent, QLineEdit* campo) {
    // A cancelled choice returns null and leaves the field untouched. An accepted one refreshes
    // the field and returns CODIGOCONTABIL, or null if the look-up is empty.
    if (telas::abrir(telas::nomes::TFEscolhaPlano, parent) != QDialog::Accepted)
        return {};
    mostrarPlano(campo);
    db::Dataset* plano = DmLk()->QLocPlano;
    return plano->active() && !plano->isEmpty() ? plano->value(QStringLiteral("CODIGOCONTABIL")) : QVariant();
}

bool emitir(QWidget* parent) {
    db::Dataset* q = DmMovimento()->QCheques;
    q->open();
    q->append();
    // The new row is marked TIPO 'P' before the dialog opens; only an Accepted dialog counts as a
    // recorded cheque.
    q->field(QStringLiteral("TIPO"))->setValue(QStringLiteral("P"));
    return telas::abrir(telas::nomes::TFCheque, parent) == QDialog::Accepted;
}

bool escolherNaCarteira(QWidget* parent, bool (TFPesqCHCarteiraPPgto::*pesquisa)()) {
    TFPesqCHCarteiraPPgto escolha(parent);
    // The search runs through the member pointer first. If it returns false, the dialog is never
    // shown and the result is false.
    return (escolha.*pesquisa)() && execModal(&escolha) == QDialog::Accepted;
}

bool perguntarDeposito() {
    return Pergunta(QString::fromUtf8("Deseja confirmar depóstito do Cheque e excluí-lo de \"Cheques a Receber\"?")) ==
           QMessageBox::Yes;
}

int alterarDaLista(QWidget* parent) {
    TDmMovimento* m = DmMovimento();
    db::Dataset* v = m->QViewChParcelas;
    // Returns 0 when the list is empty, the cheque is not found in QCheques, or the dialog is
    // cancelled.
    if (!v->active() || v->isEmpty())
        return 0;
    const int cod = v->field(QStringLiteral("CODCHEQUE"))->asInteger();
    m->QCheques->open();
    if (!m->QCheques->locate(QStringLiteral("CODCHEQUE"), cod))
        return 0;
    m->QCheques->edit();
    if (telas::abrir(telas::nomes::TFCheque, parent) != QDialog::Accepted)
        return 0;
    // The list is read again only after OK, so its rows show the edited cheque.
    v->reopen();
    return cod;
}

} // namespace chequespagamento
