/*
 * Builds and totals a payable movement from an electronic invoice (nfe::Nota), and handles the
 * codes and duplicate checks of hand-typed bills. ImportarNota refuses a note that is invalid,
 * already imported or not addressed to the company. It then appends a DP movement on an empty
 * movement list inside TsMovimento and calls PreencherComNota and TotalizarMovimento before a
 * single commitRetaining. PreencherComNota writes the supplier, document, expense, account and one
 * installment per duplicate, then records the note's key against the movement. On any
 * std::exception ImportarNota cancels the edits, rolls back and reopens the datasets.
 * ContaRepetida and CodigoNaParcela serve the typed entry: one asks whether the same bill exists,
 * the other stores a PIX code or boleto line on the current installment.
 */
#include "data/tdmmovimento.h"

#include "common/utilitarios.h"
#include "data/contasdigitadas.h"
#include "data/tdmconf.h"
#include "platform/db/statement.h"

namespace {

// A plan without surcharge whose number of installments is the note's, so that the entry shows a plan
// that says what the installments are; any plan without surcharge otherwise.
QVariant planoPara(db::Transaction* tr, int parcelas) {
    // The %1 slot takes either the installment-count filter or nothing, so both queries share the
    // active-status and zero-surcharge conditions, and FIRST 1 with the ordering picks the lowest
    // plan code.
    const QString sql =
        QStringLiteral("SELECT FIRST 1 P.CODPLANOPGTO FROM PLANOSPAGAMENTO P WHERE COALESCE(P.STATUS, 'A') = 'A' "
                       "AND COALESCE(P.ACRESCIMO, 0) = 0 %1 ORDER BY P.CODPLANOPGTO");
    // First try: a plan whose count of DIAS rows equals the number of installments, e.g. three
    // duplicates match only a plan with exactly three DIAS rows.
    auto r = db::executeSql(
        tr, sql.arg(QStringLiteral("AND (SELECT COUNT(*) FROM DIAS D WHERE D.CODPLANOPGTO = P.CODPLANOPGTO) = ?")),
        {parcelas});
    // No plan has that count: the lowest-coded active plan without surcharge is taken instead.
    if (r.empty())
        r = db::executeSql(tr, sql.arg(QString()));
    // With no such plan at all a null QVariant comes back, and the caller writes it to
    // CODPLANOPGTO as it is.
    return r.empty() ? QVariant() : r[0];
}

} // namespace

