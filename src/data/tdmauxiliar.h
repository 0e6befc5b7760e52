#pragma once

#include "data/datamodules.h"
#include "platform/db/dataset.h"

#include <QDate>
#include <QObject>

// Datasets outside the movement of payables: report models, receipts, paid installments and the correction of
// a payment, discount rows, holidays, the duplicate test and the access check. Screens open, edit and post
// these datasets directly; none has a post-error handler, so errors reach the screen's ordinary error box.
class TDmAuxiliar : public QObject {
    Q_OBJECT
public:
    explicit TDmAuxiliar(DataModules* modules);
    // Creation handler: opens what the module needs for the whole run.
    void criar();

    // May the logged user perform the action on the table? Without users everything is allowed; a refusal
    // shows the message when asked to.
    bool VerificaAcesso(const QString& tabela, const QString& acao, bool mostrarMensagem);

    // Lists the report models of one type (the calling screen's name) and their SQL definitions; each call
    // adds one to both queries' use counts.
    void AbrirRelatorios(const QString& tipo);
    // Rewrites the paid-installments list as head, filter and order lines; the caller sets parameters and
    // opens.
    void FiltrarContasPagas(const QString& filtro, const QString& ordem);
    // Opens one payment with its discount link and discount; its installment follows when the caller opens
    // it.
    void AbrirPagamento(int codParcelaPgto);
    // --- reversal and correction of the payment opened by AbrirPagamento. Each is one step of the main
    // transaction, committed whole or not at all; the log entry is written after it succeeded.
    // Is the payment's installment settled? (opens QAlteraParcela)
    bool ParcelaDoPagamentoQuitada();
    // The installments whose payments were made together with the opened one ("a parcela 2 (código 7, ...)"),
    // empty when none: a reversal takes them all.
    QString PagamentosJuntosDoPagamento();
    // Deletes the payment, and those made together with it, with their cash movement, cash-book rows, cheque
    // links and the discount linked to them; puts their installments back on the open list when asked (their
    // settlement's discount then goes too). Its cheque is given back: a customer's to the
    // portfolio as it was before; an own one still to pay deleted when asked, otherwise kept as cancelled.
    void EstornarPagamento(bool voltarParaAPagar, bool excluirChequeProprio = false);
    // The own cheques still to pay that only the opened payment used ("nº 000120 de 240,00"), empty when none.
    QString ChequeAPagarDoPagamento();
    // Saves the new value and date being edited in QAlterarPagamentoParcela, its cash movement and cash-book
    // row following. A value of zero or less is refused with a message (false), the row left in edit.
    bool CorrigirPagamento();
    // Looks the date's day and month up in the holidays of any year; the caller tests
    // QVerificaFeriado->isEmpty().
    void VerificaFeriado(const QDate& data);
    // Does a row of the table meet the condition (a complete WHERE clause)? QProcuraIgual stays open.
    bool ExisteIgual(const QString& tabela, const QString& condicao);

    // Used only by datasets of the wider suite; kept so that they find it.
    db::Transaction* TsAuxiliar;

    // Report models, in the register transaction.
    db::Dataset* QRelatorios;
    db::Dataset* QSqlRelatorios;
    // Receipts.
    db::Dataset* QRecibo;
    db::Dataset* QBusCaRecibo;
    db::Dataset* QBuscaEndRecibo;
    // Paid installments and the correction or reversal of a payment.
    db::Dataset* QContasPagas;
    db::Dataset* QAlterarPagamentoParcela;
    db::Dataset* QAlteraParcela;
    db::Dataset* QLinkParcela;
    db::Dataset* QDescontoParcela;
    // Discount written when an installment is settled for less; it runs in TsMovimento, with the settlement.
    db::Dataset* QSalvaDesconto;
    // Lookups.
    db::Dataset* QVerificaFeriado;
    db::Dataset* QProcuraIgual;
    db::Dataset* QVerificaAcesso;

private:
    db::Dataset* novo(const char* nome, const QString& sql, db::Transaction* tr = nullptr);
    void criarRelatorios();
    void criarRecibos();
    void criarContasPagas();
    void criarDescontos();
    void criarConsultas();
    void preencherRecibo(db::Dataset& d);
    void preencherDesconto(db::Dataset& d);

    DataModules* modules_;
};
