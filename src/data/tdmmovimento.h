#pragma once

#include "common/nfe.h"
#include "data/datamodules.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QObject>

#include <vector>

// Everything the payables work moves: the expense being entered with its details, the open installments, the
// payments and their cash-book rows, the cheques and their deposits and returns. All of it in TsMovimento.
// The entry's steps leave committing to its screen ("Gravar" commits, "Cancelar" rolls back); the money
// operations (payments, settlements, deposits, returns, reversals) commit each step whole themselves, through
// TransactionGuard, and roll all of it back when any part is refused.
class TDmMovimento : public QObject {
    Q_OBJECT
public:
    explicit TDmMovimento(DataModules* modules);
    ~TDmMovimento() override;
    // Creation handler: the datasets start closed, the screens open what they need.
    void criar();

    db::Transaction* TsMovimento;

    // The movement being entered and its details.
    db::Dataset* QMovimentos;
    db::Dataset* QDespesasReceitas;
    db::Dataset* QFornMov;
    db::Dataset* QDocumentoMov;
    db::Dataset* QContasPagarReceber;
    db::Dataset* QParcelasContas;
    db::Dataset* QDinheiro;
    db::Dataset* QChContas;
    db::Dataset* QViewCheques;
    db::Dataset* QTotalMov;
    db::Dataset* QDadosMov;
    db::Dataset* QObsMov;

    // Look-up lists and searches.
    db::Dataset* QPlanosDeContas;
    db::Dataset* QCFOP;
    db::Dataset* QContas;
    db::Dataset* QTipoMovBanco;
    db::Dataset* QMovConta;
    db::Dataset* QLocDESPREC;

    // Cheque register.
    db::Dataset* QCheques;
    db::Dataset* QChID;

    // Open payables and payments.
    db::Dataset* QContasPagar;
    db::Dataset* QPagamento;
    db::Dataset* QQuitaParcela;
    db::Dataset* QPagoTravada; // what was paid of the installment in QQuitaParcela
    db::Dataset* QChParcelas;
    db::Dataset* QViewChParcelas;
    db::Dataset* QCxParcela;
    db::Dataset* QDeletePgtoCx;
    db::Dataset* QSpInserePgtoCx;

    // Cheques to pay, portfolio cheques, deposits and returns.
    db::Dataset* QPesquisaCheques;
    db::Dataset* QPesquisaChPagar;
    db::Dataset* QQuitaCheque;
    db::Dataset* QDevolveCheque;
    db::Dataset* QMostraDevolvidos;

    // --- list filters (SQL pieces are the caller's; they do not open unless said)
    void FiltrarMovimentos(const QString& filtro);
    void FiltrarDespRec(const QString& filtro, const QString& ordem);
    void FiltrarContasPagar(const QString& filtro, const QString& ordem);
    void FiltrarChequesPagar(const QString& filtro);
    void FiltrarChequesReceber(const QString& filtro);
    // Opens the cheques that paid the listed installments (one code, or quoted codes separated by commas).
    void AbrirChequesParcelas(const QString& listaParcelas);

    // --- entering a payable
    void GerarParcelas();
    void LimparParcelas();
    // Says by how much the installments, cash and cheques of the movement miss its value (with the plan's
    // surcharge on the installments); empty when they agree within rounding.
    QString DivergenciaDosPagamentos(double valorTotal);
    void CalcularDesconto();
    void CalcularAcrescimo();

    // --- paying
    // Settles an installment (PAGO 'S'). Refuses, telling the user and writing nothing, when the installment
    // is gone or was settled meanwhile (by another workstation): false then.
    bool QuitarParcela(const QString& codParcela);
    void LancarCaixaParcela(const QString& descricao, const QString& tipoMov, double valor, const QString& formaPgto);
    void GerarMovCaixaPgto(int codParcelaPgto);
    // A cheque already deposited is refused by the server's key; one that came back from the bank is
    // presented again, its first deposit and return kept as an earlier presentation.
    void ConfirmarDeposito(int codCheque, const QString& obs, const QDate& dataDeposito);
    // Opens the return dialog on the cheque's return row; true when the dialog recorded it.
    bool DevolverCheque(int codCheque);
    void MostrarDevolvidos(const QString& cpfCnpj);