// Expects QMovimentos on the movement being filled. The child datasets are opened and written in
// the order supplier, document, expense, account, installments, each after the movement row has
// been written.
void TDmMovimento::PreencherComNota(const nfe::Nota& nota, int codFornecedor) {
    // Zero means no supplier matched the issuer's document, so one is registered from the note's
    // issuer data inside TsMovimento.
    if (codFornecedor == 0)
        codFornecedor = contasdigitadas::CadastrarFornecedor(TsMovimento, nota.emitente);
    db::Dataset* mov = QMovimentos;
    if (!mov->editing())
        mov->editOrAppend();
    // An invalid emission date leaves the movement's DATA as it already was.
    if (nota.emissao.isValid())
        mov->field(QStringLiteral("DATA"))->setValue(nota.emissao);
    // The movement is written before any child and put back in edit, so the CODMOVIMENTO read next
    // is the written row's, and the key stored at the end refers to it.
    Gravar(mov);
    mov->editOrAppend();
    const int codMovimento = mov->field(QStringLiteral("CODMOVIMENTO"))->asInteger();

    // Opens a closed dataset and calls editOrAppend unless it is already editing; every child
    // below goes through this before its fields are set.
    const auto editar = [](db::Dataset* d) {
        if (!d->active())
            d->open();
        if (!d->editing())
            d->editOrAppend();
    };
    editar(QFornMov);
    QFornMov->field(QStringLiteral("CODFORNECEDOR"))->setValue(codFornecedor);
    Gravar(QFornMov);
    editar(QDocumentoMov);
    // Texts are cut with left(): 20 characters for the number, 50 for the description, e.g. a
    // 25-character number keeps its first 20.
    QDocumentoMov->field(QStringLiteral("NRDOCUMENTO"))->setValue(nota.numero.left(20));
    QDocumentoMov->field(QStringLiteral("TIPODOC"))->setValue(QStringLiteral("NF-e"));
    Gravar(QDocumentoMov);
    editar(QDespesasReceitas);
    // The note's amount payable; TotalizarMovimento later copies this VALOR into the movement's
    // VALORTOTAL.
    QDespesasReceitas->field(QStringLiteral("VALOR"))->setValue(nota.valorAPagar);
    QDespesasReceitas->field(QStringLiteral("DESCRICAO"))
        ->setValue(QStringLiteral("NF-e %1 série %2 de %3").arg(nota.numero, nota.serie, nota.emitente.nome).left(50));
    Gravar(QDespesasReceitas);

    QList<nfe::Duplicata> duplicatas = nota.duplicatas;
    // A note without duplicates is paid in one installment: numbered as the note, due on its
    // emission date or today when that date is invalid, for the whole amount payable.
    if (duplicatas.isEmpty())
        duplicatas.append(
            {nota.numero, nota.emissao.isValid() ? nota.emissao : QDate::currentDate(), nota.valorAPagar});
    editar(QContasPagarReceber);
    // The plan is chosen by the number of installments about to be written, e.g. two duplicates
    // look for a plan with two DIAS rows.
    QContasPagarReceber->field(QStringLiteral("CODPLANOPGTO"))
        ->setValue(planoPara(TsMovimento, int(duplicatas.size())));
    Gravar(QContasPagarReceber);
    // Back in edit after the write, before the installments dataset is opened.
    QContasPagarReceber->editOrAppend();
    QParcelasContas->open();
    // apagarParcelas runs before the appends, and the loop numbers NRPARCELA from 1 upward.
    apagarParcelas();
    int nr = 0;
    for (const nfe::Duplicata& d : duplicatas) {
        QParcelasContas->append();
        QParcelasContas->field(QStringLiteral("NRPARCELA"))->setValue(++nr);
        QParcelasContas->field(QStringLiteral("VALORPARCELA"))->setValue(d.valor);
        QParcelasContas->field(QStringLiteral("VENCIMENTO"))->setValue(d.vencimento);
        // DOCUMENTO is the note number, a slash and the duplicate's number, or the sequence when
        // the duplicate has none: note 123 with an unnumbered second duplicate gives 123/2; cut to
        // 20 characters.
        QParcelasContas->field(QStringLiteral("DOCUMENTO"))
            ->setValue(
                QStringLiteral("%1/%2").arg(nota.numero, d.numero.isEmpty() ? QString::number(nr) : d.numero).left(20));
        Gravar(QParcelasContas);
    }
    // The key is stored against the movement code read after the first write; ImportarNota looks
    // this key up through MovimentoDaNota before importing a note.
    contasdigitadas::GuardarChaveNFe(TsMovimento, codMovimento, nota.chave);
    // Reopened so the totals that TotalizarMovimento reads include the rows just written.
    QTotalMov->reopen();
}

// Returns an empty text when there is no supplier to compare; otherwise whatever
// contasdigitadas::ContaRepetida answers for the supplier, document, installments and current
// movement code.
QString TDmMovimento::ContaRepetida() {
    if (!QFornMov->active() || QFornMov->isEmpty() || QFornMov->field(QStringLiteral("CODFORNECEDOR"))->isNull())
        return {};
    QList<contasdigitadas::Parcela> parcelas;
    if (QParcelasContas->active()) {
        // The cursor row is saved because the loop walks every installment; it is restored only
        // when still below recordCount.
        const int atual = QParcelasContas->recNo();
        for (QParcelasContas->first(); !QParcelasContas->eof(); QParcelasContas->next())
            parcelas.append({QParcelasContas->field(QStringLiteral("VALORPARCELA"))->asFloat(),
                             QParcelasContas->field(QStringLiteral("VENCIMENTO"))->asDate()});
        if (atual >= 0 && atual < QParcelasContas->recordCount())
            QParcelasContas->setRecNo(atual);
    }
    // Without an open, non-empty document dataset the document number goes as an empty text.
    const QString documento = QDocumentoMov->active() && !QDocumentoMov->isEmpty()
                                  ? QDocumentoMov->field(QStringLiteral("NRDOCUMENTO"))->asString()
                                  : QString();
    // The current movement's code goes along with the supplier, the document and each
    // installment's amount and due date.
    return contasdigitadas::ContaRepetida(TsMovimento, QFornMov->field(QStringLiteral("CODFORNECEDOR"))->asInteger(),
                                          documento, parcelas,
                                          QMovimentos->field(QStringLiteral("CODMOVIMENTO"))->asInteger());
}

// Returns an error text, or an empty one once the code is stored on the current QParcelasContas
// row. The codes already saved for the installment are read first, so setting one of pix or linha
// keeps the other.
QString TDmMovimento::CodigoNaParcela(const QString& codigo, bool pix, double valor, const QDate& vencimento) {
    db::Dataset* p = QParcelasContas;
    const int cod = p->field(QStringLiteral("CODPARCELA"))->asInteger();
    contasdigitadas::Codigos codigos = contasdigitadas::CodigosDaParcela(TsMovimento, cod);
    if (pix) {
        codigos.pix = codigo;
    } else {
        // A boleto line already on another installment is refused before anything is written; the
        // returned text names that installment.
        const QString outra = contasdigitadas::ParcelaComLinha(TsMovimento, codigo, cod);
        if (!outra.isEmpty())
            return QStringLiteral("Este boleto já foi lançado: %1.").arg(outra);
        codigos.linha = codigo;
    }
    if (!p->editing())
        p->edit();
    db::Field* v = p->field(QStringLiteral("VALORPARCELA"));
    // A positive amount is written from a boleto always, from a PIX code only when the installment
    // has no amount yet (below half a cent): 0.00 takes the PIX value, 150.00 keeps its own.
    if (valor > 0 && (!pix || v->asFloat() < 0.005))
        v->setValue(valor);
    // Only a boleto line brings a due date; a PIX code leaves VENCIMENTO as it is.
    if (!pix && vencimento.isValid())
        p->field(QStringLiteral("VENCIMENTO"))->setValue(vencimento);
    // The installment is written before the codes are stored against its CODPARCELA.
    Gravar(p);
    contasdigitadas::GuardarCodigos(TsMovimento, cod, codigos);
    QTotalMov->reopen();
    return {};
}

// Reopens QTotalMov first so the sums are current, then copies them into the movement row, putting
// it in edit if needed.
void TDmMovimento::TotalizarMovimento() {
    QTotalMov->reopen();
    db::Dataset* tot = QTotalMov;
    // Each total is rounded to four places; an empty QTotalMov gives 0 for every field.
    const auto total = [tot](const char* c) {
        return tot->isEmpty() ? 0.0 : Arredondar(4, tot->field(QString::fromLatin1(c))->asFloat());
    };
    db::Dataset* mov = QMovimentos;
    if (!mov->editing())
        mov->editOrAppend();
    db::Dataset* desp = QDespesasReceitas;
    // The expense counts when it holds rows or is being edited, so an expense not yet written
    // still sets VALORTOTAL; otherwise VALORTOTAL is 0.
    const bool temDespesa = desp->active() && (!desp->isEmpty() || desp->editing());
    mov->field(QStringLiteral("VALORTOTAL"))
        ->setValue(temDespesa ? Arredondar(4, desp->field(QStringLiteral("VALOR"))->asFloat()) : 0.0);
    // These six fields carry the same names in QTotalMov and QMovimentos, so each is copied by
    // name.
    for (const char* c : {"TOTALGERAL", "TOTALPRODUTOS", "TOTALCUSTO", "TOTALDESPESAS", "PARCELAS", "CHEQUE"})
        mov->field(QString::fromLatin1(c))->setValue(total(c));
}