    // --- business steps of the payment screens (they ask and show; these write). The payment of one
    // installment works on the current row of QContasPagar.
    int RegistrarPagamento(double valor, const QString& tipo);
    int PagarEmDinheiro(double valor);
    // The own cheque just recorded in QCheques pays the installment.
    int PagarComChequeProprio();
    // The portfolio cheque current in QPesquisaCheques pays the installment; passed on as deposited when asked.
    int PagarComChequeCarteira(bool depositar);
    void VincularCheque(const QVariant& codCheque, int codParcelaPgto);
    // Takes a cheque out of the installment's payments: the payments made with it go, with their cash-book
    // rows, cash movement and links; an own cheque is deleted, a customer's cheque is back in the portfolio as
    // it was (a deposit written for it here is undone).
    void ExcluirChequeDoPagamento(int codCheque);
    // Everything a payment left besides its own row, taken back before that row goes: its cash-book row and
    // cash movement, its cheque links; a cheque nothing else uses any more is given back (a customer's to
    // the portfolio, an own one deleted when asked).
    void DesfazerEfeitosDoPagamento(db::Transaction* tr, int codParcelaPgto, bool excluirChequeProprio);
    // Deletes the current payment of QPagamento with its cash movement, cash-book row and cheque link; its
    // cheque is given back (an own one still to pay deleted when asked, otherwise kept as cancelled). A payment
    // made together with other installments is refused with a message (false).
    bool ExcluirPagamento(bool excluirChequeProprio = false);
    // The current payment of QPagamento may go alone; otherwise the user is told which installments it was
    // made with (false).
    bool PodeExcluirPagamento();
    // The payments of other installments made together with this one (by "Total": one cash-book row, one
    // discount or one cheque for all of them). Taking one back alone would leave the others unaccounted, so a
    // reversal takes them all.
    QList<int> PagamentosJuntos(db::Transaction* tr, int codParcelaPgto);
    // "a parcela 2 (código 7, vencimento 16/05/2025) de Fornecedor; ...".
    QString DescricaoDosPagamentos(db::Transaction* tr, const QList<int>& pagamentos);
    // The own cheques still to pay that only this payment used ("nº 000120 de 240,00"): removing the payment
    // takes them out of the cheques to pay. Empty when there are none.
    QString ChequeAPagarDoPagamento(db::Transaction* tr, int codParcelaPgto);
    // A payment recorded earlier, reached by its code in the given transaction (the paid-accounts screens
    // work in another one): the cash-book row that is its alone (null when none, as for a portfolio cheque
    // passed on, or when the row pays other installments too).
    QVariant LinhaDoLivroDoPagamento(db::Transaction* tr, int codParcelaPgto);
    // Deletes the current payment form of the movement being entered; refused with a message (false) when one
    // of its installments has payments.
    bool ExcluirFaturamento();
    double TotalPagoParcela() const;    // two places
    double ValorDevidoParcela() const;  // two places
    double TotalChequesParcela() const; // the cheques that paid it, two places
    // Commits the payments of the installment, settling it first when asked. The installment is read again
    // under its lock first: refused (false, the user told which and why) when it was settled elsewhere, is
    // being paid elsewhere right now, or changed elsewhere so that these payments no longer fit or the
    // settlement was decided on other amounts. Refused or failed, nothing of this payment is kept and
    // QPagamento and QViewChParcelas are read again.
    bool ConfirmarPagamento(bool quitar);
    // Settles the installment even when short, writing the shortfall as a discount; all committed together,
    // refused like ConfirmarPagamento.
    bool QuitarComDesconto();
    // Settles the listed rows of QContasPagar in full, each with a cash payment of what it still owed; left
    // for the caller to commit or roll back. Stops the action (db::AbortError) when one was settled meanwhile
    // or what it owes, read again under its lock, is no longer what the list showed.
    void QuitarParcelas(const QList<int>& linhas);
    // --- the dialog of "Total", after QuitarParcelas: cheques go to the payments that settlement recorded.
    // Links the own cheque just recorded in QCheques to the settled installments.
    void EmitirChequeDoTotal();
    // Links the portfolio cheque current in QPesquisaCheques (passed on as deposited when asked).
    void ChequeDaCarteiraNoTotal(bool depositar);
    // A customer's cheque stays in the portfolio until committed: it must not pay twice.
    bool ChequeNoTotal(int codCheque) const { return chequesDoTotal_.contains(codCheque); }
    // Takes a cheque of this payment out again (an own cheque is deleted, a customer's goes back to the
    // portfolio); a cheque of an earlier payment is refused with a message.
    void RetirarChequeDoTotal(int codCheque);
    double TotalChequesDoTotal() const; // the cheques of this payment, two places
    // A cheque of this payment was corrected: its amount counts as it now is.
    void ChequeAlteradoNoTotal(int codCheque);
    // A cheque of the installment's payments was corrected: the payment made with it alone, its cash-book
    // row and cash movement follow its new amount.
    void ChequeAlteradoNoPagamento(int codCheque);
    // Books the cash-book rows of the payment once, the shortfall as a discount when there is one, and
    // commits everything together; on any error nothing of the settlement stays.
    void ConfirmarTotal(double totalPagar, double dinheiro, bool online, double desconto);
    void CancelarTotal();
    // "Em Conta": the whole total paid through a bank account — one cash-book row and the bank movement, committed
    // with the settlement.
    void ConfirmarEmConta(double totalPagar, const QVariant& codConta, const QVariant& codTipoMovBanco,
                          const QString& historico, const QString& nrDocumento);
    // The chosen account goes into the payments of the settled installments.
    void GravarPlanoNoTotal(const QVariant& codigoContabil);

    // --- a cheque to pay written outside any payable (QCheques in insert, type "P")
    // The next number of a bank and account: one above the highest used, "1" for the first.
    QString SugerirNrCheque(const QString& banco, const QString& conta);
    // Every payee named before, for the drop-down list.
    QStringList Favorecidos();
    // Saves the cheque and its payee and commits them together; when the server refuses, nothing is kept and
    // the cheque waits in insert with what was typed.
    void GravarChequeAvulso(const QString& favorecido);
    void CancelarChequeAvulso();

    // Writes the account into the payment record of each listed installment.
    void GravarPlanoNosPagamentos(const QList<int>& linhas, const QVariant& codigoContabil);
    // Deposits of several cheques, all committed or none.
    void ConfirmarDepositos(const QList<int>& codCheques, const QDate& data);
    // The return of a cheque to pay, committed at once when the dialog records it.
    bool ConfirmarDevolucao(int codCheque);

    // --- bills read rather than typed
    // The movement just begun by the entry's "Novo" filled from a supplier's note: the supplier (registered first
    // when codFornecedor is 0), document, value and description, date of issue, and one installment per
    // duplicata (one of the whole amount, due on the date of issue, when the note has none); the note's key kept
    // with the movement. Nothing is committed: the entry's "Gravar" does, "Cancelar" undoes all of it.
    void PreencherComNota(const nfe::Nota& nota, int codFornecedor);
    // Another bill of the entry's supplier with its document number, or an open installment of the same amount
    // and due date, named for the question before saving; empty when none.
    QString ContaRepetida();
    // A boleto (its line's digits) or PIX code read for the current installment of QParcelasContas: kept with it,
    // its amount (when given) and due date (when given) taken from a boleto; a PIX code's amount only when the
    // installment has none. Refused, with the text why, when another installment already has the boleto.
    QString CodigoNaParcela(const QString& codigo, bool pix, double valor, const QDate& vencimento);
    // "Novo", "Importar NF-e" and "Gravar" of the expense entry without a window, for a folder of notes: the
    // note becomes a saved expense in one commit (its issuer registered when unknown, under the default plan of
    // accounts or `planoDeContas`). A note already imported, not addressed to the company, or that cannot be
    // written is refused: 0 and the reason in `motivo`, nothing written.
    int ImportarNota(const nfe::Nota& nota, const QString& planoDeContas, QString* motivo);
    // The movement's totals as its expense, installments, cash and cheques now have them.
    void TotalizarMovimento();