// Returns the new movement's code, or 0 with the reason written to motivo when motivo is given.
// The checks below run before anything is written.
int TDmMovimento::ImportarNota(const nfe::Nota& nota, const QString& planoDeContas, QString* motivo) {
    const auto recusar = [motivo](const QString& texto) {
        if (motivo)
            *motivo = texto;
        return 0;
    };
    if (!nota.valida)
        return recusar(nota.erro);
    // A movement already in edit makes the import refuse rather than append over it.
    if (QMovimentos->editing())
        return recusar(QStringLiteral("há um lançamento em andamento"));
    db::Transaction* tr = TsMovimento;
    // The note's key already has a movement: refused, naming that movement.
    if (const QString ja = contasdigitadas::MovimentoDaNota(tr, nota.chave); !ja.isEmpty())
        return recusar(QStringLiteral("já importada: %1").arg(ja));
    if (!contasdigitadas::DestinadaAEmpresa(tr, nota.destinatario))
        return recusar(QStringLiteral("não é destinada ao CNPJ da empresa (destinatário %1)")
                           .arg(contasdigitadas::DocumentoFormatado(nota.destinatario)));
    // Each note on an empty list of movements, so that a folder of them does not pile up in memory.
    FiltrarMovimentos(QStringLiteral("AND CODMOVIMENTO IS NULL"));
    // Every dataset the filling touches is opened before the transaction starts.
    for (db::Dataset* d : {QMovimentos, QTotalMov, QContasPagarReceber, QParcelasContas, QDocumentoMov, QFornMov,
                           QDinheiro, QDespesasReceitas, QChContas, QCheques})
        if (!d->active())
            d->open();
    // An open transaction is used as it is; the commitRetaining or rollbackRetaining below ends
    // the work in either case.
    if (!tr->inTransaction())
        tr->startTransaction();
    try {
        QMovimentos->append();
        QMovimentos->field(QStringLiteral("TIPO"))->setValue(QStringLiteral("DP"));
        db::Dataset* conf = modules_->dmconf->QConf;
        // The account given wins; otherwise the configuration's CONTADESPESA when QConf holds a
        // row; otherwise null.
        const QVariant conta = !planoDeContas.isEmpty()             ? QVariant(planoDeContas)
                               : conf->active() && !conf->isEmpty() ? conf->value(QStringLiteral("CONTADESPESA"))
                                                                    : QVariant();
        QMovimentos->field(QStringLiteral("CODIGOCONTABIL"))->setValue(conta);
        Gravar(QMovimentos);
        QMovimentos->editOrAppend();
        QDespesasReceitas->editOrAppend();
        // A 0 from FornecedorPorDocumento makes PreencherComNota register the issuer as a
        // supplier.
        PreencherComNota(nota, contasdigitadas::FornecedorPorDocumento(tr, nota.emitente.documento));
        TotalizarMovimento();
        // The code is read before the final write and returned after the commit.
        const int codMovimento = QMovimentos->field(QStringLiteral("CODMOVIMENTO"))->asInteger();
        Gravar(QMovimentos);
        tr->commitRetaining();
        return codMovimento;
    } catch (const std::exception& e) {
        // Edits are cancelled children first, the transaction rolled back, and the open datasets
        // reopened so they show what the database holds; the exception's text becomes motivo and 0
        // is returned.
        for (db::Dataset* d :
             {QParcelasContas, QContasPagarReceber, QDespesasReceitas, QDocumentoMov, QFornMov, QMovimentos})
            if (d->editing())
                d->cancel();
        tr->rollbackRetaining();
        for (db::Dataset* d :
             {QMovimentos, QDespesasReceitas, QFornMov, QDocumentoMov, QContasPagarReceber, QParcelasContas, QTotalMov})
            if (d->active())
                d->reopen();
        return recusar(QString::fromUtf8(e.what()));
    }
}