    // Posts a dataset of this module: a failed write to the server shows the dataset's "Nao foi possível
    // gravar ..." message and stops the action (db::AbortError), the change kept in the cache. A screen's own
    // post() behaves the same.
    void Gravar(db::Dataset* d);

    // Names of the windows the operations open through interacao().abrirDialogo.
    static QString dialogoDevolveCheque() { return QStringLiteral("TFDevolveCheque"); }
    static QString dialogoDevolvidos() { return QStringLiteral("TFDevolvidos"); }

private:
    db::Dataset* novo(const char* nome, const QString& sql, db::Transaction* tr = nullptr);
    void falhaAoGravar(db::Dataset* d, const char* texto, bool janela);
    void criarMovimento();
    void criarListas();
    void criarPagamentos();
    void criarCheques();
    void observarDadosMov();
    void recalcularDadosMov();

    bool movimentoEmEdicao() const;
    // Refuses (true) when an installment of the current account has payments: deleting it would orphan them.
    bool parcelaComPagamento(const QString& aviso);
    void apagarParcelas();
    // The steps of GerarParcelas; the bool ones refuse (false) after telling the user why.
    void gravarTotalDoMovimento();
    bool podeGerarParaFornecedor();
    void lerDiasDoPlano(const QVariant& plano, double& acrescimo, std::vector<int>& dias);
    bool parcelasSemPagamento();
    void novaParcela(int nr, double valor, const QDate& vencimento);
    void executar(db::Dataset* procedimento, const QVariantList& valores);
    // Reads the installment into QQuitaParcela locked until the transaction ends; refuses (false), telling
    // the user, when it is gone or no longer open.
    bool travarParcela(const QString& codParcela);
    // What was paid on the installment read by travarParcela: every payment this transaction sees.
    double pagoTravada();
    void quitarTravada();
    // "A parcela 1 (código 6, vencimento 16/05/2025) do fornecedor X": the current row of QContasPagar.
    QString parcelaDaLista() const;
    bool fecharPagamento(bool quitar, bool descontarFalta);
    void desfazerPagamento();
    QString fornecedorAtual() const;
    void lancarCaixaDoPagamento(int codParcelaPgto, double valor, const QString& forma);
    void repassarCheque(const QVariant& codCheque, bool depositar);
    // Undoes a pass-on: the cheque is in the portfolio again as it was before.
    void devolverACarteira(db::Transaction* tr, int codCheque);
    // Listed in "Cheques a Pagar".
    bool chequeAPagar(db::Transaction* tr, int codCheque);
    // A cheque still linked to a payment or to a movement's entry.
    bool chequeEmUso(db::Transaction* tr, int codCheque);
    void liberarCheque(db::Transaction* tr, int codCheque, bool excluirChequeProprio);
    void esquecerCheques();
    // The cash-book row just written in QCxParcela pays these payments.
    void ligarLivro(const QList<int>& pagamentos);

    DataModules* modules_;
    // Last values seen of the discount and surcharge row, to tell which of them the user changed.
    QVariantList dadosMovVistos_;
    bool calculandoDadosMov_ = false;
    // The payment "Total" recorded for each settled installment, the suppliers it paid and the cheques added.
    QList<int> pagamentosDoTotal_;
    QStringList fornecedoresDoTotal_;
    QMap<int, double> chequesDoTotal_;
    // The discount row of a shortfall, linked to the payments it completes (receipts and reversals find it).
    void descontoDaParcela(double desconto, const QList<int>& pagamentos);
};
