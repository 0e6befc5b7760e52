/*
 * Holds the datasets and steps for entering a product movement with its detail rows, its account,
 * installments, cash and cheques, and for settling payables and handling cheque deposits and
 * returns. Datasets run on the module's own transaction TsMovimento unless given another, and the
 * constructor also moves the auxiliary discount dataset onto it. QMovimentos is the master: most
 * details follow its CODMOVIMENTO, while the cash, cheque and installment datasets follow
 * QContasPagarReceber's CODCONTA. QTotalMov recomputes totals in the database and is reopened
 * after writes that change them. Hooks fill defaults from TDmconf's configuration and logged user,
 * and the public methods rebuild statements or write rows on request.
 */
#include "data/tdmmovimento.h"

#include "common/utilitarios.h"
#include "data/interacao.h"
#include "data/movimento_campos.h"
#include "data/sqltexto.h"
#include "data/visoes.h"
#include "data/tdm.h"
#include "data/tdmauxiliar.h"
#include "data/tdmconf.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"

#include <QString>
#include <QTime>

#include <cmath>

#include <memory>

using namespace Qt::StringLiterals;

using namespace campos;
using db::Dataset;
using db::FieldType;

namespace {

// Post-error handler that novo gives every dataset: aborts with no message. falhaAoGravar adds the
// messages, but for apply errors.
db::PostErrorAction abandonar(Dataset&, const std::exception&) { return db::PostErrorAction::Abort; }

// Throws db::AbortError to stop the insert or edit in progress. Callers that need to tell the user
// why show their message before calling it.
[[noreturn]] void pararEmSilencio() { throw db::AbortError(); }

// Money goes to its columns in ten-thousandths.
double dinheiro(double v) { return Arredondar(4, v); }

// Returns an empty QVariant when there is no configuration module, it is closed, or it has no row.
// Callers pass that straight to setValue.
QVariant valorConf(TDmconf* conf, const char* coluna) {
    if (!conf || !conf->QConf->active() || conf->QConf->isEmpty())
        return {};
    return conf->QConf->value(QString::fromUtf8(coluna));
}

// The logged user's employee code, or an empty QVariant when no one is logged or there is no
// configuration module.
QVariant funcionarioLogado(TDmconf* conf) {
    if (!conf || !conf->temUsuarioLogado())
        return {};
    return conf->QUsuarioLogado->value(QStringLiteral("CODFUNCIONARIO"));
}

} // namespace

// TsMovimento takes the main transaction's parameters but commits apart from it. It must exist
// before the criar* calls, because novo defaults to it.
TDmMovimento::TDmMovimento(DataModules* modules) : QObject(modules), modules_(modules) {
    setObjectName(QStringLiteral("DmMovimento"));
    TDm* dm = modules->dm;
    TsMovimento = new db::Transaction(dm->Database, QStringLiteral("TsMovimento"), dm->Transaction->params(), this);
    // The discount of a shortfall is part of the settlement: written in its transaction, one commit for both.
    modules->dmAuxiliar->QSalvaDesconto->setTransaction(TsMovimento);
    criarMovimento();
    criarListas();
    criarPagamentos();
    criarCheques();
}

TDmMovimento::~TDmMovimento() = default;

// Nothing is opened at start; the screens open what they use.
void TDmMovimento::criar() {}

// Same pattern as the other modules: parented here, post errors aborted silently, and TsMovimento
// unless tr is given.
Dataset* TDmMovimento::novo(const char* nome, const QString& sql, db::Transaction* tr) {
    auto* d = new Dataset(tr ? tr : TsMovimento, QString::fromUtf8(nome), this);
    d->setSql(sql);
    d->onPostError = &abandonar;
    return d;
}

// A refused write tells the user which part could not be saved and why, and stops the action; the row stays
// in the form to be corrected. A refused delete says why in its own words.
void TDmMovimento::falhaAoGravar(Dataset* d, const char* texto, bool janela) {
    // The title and the janela flag are captured by value, so the handler stays valid after this
    // call returns. janela true uses the plain message and false uses the error box. A save shows
    // the title, a line break and the database's text; a delete shows the database's text alone.
    d->onApplyError = [titulo = QString::fromUtf8(texto), janela](Dataset&, const std::exception& e,
                                                                  db::UpdateKind tipo) {
        const QString motivo = QString::fromUtf8(e.what());
        const QString mensagem = tipo == db::UpdateKind::Delete ? motivo : titulo + QStringLiteral("\n") + motivo;
        if (janela)
            aviso::Mensagem(mensagem);
        else
            aviso::CaixaErro(mensagem);
        return db::PostErrorAction::Abort;
    };
}

// Posts the row. The movement, its data and the installments are written through here.
void TDmMovimento::Gravar(Dataset* d) { d->post(); }

// --- the movement being entered -------------------------------------------------------------------------------

void TDmMovimento::criarMovimento() {
    // dm is needed below as the source of the payment-plan list.
    TDm* dm = modules_->dm;

    // Opens with no row because of CODMOVIMENTO IS NULL; a new movement is inserted into it.
    // FiltrarMovimentos replaces the statement with a different TIPO list.
    QMovimentos = novo("QMovimentos", u"select * from MOVIMENTOSPRODUTOS WHERE CODMOVIMENTO IS NULL AND TIPO IN "
                                      "('PC', 'CO', 'PV', 'VE', 'OR')"_s);
    QMovimentos->setUpdateTable(QStringLiteral("MOVIMENTOSPRODUTOS"), QStringLiteral("CODMOVIMENTO"));
    QMovimentos->setGenerator(QStringLiteral("CODMOVIMENTO"), QStringLiteral("GEN_MOVIMENTOSPRODUTOS"));
    definir(QMovimentos, {{"CODMOVIMENTO", Int},
                          {"CODIGOCONTABIL", Txt, 20, "Plano de Contas", true},
                          {"CODFUNCIONARIO", Int},
                          {"CODFILIAL", Int, 0, nullptr, true},
                          {"DATA", Dat},
                          {"TIPO", Txt, 2, nullptr, true},
                          {"HORA", Hor},
                          {"VALORTOTAL", Flt},
                          {"PREVENTREGA", Dat},
                          {"TOTALIPI", Flt},
                          {"DATASAIDAENTRADA", Dat},
                          {"CODDEPARTAMENTO", Int},
                          {"TOTALPRODUTOS", Flt},
                          {"TOTALCUSTO", Flt},
                          {"TOTALDESPESAS", Flt},
                          {"PARCELAS", Flt},
                          {"CHEQUE", Flt},
                          {"TOTALGERAL", Flt},
                          {"SITUACAO", Txt, 2, "Situação"}});
    // A new movement gets today's date in DATA and DATASAIDAENTRADA and the current time. It also
    // gets the configured FILIALPADRAO, SITUACAO 'A', and the logged user's employee. With no
    // configuration or no one logged, those two fields get an empty value.
    QMovimentos->afterInsert = [this](Dataset& d) {
        TDmconf* conf = modules_->dmconf;
        d.field(QStringLiteral("DATASAIDAENTRADA"))->setValue(QDate::currentDate());
        d.field(QStringLiteral("DATA"))->setValue(QDate::currentDate());
        d.field(QStringLiteral("HORA"))->setValue(QTime::currentTime());
        d.field(QStringLiteral("CODFILIAL"))->setValue(valorConf(conf, "FILIALPADRAO"));
        d.field(QStringLiteral("SITUACAO"))->setValue(QStringLiteral("A"));
        d.field(QStringLiteral("CODFUNCIONARIO"))->setValue(funcionarioLogado(conf));
    };
    // Fills CODIGOCONTABIL only while it is empty, from the configuration column chosen by TIPO:
    // CONTAVENDA for VE, CONTACOMPRA for CO, CONTAORCAMENTO for OR. Any other type leaves it
    // empty.
    QMovimentos->beforePost = [this](Dataset& d) {
        db::Field* conta = d.field(QStringLiteral("CODIGOCONTABIL"));
        if (!conta->asString().isEmpty())
            return;
        const QString tipo = d.field(QStringLiteral("TIPO"))->asString();
        const char* coluna = tipo == QLatin1String("VE")   ? "CONTAVENDA"
                             : tipo == QLatin1String("CO") ? "CONTACOMPRA"
                             : tipo == QLatin1String("OR") ? "CONTAORCAMENTO"
                                                           : nullptr;
        if (coluna)
            conta->setValue(valorConf(modules_->dmconf, coluna));
    };
    // false: a refused write of the movement shows in the error box.
    falhaAoGravar(QMovimentos, "Nao foi possível gravar Movimentação", false);

    // Builds a detail keyed by CODMOVIMENTO itself, with no generator: each row is written and
    // found by its movement's code, which setMaster supplies from QMovimentos.
    const auto detalheMov = [this](const char* nome, const char* tabela, const char* falha) {
        Dataset* d = novo(
            nome, QStringLiteral("select * from %1 WHERE CODMOVIMENTO=:CODMOVIMENTO").arg(QString::fromUtf8(tabela)));
        d->setUpdateTable(QString::fromUtf8(tabela), QStringLiteral("CODMOVIMENTO"));
        d->setMaster(QMovimentos, {QStringLiteral("CODMOVIMENTO")});
        falhaAoGravar(d, falha, false);
        return d;
    };
    // The backslash is doubled for C++, so the user sees a single one between the two words.
    QDespesasReceitas = detalheMov("QDespesasReceitas", "DESPESASRECEITAS", "Nao foi possível gravar Despesa\\Receita");
    definir(QDespesasReceitas,
            {{"CODMOVIMENTO", Int, 0, nullptr, true}, {"VALOR", Flt}, {"OBS", Memo}, {"DESCRICAO", Txt, 50}});

    QFornMov = detalheMov("QFornMov", "FORNMOVIMENTO", "Nao foi possível gravar Fornecedor");
    definir(QFornMov, {{"CODMOVIMENTO", Int}, {"CODFORNECEDOR", Int}});

    QDocumentoMov = detalheMov("QDocumentoMov", "DOCUMENTOMOV", "Nao foi possível gravar Documento");
    definir(QDocumentoMov, {{"CODMOVIMENTO", Int, 0, nullptr, true},
                            {"NRDOCUMENTO", Txt, 20},
                            {"CODCFOP", Int},
                            {"BASEICMS", Flt},
                            {"ICMS", Flt},
                            {"TIPODOC", Txt, 20}});
    // CODCFOP defaults by the master's TIPO: CFOPCOMPRA for CO, CFOPVENDA for VE. Other types
    // leave it empty.
    QDocumentoMov->afterInsert = [this](Dataset& d) {
        const QString tipo = QMovimentos->field(QStringLiteral("TIPO"))->asString();
        if (tipo == QLatin1String("CO"))
            d.field(QStringLiteral("CODCFOP"))->setValue(valorConf(modules_->dmconf, "CFOPCOMPRA"));
        else if (tipo == QLatin1String("VE"))
            d.field(QStringLiteral("CODCFOP"))->setValue(valorConf(modules_->dmconf, "CFOPVENDA"));
    };

    // The movement's account, numbered by its own generator. Its CODCONTA is what the installment,
    // cash and cheque datasets follow.
    QContasPagarReceber =
        novo("QContasPagarReceber", u"select * from CONTASPAGARRECEBER WHERE CODMOVIMENTO=:CODMOVIMENTO"_s);
    QContasPagarReceber->setUpdateTable(QStringLiteral("CONTASPAGARRECEBER"), QStringLiteral("CODCONTA"));
    QContasPagarReceber->setGenerator(QStringLiteral("CODCONTA"), QStringLiteral("GEN_CONTASPAGARRECEBER"));
    QContasPagarReceber->setMaster(QMovimentos, {QStringLiteral("CODMOVIMENTO")});
    definir(QContasPagarReceber, {{"CODCONTA", Int}, {"CODMOVIMENTO", Int}, {"CODPLANOPGTO", Int}});
    // LKPLANOPGTO shows the DESCRICAO of the dm->QPlanosPgto row with the same CODPLANOPGTO.
    QContasPagarReceber
        ->addLookupField(QStringLiteral("LKPLANOPGTO"), FieldType::String, QStringLiteral("CODPLANOPGTO"),
                         dm->QPlanosPgto, QStringLiteral("CODPLANOPGTO"), QStringLiteral("DESCRICAO"))
        ->displayLabel = QStringLiteral("Forma de Pgto");
    // Opens the plan list before this account opens, so LKPLANOPGTO has rows to match against.
    QContasPagarReceber->beforeOpen = [this](Dataset&) { modules_->dm->QPlanosPgto->open(); };
    // true: account errors show as plain messages. The installments and cash below do the same.
    falhaAoGravar(QContasPagarReceber, "Nao foi possível gravar Contas a Pagar e Receber", true);

    // Installments of the current account, numbered by GEN_PARCELASCONTAS.
    QParcelasContas = novo("QParcelasContas", u"select * from PARCELASCONTAS WHERE CODCONTA=:CODCONTA"_s);
    QParcelasContas->setUpdateTable(QStringLiteral("PARCELASCONTAS"), QStringLiteral("CODPARCELA"));
    QParcelasContas->setGenerator(QStringLiteral("CODPARCELA"), QStringLiteral("GEN_PARCELASCONTAS"));
    QParcelasContas->setMaster(QContasPagarReceber, {QStringLiteral("CODCONTA")});
    definir(QParcelasContas, {{"CODPARCELA", Int},
                              {"CODCONTA", Int},
                              {"NRPARCELA", Int, 0, "Nº Parc."},
                              {"VALORPARCELA", Flt, 0, "Valor", true},
                              {"VENCIMENTO", Dat, 0, "Vencimento", true},
                              {"DOCUMENTO", Txt, 20, "Documento"},
                              {"PAGO", Txt, 1}});
    // Installments can be added only while the movement itself is in edit; otherwise the insert
    // stops with no message.
    QParcelasContas->beforeInsert = [this](Dataset&) {
        if (!movimentoEmEdicao())
            pararEmSilencio();
    };
    // Same guard for edits. An installment already marked PAGO 'S' cannot be edited at all, and
    // the user is told why.
    QParcelasContas->beforeEdit = [this](Dataset& d) {
        if (!movimentoEmEdicao())
            pararEmSilencio();
        if (d.field(QStringLiteral("PAGO"))->asString() == QLatin1String("S")) {
            aviso::CaixaInformacao(QStringLiteral("Parcela já baixada, não poe ser alterado!"));
            pararEmSilencio();
        }
    };
    // A new installment starts unpaid ('N'). QuitarParcela later changes this to 'S'.
    QParcelasContas->afterInsert = [](Dataset& d) { d.field(QStringLiteral("PAGO"))->setValue(QStringLiteral("N")); };
    falhaAoGravar(QParcelasContas, "Nao foi possível gravar Parcela", true);

    QDinheiro = novo("QDinheiro", u"select * from DINHEIRO WHERE CODCONTA=:CODCONTA"_s);
    QDinheiro->setUpdateTable(QStringLiteral("DINHEIRO"), QStringLiteral("CODDINHEIRO"));
    QDinheiro->setGenerator(QStringLiteral("CODDINHEIRO"), QStringLiteral("GEN_DINHEIRO"));
    QDinheiro->setMaster(QContasPagarReceber, {QStringLiteral("CODCONTA")});
    definir(QDinheiro,
            {{"CODDINHEIRO", Int}, {"CODCONTA", Int}, {"VALOR", Flt}, {"DATA", Dat}, {"PGCOMISSAO", Txt, 1}});
    // Cash needs an account row first. For a CO movement it also needs the Compra access to
    // Dinheiro, and for VE the Venda access. A refused access stops the insert; other types skip
    // the access check.
    QDinheiro->beforeInsert = [this](Dataset&) {
        if (!QContasPagarReceber->active() || QContasPagarReceber->isEmpty()) {
            aviso::CaixaInformacao(
                QStringLiteral("Antes de Informar o valor em dinheiro é necessário escolher a forma de pagamento!"));
            pararEmSilencio();
        }
        const QString tipo = QMovimentos->field(QStringLiteral("TIPO"))->asString();
        TDmAuxiliar* aux = modules_->dmAuxiliar;
        if (tipo == QLatin1String("CO") &&
            !aux->VerificaAcesso(QStringLiteral("Compra"), QStringLiteral("Dinheiro"), true))
            pararEmSilencio();
        if (tipo == QLatin1String("VE") &&
            !aux->VerificaAcesso(QStringLiteral("Venda"), QStringLiteral("Dinheiro"), true))
            pararEmSilencio();
    };
    // New cash is dated today with PGCOMISSAO 'N'.
    QDinheiro->afterInsert = [](Dataset& d) {
        d.field(QStringLiteral("DATA"))->setValue(QDate::currentDate());
        d.field(QStringLiteral("PGCOMISSAO"))->setValue(QStringLiteral("N"));
    };
    // VALOR takes the configured sale price format each time the dataset opens, so a configuration
    // change shows on the next open.
    QDinheiro->beforeOpen = [this](Dataset& d) {
        d.field(QStringLiteral("VALOR"))->displayFormat = modules_->dmconf->FormatoPrecoVenda();
    };
    // After cash is posted the totals are read again so they include it.
    QDinheiro->afterPost = [this](Dataset&) { QTotalMov->reopen(); };
    falhaAoGravar(QDinheiro, "Nao foi possível gravar Dinheiro", true);

    // Cheques attached to the current account, numbered by GEN_CHCONTAS.
    QChContas = novo("QChContas", u"select * from CHCONTAS WHERE CODCONTA=:CODCONTA"_s);
    QChContas->setUpdateTable(QStringLiteral("CHCONTAS"), QStringLiteral("CODCHCONTA"));
    QChContas->setGenerator(QStringLiteral("CODCHCONTA"), QStringLiteral("GEN_CHCONTAS"));
    QChContas->setMaster(QContasPagarReceber, {QStringLiteral("CODCONTA")});
    definir(QChContas, {{"CODCHCONTA", Int}, {"CODCONTA", Int}, {"CODCHEQUE", Int}});
    falhaAoGravar(QChContas, "Nao foi possível gravar Cheque Contas", false);

    // Read-only view of the account's cheques. The LEFT JOINs add the return reason (ALINEA) and
    // deposit date when present and keep cheques that have neither.
    QViewCheques =
        novo("QViewCheques",
             u"SELECT CC.CODCHCONTA, C.CODCHEQUE, C.AGENCIA, C.BANCO, C.CONTA, C.CPFCNPJ, C.NRCHEQUE, C.VALOR, "
             "C.VENCIMENTO, CD.ALINEA, CP.DATADEPOSITO FROM CHCONTAS CC JOIN CHEQUES              C   ON "
             "(C.CODCHEQUE  = CC.CODCHEQUE) LEFT JOIN  CHDEVOLVIDOS   CD  ON (C.CODCHEQUE  = CD.CODCHEQUE) "
             "LEFT JOIN  CHDEPOSITADOS  CP  ON (C.CODCHEQUE  = CP.CODCHEQUE) WHERE CC.CODCONTA=:CODCONTA"_s);
    QViewCheques->setMaster(QContasPagarReceber, {QStringLiteral("CODCONTA")});
    definir(QViewCheques, {{"CODCHCONTA", Int, 0, "Código"},
                           {"CODCHEQUE", Int, 0, "Cód. Cheque"},
                           {"AGENCIA", Txt, 10, "Agência"},
                           {"BANCO", Txt, 5, "Banco"},
                           {"CONTA", Txt, 10, "Conta"},
                           {"CPFCNPJ", Txt, 20, "CPF\\CNPJ"},
                           {"NRCHEQUE", Txt, 10, "Nº Cheque"},
                           {"VALOR", Flt, 0, "Valor"},
                           {"VENCIMENTO", Dat, 0, "Vencimento"},
                           {"ALINEA", Txt, 5, "Alinea"},
                           {"DATADEPOSITO", Dat, 0, "Dt. Deposito"}});

    // Totals for the current movement come from the TOTALMOV procedure in the database. No update
    // table is set, so this dataset only reads.
    QTotalMov = novo("QTotalMov", u"SELECT * FROM TOTALMOV(:CODMOVIMENTO)"_s);
    QTotalMov->setMaster(QMovimentos, {QStringLiteral("CODMOVIMENTO")});
    // Every money total takes the configured sale price format each time the dataset opens.
    QTotalMov->beforeOpen = [this](Dataset& d) {
        const QString formato = modules_->dmconf->FormatoPrecoVenda();
        for (const char* c :
             {"TOTALPRODUTOS", "TOTALDESPESAS", "TOTALGERAL", "TOTALIPI", "PARCELAS", "CHEQUE", "SOMAPAGAMENTOS"})
            d.field(QString::fromUtf8(c))->displayFormat = formato;
    };

    // One row of discount, surcharge and final total per movement, keyed by CODMOVIMENTO like the
    // other movement details.
    QDadosMov = detalheMov("QDadosMov", "DADOSMOVIMENTO", "Nao foi possível gravar Dados Movimento");
    definir(QDadosMov, {{"CODMOVIMENTO", Int, 0, nullptr, true},
                        {"VALORMOVIMENTO", Flt},
                        {"DESCONTO", Flt},
                        {"ACRESCIMO", Flt},
                        {"TOTALFINAL", Flt},
                        {"TIPODESCONTO", Txt, 1},
                        {"TIPOACRESCIMO", Txt, 1},
                        {"DINHEIRO", Flt},
                        {"TROCO", Flt}});
    // VALORMOVIMENTO and TOTALFINAL use the signed sale format, e.g. 2 sale places gives
    // "0.00;-0.00".
    QDadosMov->beforeOpen = [this](Dataset& d) {
        const QString formato = modules_->dmconf->FormatoVendaSinal();
        d.field(QStringLiteral("VALORMOVIMENTO"))->displayFormat = formato;
        d.field(QStringLiteral("TOTALFINAL"))->displayFormat = formato;
    };
    // Wires the discount and surcharge recalculation. It runs here because the hooks use both
    // QDadosMov and QTotalMov.
    observarDadosMov();

    QObsMov = detalheMov("QObsMov", "OBSMOVIMENTO", "Nao foi possível gravar Observação");
    definir(QObsMov,
            {{"CODMOVIMENTO", Int}, {"DESCRICAO", Memo}, {"INFOCOMPLEMENTARES", Memo}, {"UNIAODEPRODUTOS", Memo}});
}

// Discount and surcharge follow the movement's totals; a change of either kind or amount recomputes the final
// total, and setting one clears the other.
void TDmMovimento::observarDadosMov() {
    // Base = TOTALDESPESAS + TOTALPRODUTOS + TOTALIPI from a freshly reopened QTotalMov, rounded
    // to four places, with an empty result counting as 0. For example, 10 + 100 + 5 gives 115. The
    // base goes into both VALORMOVIMENTO and TOTALFINAL, so the final total starts with no
    // adjustment.
    const auto valorBase = [this](Dataset& d) {
        QTotalMov->reopen();
        double base = 0;
        for (const char* c : {"TOTALDESPESAS", "TOTALPRODUTOS", "TOTALIPI"})
            base += QTotalMov->isEmpty() ? 0.0 : QTotalMov->field(QString::fromUtf8(c))->asFloat();
        base = dinheiro(base);
        d.field(QStringLiteral("VALORMOVIMENTO"))->setValue(base);
        d.field(QStringLiteral("TOTALFINAL"))->setValue(base);
    };
    // Snapshot of the four inputs, in a fixed order. recalcularDadosMov compares against it to
    // tell which input the user changed.
    const auto lembrar = [this](Dataset& d) {
        dadosMovVistos_.clear();
        for (const char* c : {"DESCONTO", "TIPODESCONTO", "ACRESCIMO", "TIPOACRESCIMO"})
            dadosMovVistos_ << d.field(QString::fromUtf8(c))->value();
    };
    // The flag keeps these writes from setting off a recalculation through rowChanged. Both kinds
    // start as '%'. The snapshot is taken last, so the defaults do not count as user changes.
    QDadosMov->afterInsert = [this, valorBase, lembrar](Dataset& d) {
        calculandoDadosMov_ = true;
        valorBase(d);
        d.field(QStringLiteral("TIPODESCONTO"))->setValue(QStringLiteral("%"));
        d.field(QStringLiteral("TIPOACRESCIMO"))->setValue(QStringLiteral("%"));
        calculandoDadosMov_ = false;
        lembrar(d);
    };
    // Editing refreshes the base from the current totals, then reapplies a stored discount or
    // surcharge so TOTALFINAL fits the new base. If both were stored, the discount wins: applying
    // it sets ACRESCIMO to 0 before ACRESCIMO is tested.
    QDadosMov->afterEdit = [this, valorBase, lembrar](Dataset& d) {
        calculandoDadosMov_ = true;
        valorBase(d);
        calculandoDadosMov_ = false;
        if (d.field(QStringLiteral("DESCONTO"))->asFloat() > 0)
            CalcularDesconto();
        if (d.field(QStringLiteral("ACRESCIMO"))->asFloat() > 0)
            CalcularAcrescimo();
        lembrar(d);
    };
    // Each rowChanged of QDadosMov comes here; recalcularDadosMov itself ignores the module's own
    // writes and inputs that did not change.
    connect(QDadosMov, &Dataset::rowChanged, this, [this](int) { recalcularDadosMov(); });
}

// Returns while a calculation is writing, outside edit, or before a four-value snapshot exists. A
// change to the discount's amount or kind wins over a surcharge change in the same signal. The
// snapshot is then taken again, so the adjustment zeroed by the calculation is not seen as a new
// change. For example, DESCONTO going from 0 to 10 with kind '%' on a base of 200 gives TOTALFINAL
// 180 and ACRESCIMO 0.
void TDmMovimento::recalcularDadosMov() {
    if (calculandoDadosMov_ || !QDadosMov->editing() || dadosMovVistos_.size() != 4)
        return;
    QVariantList agora;
    for (const char* c : {"DESCONTO", "TIPODESCONTO", "ACRESCIMO", "TIPOACRESCIMO"})
        agora << QDadosMov->field(QString::fromUtf8(c))->value();
    const bool desconto = agora[0] != dadosMovVistos_[0] || agora[1] != dadosMovVistos_[1];
    const bool acrescimo = agora[2] != dadosMovVistos_[2] || agora[3] != dadosMovVistos_[3];
    if (desconto)
        CalcularDesconto();
    else if (acrescimo)
        CalcularAcrescimo();
    dadosMovVistos_.clear();
    for (const char* c : {"DESCONTO", "TIPODESCONTO", "ACRESCIMO", "TIPOACRESCIMO"})
        dadosMovVistos_ << QDadosMov->field(QString::fromUtf8(c))->value();
}

namespace {
// Discount subtracts, surcharge adds; each clears the other.
void aplicarAjuste(Dataset* d, const char* valor, const char* tipo, const char* outro, double sinal) {
    // Only a positive amount applies; zero or negative leaves TOTALFINAL unchanged. With '%' the
    // base is scaled: base 200 and discount 10 give 200 - 20 = 180. With '$' the amount is applied
    // directly: base 200 and surcharge 15 give 215.
    const double ajuste = d->field(QString::fromUtf8(valor))->asFloat();
    // Written as !(x > 0) so a NaN amount also returns here.
    if (!(ajuste > 0))
        return;
    if (!d->editing())
        d->editOrAppend();
    // The other adjustment is zeroed before the kind is checked, so a kind other than '%' or '$'
    // still clears it but leaves TOTALFINAL as it was.
    d->field(QString::fromUtf8(outro))->setValue(0.0);
    const double base = d->field(QStringLiteral("VALORMOVIMENTO"))->asFloat();
    const QString kind = d->field(QString::fromUtf8(tipo))->asString();
    if (kind == QLatin1String("%"))
        d->field(QStringLiteral("TOTALFINAL"))->setValue(dinheiro(base + sinal * ajuste * base / 100));
    else if (kind == QLatin1String("$"))
        d->field(QStringLiteral("TOTALFINAL"))->setValue(dinheiro(base + sinal * ajuste));
}
} // namespace

// Raises the guard so its own writes do not come back through recalcularDadosMov. It restores the
// earlier value, not false, also when an exception passes, so a call made from afterEdit keeps
// that caller's state.
void TDmMovimento::CalcularDesconto() {
    const bool antes = calculandoDadosMov_;
    calculandoDadosMov_ = true;
    try {
        aplicarAjuste(QDadosMov, "DESCONTO", "TIPODESCONTO", "ACRESCIMO", -1);
    } catch (...) {
        calculandoDadosMov_ = antes;
        throw;
    }
    calculandoDadosMov_ = antes;
}

// Same as CalcularDesconto with the sign reversed: the surcharge adds and clears the discount.
void TDmMovimento::CalcularAcrescimo() {
    const bool antes = calculandoDadosMov_;
    calculandoDadosMov_ = true;
    try {
        aplicarAjuste(QDadosMov, "ACRESCIMO", "TIPOACRESCIMO", "DESCONTO", +1);
    } catch (...) {
        calculandoDadosMov_ = antes;
        throw;
    }
    calculandoDadosMov_ = antes;
}

// --- look-up lists and searches --------------------------------------------------------------------------------

void TDmMovimento::criarListas() {
    // On the main transaction, not TsMovimento, so chart entries are committed apart from the
    // movement.
    QPlanosDeContas =
        novo("QPlanosDeContas", u"select * from PLANOSDECONTAS ORDER BY CODIGOCONTABIL"_s, modules_->dm->Transaction);
    // Written by its code; the generator only numbers CHAVE.
    QPlanosDeContas->setUpdateTable(QStringLiteral("PLANOSDECONTAS"), QStringLiteral("CODIGOCONTABIL"),
                                    {QStringLiteral("CODIGOCONTABIL"), QStringLiteral("DESCRICAO"),
                                     QStringLiteral("PAI"), QStringLiteral("ESTOQUE"), QStringLiteral("TIPO"),
                                     QStringLiteral("FINANCEIRO"), QStringLiteral("CHAVE"),
                                     QStringLiteral("CODEMPRESA")});
    // The generator fills CHAVE on insert; CODIGOCONTABIL is entered by hand and is the key used
    // for writing.
    QPlanosDeContas->setGenerator(QStringLiteral("CHAVE"), QStringLiteral("GEN_PLANOSDECONTAS"));
    definir(QPlanosDeContas, {{"CODIGOCONTABIL", Txt, 20, nullptr, true},
                              {"DESCRICAO", Txt, 40},
                              {"PAI", Txt, 20},
                              {"ESTOQUE", Txt, 1},
                              {"TIPO", Txt, 2},
                              {"FINANCEIRO", Txt, 1},
                              {"CHAVE", Int}});

    // CFOP entries, numbered by GEN_CFOP. NATUREZA has an edit mask, and refused writes show as
    // plain messages.
    QCFOP = novo("QCFOP", u"select * from CFOP ORDER BY DESCRICAO"_s);
    QCFOP->setUpdateTable(QStringLiteral("CFOP"), QStringLiteral("CODCFOP"));
    QCFOP->setGenerator(QStringLiteral("CODCFOP"), QStringLiteral("GEN_CFOP"));
    definir(QCFOP, {{"CODCFOP", Int, 0, "Código"},
                    {"DESCRICAO", Txt, 40, "Descrição"},
                    {"ALIQICMS", Flt, 0, "Aliq. ICMS"},
                    {"NATUREZA", Txt, 10, "Natureza", false, nullptr, "!9.999;0; "},
                    {"TIPO", Txt, 1, "Tipo"}});
    falhaAoGravar(QCFOP, "Nao foi possível gravar C.F.O.P.", true);

    // Bank accounts, each with its bank's description as BANCO. No update table is set, so this
    // dataset only lists them.
    QContas =
        novo("QContas", u"select C.*, B.DESCRICAO AS BANCO from CONTAS C JOIN BANCOS B ON (B.CODBANCO=C.CODBANCO)"_s);
    definir(QContas, {{"CODCONTA", Int},
                      {"CODEMPRESA", Int},
                      {"CODBANCO", Int},
                      {"TITULAR", Txt, 50},
                      {"NRCONTA", Txt, 10},
                      {"DIGITO", Txt, 5},
                      {"AGENCIA", Txt, 5},
                      {"DIGITOAGENCIA", Txt, 5},
                      {"NOMEAGENCIA", Txt, 50},
                      {"BANCO", Txt, 40}});

    QTipoMovBanco = novo("QTipoMovBanco", u"select * from TIPOMOVBANCO ORDER BY DESCRICAO"_s);
    definir(QTipoMovBanco,
            {{"CODTIPOMOVBANCO", Int}, {"DESCRICAO", Txt, 40}, {"TIPO", Txt, 1}, {"BAIXAAUTOMATICA", Txt, 1}});

    // Opens with no row because of CODCONTA IS NULL, ready for new bank movements to be appended.
    QMovConta = novo("QMovConta", u"select * from MOVCONTA WHERE CODCONTA  IS NULL"_s);
    // The abort handler from novo is removed, so a failed post here gets no handling from this
    // module.
    QMovConta->onPostError = nullptr;
    QMovConta->setUpdateTable(QStringLiteral("MOVCONTA"), QStringLiteral("CODMOVCONTA"));
    QMovConta->setGenerator(QStringLiteral("CODMOVCONTA"), QStringLiteral("GEN_MOVCONTA"));
    definir(QMovConta, {{"CODMOVCONTA", Int},
                        {"CODTIPOMOVBANCO", Int},
                        {"CODCONTA", Int},
                        {"VALOR", Flt},
                        {"DATA", Dat},
                        {"HISTORICO", Txt, 50},
                        {"NRDOCUMENTO", Txt, 20},
                        {"STATUS", Txt, 1},
                        {"CONFERIDO", Txt, 1}});
    // A new bank movement is dated today with CONFERIDO 'N' and STATUS 'A'.
    QMovConta->afterInsert = [](Dataset& d) {
        d.field(QStringLiteral("DATA"))->setValue(QDate::currentDate());
        d.field(QStringLiteral("CONFERIDO"))->setValue(QStringLiteral("N"));
        d.field(QStringLiteral("STATUS"))->setValue(QStringLiteral("A"));
    };

    // Search over the SPPESQDESPREC procedure. FiltrarDespRec rewrites the statement with a filter
    // and an order.
    QLocDESPREC = novo("QLocDESPREC", u"SELECT * FROM SPPESQDESPREC SP"_s);
    definir(QLocDESPREC, {{"CODMOVIMENTO", Int, 0, "Código"},
                          {"DATA", Dat, 0, "Data"},
                          {"NOMEPESSOA", Txt, 70, "Fornecedor"},
                          {"CODPESSOA", Int, 0, "Cod. Forn"},
                          {"VALOR", Flt, 0, "Valor", false, "###,##0.00"},
                          {"TIPO", Txt, 2, "Tipo"},
                          {"CODIGOCONTABIL", Txt, 20, "C. Contabil"},
                          {"CODFUNCIONARIO", Int, 0, "Cód Funcionário"},
                          {"NRDOCUMENTO", Txt, 20, "Nº Documento"},
                          {"PLANODECONTAS", Txt, 40, "Plano de Contas"},
                          {"TIPOPESSOA", Txt, 15, "T. Pess"},
                          {"SITUACAO", Txt, 2, "Sit."}});
}

// --- open payables and payments --------------------------------------------------------------------------------

void TDmMovimento::criarPagamentos() {
    // Open payables from the SPCONTASPAGAR procedure, by due date; FiltrarContasPagar replaces
    // this with the view from visoes.
    QContasPagar = novo("QContasPagar", u"SELECT * FROM SPCONTASPAGAR ORDER BY VENCIMENTO"_s);
    QContasPagar->onPostError = nullptr;
    // Read in batches as the grid shows them: a long list opens at once.
    QContasPagar->setFetchBatch(db::Dataset::ListBatch, QStringLiteral("CODPARCELA"));
    definir(QContasPagar, {{"CODPARCELA", Int, 0, "C. Parcela"},
                           {"VALORPARCELA", Flt, 0, "Vl.Parcela"},
                           {"VENCIMENTO", Dat, 0, "Vencimento"},
                           {"PAGO", Txt, 1},
                           {"NRPARCELA", Int, 0, "Nr.Parc"},
                           {"DOCUMENTO", Txt, 20, "Documento"},
                           {"CODMOVIMENTO", Int, 0, "C. Movimento"},
                           {"CODIGOCONTABIL", Txt, 20},
                           {"DATA", Dat, 0, "Dt. Emissão"},
                           {"TIPO", Txt, 2},
                           {"CODFORNECEDOR", Int, 0, "Cód.Forn."},
                           {"FORNECEDOR", Txt, 70, "Fornecedor"},
                           {"PLANODECONTAS", Txt, 40, "Plano de Contas"},
                           {"TOTALPAGO", Flt, 0, "Vlr. Pago", false, "###,##0.00"},
                           {"RESTANTE", Flt, 0, "Valor", false, "###,##0.00"},
                           {"CODFILIAL", Int},
                           {"FILIAL", Txt, 40, "Filial"},
                           {"NRDOCUMENTOMOV", Txt, 20, "Nr Doc. Mov"}});

    // Payments of the installment QContasPagar stands on, bound through setMaster by CODPARCELA.
    QPagamento = novo("QPagamento", u"select  * from PARCELASPGTO WHERE CODPARCELA=:CODPARCELA"_s);
    QPagamento->setUpdateTable(QStringLiteral("PARCELASPGTO"), QStringLiteral("CODPARCELAPGTO"));
    QPagamento->setGenerator(QStringLiteral("CODPARCELAPGTO"), QStringLiteral("GEN_PARCELASPGTO"));
    QPagamento->setMaster(QContasPagar, {QStringLiteral("CODPARCELA")});
    definir(QPagamento, {{"CODPARCELAPGTO", Int},
                         {"CODPARCELA", Int},
                         {"VALOR", Flt, 0, "Valor"},
                         {"DATA", Dat, 0, "Data", false, nullptr, "!99/99/00;1;_"},
                         {"TIPO", Txt, 1, "Tipo"},
                         {"CODFUNCIONARIO", Int},
                         {"HORA", Hor},
                         {"PGCOMISSAO", Txt, 1},
                         {"CODFILIAL", Int},
                         {"CODIGOCONTABIL", Txt, 20}});
    // A new payment copies the installment code, branch and full installment value from the
    // current payable, or gets empty values when that list is closed or empty. It is stamped with
    // the current time and date and the logged employee, gets TIPO 'D', and takes the accounting
    // code from PLANOPGTOPARCELA in the plan configuration when that row exists.
    QPagamento->afterInsert = [this](Dataset& d) {
        TDmconf* conf = modules_->dmconf;
        const bool temParcela = QContasPagar->active() && !QContasPagar->isEmpty();
        d.field(QStringLiteral("CODPARCELA"))
            ->setValue(temParcela ? QContasPagar->value(QStringLiteral("CODPARCELA")) : QVariant());
        d.field(QStringLiteral("CODFILIAL"))
            ->setValue(temParcela ? QContasPagar->value(QStringLiteral("CODFILIAL")) : QVariant());
        d.field(QStringLiteral("HORA"))->setValue(QTime::currentTime());
        d.field(QStringLiteral("CODFUNCIONARIO"))->setValue(funcionarioLogado(conf));
        d.field(QStringLiteral("DATA"))->setValue(QDate::currentDate());
        d.field(QStringLiteral("VALOR"))
            ->setValue(temParcela ? QContasPagar->value(QStringLiteral("VALORPARCELA")) : QVariant());
        d.field(QStringLiteral("TIPO"))->setValue(QStringLiteral("D"));
        const bool temPlano = conf && conf->QConfPlano->active() && !conf->QConfPlano->isEmpty();
        d.field(QStringLiteral("CODIGOCONTABIL"))
            ->setValue(temPlano ? conf->QConfPlano->value(QStringLiteral("PLANOPGTOPARCELA")) : QVariant());
    };

    // travarParcela replaces the statement before each use. There is no generator because this
    // dataset only edits installments that already exist.
    QQuitaParcela = novo("QQuitaParcela", u"select * from PARCELASCONTAS"_s);
    QQuitaParcela->onPostError = nullptr;
    QQuitaParcela->setUpdateTable(QStringLiteral("PARCELASCONTAS"), QStringLiteral("CODPARCELA"));
    definir(QQuitaParcela, {{"CODPARCELA", Int},
                            {"CODCONTA", Int},
                            {"NRPARCELA", Int, 0, "Nº Parc."},
                            {"VALORPARCELA", Flt, 0, "Valor", true},
                            {"VENCIMENTO", Dat, 0, "Vencimento", true},
                            {"DOCUMENTO", Txt, 20, "Documento"},
                            {"PAGO", Txt, 1}});

    // Sum of the payments already made on one installment. COALESCE turns "no payments" into 0
    // instead of null.
    QPagoTravada = novo("QPagoTravada",
                        u"SELECT COALESCE(SUM(VALOR), 0) AS PAGO FROM PARCELASPGTO WHERE CODPARCELA = :CODPARCELA"_s);

    // Only appended to: opening it reads no row.
    QChParcelas = novo("QChParcelas", u"select * from  CHPARCELAS WHERE CODCHPARCELA IS NULL"_s);
    // Each new row links one cheque to one installment payment, and all three codes are required.
    QChParcelas->setUpdateTable(QStringLiteral("CHPARCELAS"), QStringLiteral("CODCHPARCELA"));
    QChParcelas->setGenerator(QStringLiteral("CODCHPARCELA"), QStringLiteral("GEN_CHPARCELAS"));
    definir(QChParcelas, {{"CODCHPARCELA", Int, 0, nullptr, true},
                          {"CODCHEQUE", Int, 0, nullptr, true},
                          {"CODPARCELAPGTO", Int, 0, nullptr, true}});

    // Cheques used in the payments of one installment. AbrirChequesParcelas swaps this statement
    // for one over a list of installments.
    QViewChParcelas =
        novo("QViewChParcelas",
             u"SELECT  C.* FROM CHPARCELAS CP JOIN CHEQUES  C ON (C.CODCHEQUE = CP.CODCHEQUE) JOIN "
             "PARCELASPGTO  PG ON (PG.CODPARCELAPGTO = CP.CODPARCELAPGTO) WHERE PG.CODPARCELA=:CODPARCELA"_s);
    definir(QViewChParcelas, {{"CODCHEQUE", Int},
                              {"NRCHEQUE", Txt, 10, "Nr Cheque"},
                              {"AGENCIA", Txt, 10, "Agência"},
                              {"CONTA", Txt, 10, "Conta"},
                              {"BANCO", Txt, 5, "banco"},
                              {"VALOR", Flt, 0, "Valor"},
                              {"CPFCNPJ", Txt, 20, "CPF\\CNPJ"},
                              {"VENCIMENTO", Dat, 0, "Vencimento"},
                              {"TIPO", Txt, 1},
                              {"DATAEMISSAO", Dat, 0, "Dt. Emissão"}});

    // Cash-register entries. It opens with no row and LancarCaixaParcela appends to it.
    QCxParcela = novo("QCxParcela", u"select * from CAIXAPARCELAS WHERE CODCXPARCELA IS NULL"_s);
    QCxParcela->onPostError = nullptr;
    QCxParcela->setUpdateTable(QStringLiteral("CAIXAPARCELAS"), QStringLiteral("CODCXPARCELA"));
    QCxParcela->setGenerator(QStringLiteral("CODCXPARCELA"), QStringLiteral("GEN_CAIXAPARCELAS"));
    definir(QCxParcela, {{"CODCXPARCELA", Int},
                         {"DATA", Dat},
                         {"HORA", Hor},
                         {"VALOR", Flt},
                         {"DESCRICAO", Txt, 70},
                         {"TIPOMOV", Txt, 50},
                         {"FORMAPGTO", Txt, 10}});

    // These two datasets only hold procedure text; executar strips the trailing ';' and runs each
    // one as a plain statement with values.
    QDeletePgtoCx = novo("QDeletePgtoCx", u"EXECUTE PROCEDURE DELETEMOVCAIXAPGTOPARCELA(:CODPARCELAPGTO);"_s);
    QDeletePgtoCx->onPostError = nullptr;
    QSpInserePgtoCx = novo("QSpInserePgtoCx", u"EXECUTE PROCEDURE SPCADMOVCAIXAPGTOPARCELA(:CODPARCELAPGTO, :TIPO)"_s);
    QSpInserePgtoCx->onPostError = nullptr;
}

// --- cheques --------------------------------------------------------------------------------------------------

void TDmMovimento::criarCheques() {
    // All cheques, numbered by GEN_CHEQUES.
    QCheques = novo("QCheques", u"select * from CHEQUES"_s);
    QCheques->setUpdateTable(QStringLiteral("CHEQUES"), QStringLiteral("CODCHEQUE"));
    QCheques->setGenerator(QStringLiteral("CODCHEQUE"), QStringLiteral("GEN_CHEQUES"));
    // Every cheque ever written: opened to add one or to find one, so it reads only as far as it needs.
    QCheques->setFetchBatch(db::Dataset::ListBatch, QStringLiteral("CODCHEQUE"));
    definir(QCheques, {{"CODCHEQUE", Int},
                       {"NRCHEQUE", Txt, 10},
                       {"AGENCIA", Txt, 10},
                       {"CONTA", Txt, 10},
                       {"BANCO", Txt, 5},
                       {"VALOR", Flt},
                       {"CPFCNPJ", Txt, 20},
                       {"VENCIMENTO", Dat},
                       {"TIPO", Txt, 1},
                       {"DATAEMISSAO", Dat},
                       {"CODEMPRESA", Int},
                       {"DEPOSITADO", Txt, 1}});
    // A new cheque gets today as its issue date.
    QCheques->afterInsert = [](Dataset& d) { d.field(QStringLiteral("DATAEMISSAO"))->setValue(QDate::currentDate()); };
    falhaAoGravar(QCheques, "Nao foi possível gravar Cheque", false);

    // CLIENTEFORNECEDOR for the current cheque, keyed by the cheque's own code with no generator.
    QChID = novo("QChID", u"select * from  CHINDEPENDENTES WHERE CODCHEQUE=:CODCHEQUE"_s);
    QChID->setUpdateTable(QStringLiteral("CHINDEPENDENTES"), QStringLiteral("CODCHEQUE"));
    QChID->setMaster(QCheques, {QStringLiteral("CODCHEQUE")});
    definir(QChID, {{"CODCHEQUE", Int}, {"CLIENTEFORNECEDOR", Txt, 70}});

    // Receivable cheques from the SPCHEQUESRECEBER procedure. FiltrarChequesReceber adds a filter
    // and grouping.
    QPesquisaCheques = novo("QPesquisaCheques", u"SELECT * FROM SPCHEQUESRECEBER"_s);
    QPesquisaCheques->onPostError = nullptr;
    definir(QPesquisaCheques, {{"AGENCIA", Txt, 10, "Agên."},
                               {"BANCO", Txt, 5, "Banc."},
                               {"CODCHEQUE", Int},
                               {"CONTA", Txt, 10, "Conta"},
                               {"CPFCNPJ", Txt, 20, "CPF\\CNPJ"},
                               {"DATAEMISSAO", Dat, 0, "Dt. Emiss."},
                               {"NRCHEQUE", Txt, 10, "Nr. Cheque"},
                               {"TIPO", Txt, 1},
                               {"VALOR", Flt, 0, "Valor"},
                               {"VENCIMENTO", Dat, 0, "Venc."},
                               {"ALINEA", Txt, 5, "Alin."},
                               {"CODCLIENTE", Int, 0, "Cod Cli"},
                               {"NOME", Txt, 70, "Nome"}});

    QPesquisaChPagar = novo("QPesquisaChPagar", u"SELECT * FROM SPCHEQUESPAGAR"_s);
    QPesquisaChPagar->onPostError = nullptr;
    // Read as it is shown. A cheque of several accounts is grouped into several rows, so a list read again
    // carries on by count rather than by CODCHEQUE.
    QPesquisaChPagar->setFetchBatch(db::Dataset::ListBatch);
    definir(QPesquisaChPagar, {{"CODFORNECEDOR", Int},
                               {"NOME", Txt, 70, "Nome"},
                               {"AGENCIA", Txt, 10, "Agência"},
                               {"BANCO", Txt, 5, "Banco"},
                               {"CODCHEQUE", Int, 0, "Cód Cheque"},
                               {"CONTA", Txt, 10, "Conta"},
                               {"CPFCNPJ", Txt, 20, "CPF\\CNPJ"},
                               {"DATAEMISSAO", Dat, 0, "Dt. Emissão"},
                               {"NRCHEQUE", Txt, 10, "Nr Cheque"},
                               {"TIPO", Txt, 1},
                               {"VALOR", Flt, 0, "Valor"},
                               {"VENCIMENTO", Dat, 0, "Vencimento"},
                               {"ALINEA", Txt, 5, "Alinea"},
                               {"CODIGOCONTABIL", Txt, 20, "Cód.Contabil"},
                               {"PLANODECONTAS", Txt, 40, "Plano de Contas"}});

    // Deposits keyed by the cheque's code and read in batches ordered by it. ConfirmarDeposito
    // appends here for a cheque that was never returned.
    QQuitaCheque = novo("QQuitaCheque", u"select * from CHDEPOSITADOS"_s);
    QQuitaCheque->setUpdateTable(QStringLiteral("CHDEPOSITADOS"), QStringLiteral("CODCHEQUE"));
    QQuitaCheque->setFetchBatch(db::Dataset::ListBatch, QStringLiteral("CODCHEQUE"));
    definir(
        QQuitaCheque,
        {{"CODCHEQUE", Int, 0, nullptr, true}, {"DATADEPOSITO", Dat}, {"OBS", Txt, 70}, {"CODIGOCONTABIL", Txt, 20}});

    // Returns keyed by the cheque's code. DevolverCheque narrows it to one cheque before the
    // dialog edits it.
    QDevolveCheque = novo("QDevolveCheque", u"select * from CHDEVOLVIDOS"_s);
    QDevolveCheque->setUpdateTable(QStringLiteral("CHDEVOLVIDOS"), QStringLiteral("CODCHEQUE"));
    definir(QDevolveCheque, {{"CODCHEQUE", Int, 0, nullptr, true}, {"DATA", Dat}, {"ALINEA", Txt, 5}});
    // A new return is dated today.
    QDevolveCheque->afterInsert = [](Dataset& d) { d.field(QStringLiteral("DATA"))->setValue(QDate::currentDate()); };

    // Returned cheques with their ALINEA. MostrarDevolvidos narrows it by CPF/CNPJ.
    QMostraDevolvidos =
        novo("QMostraDevolvidos", u"SELECT C.AGENCIA, C.BANCO, C.CODCHEQUE, C.CONTA, C.CPFCNPJ, "
                                  "C.DATAEMISSAO, C.NRCHEQUE, C.TIPO, C.VALOR, C.VENCIMENTO, D.ALINEA "
                                  "FROM CHEQUES C JOIN CHDEVOLVIDOS D ON (D.CODCHEQUE = C.CODCHEQUE)"_s);
    QMostraDevolvidos->onPostError = nullptr;
    definir(QMostraDevolvidos, {{"AGENCIA", Txt, 10, "Agência"},
                                {"BANCO", Txt, 5, "Banco"},
                                {"CODCHEQUE", Int},
                                {"CONTA", Txt, 10, "Conta"},
                                {"CPFCNPJ", Txt, 20, "CPF\\CNPJ"},
                                {"DATAEMISSAO", Dat, 0, "Dt. Emissão"},
                                {"NRCHEQUE", Txt, 10, "Nr. Cheque"},
                                {"TIPO", Txt, 1},
                                {"VALOR", Flt, 0, "Valor"},
                                {"VENCIMENTO", Dat, 0, "Vencimento"},
                                {"ALINEA", Txt, 5, "Alinea"}});
}

// --- helpers ----------------------------------------------------------------------------------------------------

bool TDmMovimento::movimentoEmEdicao() const { return QMovimentos->editing(); }

// Takes the dataset's statement text, trims it and drops every trailing ';' (e.g. "EXECUTE
// PROCEDURE X(:A);" loses the ';'). It then runs the text with the values on the dataset's own
// transaction; the dataset itself is not opened.
void TDmMovimento::executar(Dataset* procedimento, const QVariantList& valores) {
    QString sql = procedimento->sqlText().trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    db::executeSql(procedimento->transaction(), sql, valores);
}

// Returns true, after showing texto, when any installment of the current account already has a
// payment row. Returns false with no message when there is no account row or the count is 0. The
// count is made on TsMovimento, so it includes writes of that transaction not yet committed.
bool TDmMovimento::parcelaComPagamento(const QString& texto) {
    const QVariant conta =
        QContasPagarReceber->isEmpty() ? QVariant() : QContasPagarReceber->value(QStringLiteral("CODCONTA"));
    if (conta.isNull())
        return false;
    const auto r = db::executeSql(TsMovimento,
                                  QStringLiteral("SELECT COUNT(*) FROM PARCELASPGTO PG JOIN PARCELASCONTAS P ON "
                                                 "(P.CODPARCELA = PG.CODPARCELA) WHERE P.CODCONTA = :CODCONTA"),
                                  {conta});
    if (r.empty() || r[0].toInt() == 0)
        return false;
    aviso::CaixaInformacao(texto);
    return true;
}

// Deletes each installment of the current account, one at a time from the first, until the list is
// empty. Callers check beforehand that none is paid or has a payment.
void TDmMovimento::apagarParcelas() {
    QParcelasContas->first();
    while (!QParcelasContas->isEmpty())
        QParcelasContas->deleteRecord();
}

// --- filters ----------------------------------------------------------------------------------------------------

void TDmMovimento::FiltrarMovimentos(const QString& filtro) {
    // Leaves the dataset closed on the new statement for the caller to open. filtro is appended
    // after the TIPO condition exactly as given.
    QMovimentos->close();
    QMovimentos->setSql({QStringLiteral("select * from MOVIMENTOSPRODUTOS"),
                         QStringLiteral("WHERE TIPO IN ('DP', 'RE', 'DF')"), filtro});
}

// The filter and the order are appended as given after the procedure's select. The dataset is left
// closed.
void TDmMovimento::FiltrarDespRec(const QString& filtro, const QString& ordem) {
    QLocDESPREC->close();
    QLocDESPREC->setSql({QStringLiteral("SELECT * FROM SPPESQDESPREC SP"), filtro, ordem});
}

// Selects from the source that visoes::ContasPagar builds for this filter, aliased PC, keeping
// only unpaid rows. The same filtro is used both to build that source and in the WHERE clause.
void TDmMovimento::FiltrarContasPagar(const QString& filtro, const QString& ordem) {
    QContasPagar->close();
    QContasPagar->setSql({QStringLiteral("SELECT * FROM ") + visoes::ContasPagar(filtro) + QStringLiteral(" PC"),
                          QStringLiteral("WHERE PC.PAGO ='N'"), filtro, ordem});
}

// Groups on every listed column, so a cheque that the procedure returns several times shows once
// per distinct combination of those columns. The dataset is left closed.
void TDmMovimento::FiltrarChequesPagar(const QString& filtro) {
    QPesquisaChPagar->close();
    QPesquisaChPagar->setSql(
        {QStringLiteral("SELECT * FROM SPCHEQUESPAGAR SP"), QStringLiteral("   WHERE (NOT SP.TIPO IS NULL)"), filtro,
         QStringLiteral("GROUP BY CODFORNECEDOR, NOME, AGENCIA, BANCO, CODCHEQUE,"),
         QStringLiteral(
             "CONTA, CPFCNPJ, DATAEMISSAO, NRCHEQUE, TIPO, VALOR, VENCIMENTO ,ALINEA, CODIGOCONTABIL, PLANODECONTAS"),
         QStringLiteral("ORDER BY SP.VENCIMENTO")});
}

// Same shape as the payable cheques, grouped by customer instead of supplier and without the
// account columns.
void TDmMovimento::FiltrarChequesReceber(const QString& filtro) {
    QPesquisaCheques->close();
    QPesquisaCheques->setSql({QStringLiteral("SELECT * FROM SPCHEQUESRECEBER SP"),
                              QStringLiteral("WHERE (NOT SP.TIPO IS NULL)"), filtro,
                              QStringLiteral("GROUP BY CODCLIENTE, NOME, AGENCIA, BANCO, CODCHEQUE,"),
                              QStringLiteral("CONTA, CPFCNPJ, DATAEMISSAO, NRCHEQUE, TIPO, VALOR, VENCIMENTO ,ALINEA"),
                              QStringLiteral("ORDER BY SP.VENCIMENTO")});
}

// listaParcelas goes inside IN (...) as given; for example, "12,15" lists the cheques used for
// installments 12 and 15. The grouping shows a cheque used in both only once. Unlike the Filtrar*
// methods, this one opens the result.
void TDmMovimento::AbrirChequesParcelas(const QString& listaParcelas) {
    QViewChParcelas->close();
    QViewChParcelas->setSql({QStringLiteral("SELECT C.AGENCIA, C.BANCO, C.CODCHEQUE, C.CONTA, C.CPFCNPJ,"),
                             QStringLiteral("C.DATAEMISSAO, C.NRCHEQUE, C.TIPO, C.VALOR, C.VENCIMENTO"),
                             QStringLiteral(" FROM CHPARCELAS CP"),
                             QStringLiteral(" JOIN CHEQUES  C ON (C.CODCHEQUE = CP.CODCHEQUE)"),
                             QStringLiteral(" JOIN PARCELASPGTO  PG ON (PG.CODPARCELAPGTO = CP.CODPARCELAPGTO)"),
                             QStringLiteral(" WHERE PG.CODPARCELA IN (") + listaParcelas + QLatin1Char(')'),
                             QStringLiteral("GROUP BY C.AGENCIA, C.BANCO, C.CODCHEQUE, C.CONTA, C.CPFCNPJ,"),
                             QStringLiteral("C.DATAEMISSAO, C.NRCHEQUE, C.TIPO, C.VALOR, C.VENCIMENTO")});
    QViewChParcelas->open();
}

// --- installments -----------------------------------------------------------------------------------------------

// The movement, its data and its total written, and the movement in edit again.
void TDmMovimento::gravarTotalDoMovimento() {
    // Posts the movement so TOTALMOV can read it and puts it back in edit. QDadosMov gets the same
    // treatment when it is editing. The totals are then reopened, TOTALGERAL rounded to four
    // places goes into VALORTOTAL (0 when there are no totals), and the movement is posted again
    // and left in edit.
    Dataset* mov = QMovimentos;
    Gravar(mov);
    mov->editOrAppend();
    if (QDadosMov->editing()) {
        Gravar(QDadosMov);
        QDadosMov->editOrAppend();
    }
    QTotalMov->reopen();
    mov->field(QStringLiteral("VALORTOTAL"))
        ->setValue(QTotalMov->isEmpty() ? 0.0 : dinheiro(QTotalMov->field(QStringLiteral("TOTALGERAL"))->asFloat()));
    Gravar(mov);
    mov->editOrAppend();
}

// For CO and DP movements, installments need the Compra access to Parcelas and a supplier row.
// Every other type passes with no check.
bool TDmMovimento::podeGerarParaFornecedor() {
    const QString tipo = QMovimentos->field(QStringLiteral("TIPO"))->asString();
    if (tipo == QLatin1String("CO") || tipo == QLatin1String("DP")) {
        if (!modules_->dmAuxiliar->VerificaAcesso(QStringLiteral("Compra"), QStringLiteral("Parcelas"), true))
            return false;
        QFornMov->open();
        if (QFornMov->isEmpty()) {
            aviso::Mensagem(QStringLiteral("Para Gerar parcelas é necessário escolher o fornecedor!"));
            return false;
        }
    }
    return true;
}

// Fills acrescimo with the plan's surcharge percent and appends the plan's day offsets to dias. It
// first looks in the plan list, which moves that list to the plan; if the plan is not found it
// reads both values directly on TsCadSimples. acrescimo is reset, but dias is only appended to, so
// the caller passes it empty.
void TDmMovimento::lerDiasDoPlano(const QVariant& plano, double& acrescimo, std::vector<int>& dias) {
    TDm* dm = modules_->dm;
    // The plan's days, from the plan list standing on the account's plan.
    Dataset* planos = dm->QPlanosPgto;
    planos->open();
    acrescimo = 0;
    // When found, the days come from dm->QDias, reopened with this plan as its parameter and read
    // from first to last.
    if (planos->locate(QStringLiteral("CODPLANOPGTO"), plano)) {
        acrescimo = planos->field(QStringLiteral("ACRESCIMO"))->asFloat();
        dm->QDias->close();
        dm->QDias->paramByName(QStringLiteral("CODPLANOPGTO")).setValue(plano);
        dm->QDias->open();
        for (dm->QDias->first(); !dm->QDias->eof(); dm->QDias->next())
            dias.push_back(dm->QDias->field(QStringLiteral("DIAS"))->asInteger());
    } else {
        // The screen filtered the plan away (an inactive plan): read it as it is.
        const auto p = db::executeSql(
            dm->TsCadSimples, QStringLiteral("SELECT ACRESCIMO FROM PLANOSPAGAMENTO WHERE CODPLANOPGTO = :P"), {plano});
        acrescimo = p.empty() ? 0.0 : p[0].toDouble();
        for (const auto& r :
             db::selectSql(dm->TsCadSimples, QStringLiteral("SELECT DIAS FROM DIAS WHERE CODPLANOPGTO = :P"), {plano}))
            dias.push_back(r[0].toInt());
    }
}

// Returns false, with a message, when any installment is already marked paid or any has a payment
// row. The scan leaves QParcelasContas past its last row.
bool TDmMovimento::parcelasSemPagamento() {
    QParcelasContas->open();
    for (QParcelasContas->first(); !QParcelasContas->eof(); QParcelasContas->next()) {
        if (QParcelasContas->field(QStringLiteral("PAGO"))->asString() == QLatin1String("S")) {
            aviso::CaixaInformacao(QStringLiteral("Já tem Parcela paga, não pode ser gerado outras parcelas!"));
            return false;
        }
    }
    return !parcelaComPagamento(
        QStringLiteral("Já tem Parcela com pagamento lançado, não pode ser gerado outras parcelas! "
                       "Estorne os pagamentos antes."));
}

// Appends and posts one installment. afterInsert marks it unpaid, and beforeInsert needs the
// movement in edit.
void TDmMovimento::novaParcela(int nr, double valor, const QDate& vencimento) {
    QParcelasContas->append();
    QParcelasContas->field(QStringLiteral("NRPARCELA"))->setValue(nr);
    QParcelasContas->field(QStringLiteral("VALORPARCELA"))->setValue(valor);
    QParcelasContas->field(QStringLiteral("VENCIMENTO"))->setValue(vencimento);
    Gravar(QParcelasContas);
}

// Replaces the account's installments with ones built from its payment plan, only while the
// movement is in edit. The totals are saved first and the supplier check runs. A new account row
// is posted so that installments have a CODCONTA. Nothing happens when the total is below 0.01 or
// there is no plan, and nothing is deleted when any installment is paid or has a payment.
void TDmMovimento::GerarParcelas() {
    Dataset* mov = QMovimentos;
    if (!mov->editing())
        return;
    gravarTotalDoMovimento();
    if (!podeGerarParaFornecedor())
        return;
    QContasPagarReceber->open();
    // An account row still being inserted is posted now, so that its generated CODCONTA exists
    // before installments refer to it.
    if (QContasPagarReceber->state() == db::DatasetState::Insert) {
        Gravar(QContasPagarReceber);
        QContasPagarReceber->editOrAppend();
    }
    const double valorTotal = mov->field(QStringLiteral("VALORTOTAL"))->asFloat();
    const QVariant plano =
        QContasPagarReceber->isEmpty() ? QVariant() : QContasPagarReceber->value(QStringLiteral("CODPLANOPGTO"));
    if (valorTotal < 0.01 || plano.isNull())
        return;

    double acrescimo = 0;
    std::vector<int> dias;
    lerDiasDoPlano(plano, acrescimo, dias);
    if (!parcelasSemPagamento())
        return;
    apagarParcelas();

    QDinheiro->open();
    // Only the cash row the dataset stands on after opening counts as the down payment; what is
    // left is the total minus that row.
    const double dinheiroEntrada = QDinheiro->isEmpty() ? 0.0 : QDinheiro->field(QStringLiteral("VALOR"))->asFloat();
    const double restante = valorTotal - dinheiroEntrada;
    const QDate data = mov->field(QStringLiteral("DATA"))->asDate();
    const QString negativo = QStringLiteral("Não é possivel gerar parcelas com valor negativo!");

    // Amounts are compared in ten-thousandths, so under 100 means under 0.01; for example, 0.004
    // left gives 40 and is refused. With no days, one installment of what is left falls due on the
    // movement's date.
    if (dias.empty()) {
        // A single installment of what is left; nothing, or less than nothing, is no installment.
        if (Arredondar(0, restante * 10000) < 100) {
            aviso::CaixaInformacao(negativo);
            return;
        }
        novaParcela(1, dinheiro(restante), data);
        return;
    }
    // With days, the plan's percent is added to what is left, the result is converted to
    // ten-thousandths, and it is split evenly, each share rounded. For example, 100 left with 10%
    // gives 1,100,000, and three days give 366,667 each, that is 36.6667 per installment, 110.0001
    // in all.
    const double total = Arredondar(0, (acrescimo * restante / 100 + restante) * 10000);
    if (total < 100) {
        aviso::CaixaInformacao(negativo);
        return;
    }
    const double parcela = Arredondar(0, total / double(dias.size()));
    // Installments are numbered from 1, and each falls due on the movement's DATA plus its own day
    // offset.
    for (size_t k = 0; k < dias.size(); ++k)
        novaParcela(int(k) + 1, parcela / 10000, data.addDays(dias[k]));
    // Totals are read again so that PARCELAS includes the new installments.
    QTotalMov->reopen();
}

// Returns an empty string when the installments match what is expected; otherwise it returns a
// message with the figures. Expected = valorTotal minus cash and cheques, plus the plan's percent
// only when there are installments. For example, total 300, cash 100, no cheques and a 10% plan
// give 220 expected, so installments of 200 report a difference of -20.
QString TDmMovimento::DivergenciaDosPagamentos(double valorTotal) {
    QTotalMov->reopen();
    const auto total = [this](const char* c) {
        return QTotalMov->isEmpty() ? 0.0 : QTotalMov->field(QString::fromLatin1(c))->asFloat();
    };
    const double parcelas = total("PARCELAS");
    const double dinheiro = total("DINHEIRO");
    const double cheques = total("CHEQUE");
    double acrescimo = 0;
    if (QContasPagarReceber->active() && !QContasPagarReceber->isEmpty()) {
        const QVariant plano = QContasPagarReceber->value(QStringLiteral("CODPLANOPGTO"));
        if (!plano.isNull()) {
            const auto r = db::executeSql(
                TsMovimento, QStringLiteral("SELECT ACRESCIMO FROM PLANOSPAGAMENTO WHERE CODPLANOPGTO = ?"), {plano});
            acrescimo = r.empty() ? 0.0 : r[0].toDouble();
        }
    }
    const double restante = valorTotal - dinheiro - cheques;
    // The surcharge goes on what is paid in installments, as generating them does.
    const double esperado = parcelas > 0 ? restante * (1 + acrescimo / 100) : restante;
    const double diferenca = Arredondar(2, parcelas - esperado);
    // After rounding to two places, a difference under one cent counts as none.
    if (std::fabs(diferenca) < 0.01)
        return {};
    const auto v = [](double d) { return db::formatFloat(QStringLiteral("#,##0.00"), Arredondar(2, d)); };
    return QStringLiteral("As parcelas somam %1, mas deveriam somar %2 (valor %3, menos dinheiro %4 e cheques %5%6). "
                          "Diferença: %7.")
        .arg(v(parcelas), v(esperado), v(valorTotal), v(dinheiro), v(cheques),
             acrescimo > 0
                 ? QStringLiteral(", com acréscimo de %1%").arg(db::formatFloat(QStringLiteral("0.##"), acrescimo))
                 : QString(),
             v(diferenca));
}

// Refuses for the same reasons as generating, then asks the user before deleting every installment
// of the account.
void TDmMovimento::LimparParcelas() {
    QParcelasContas->open();
    for (QParcelasContas->first(); !QParcelasContas->eof(); QParcelasContas->next()) {
        if (QParcelasContas->field(QStringLiteral("PAGO"))->asString() == QLatin1String("S")) {
            aviso::CaixaInformacao(QStringLiteral("Já tem Parcela paga, não pode ser excluido nenhuma parcela!"));
            return;
        }
    }
    if (parcelaComPagamento(
            QStringLiteral("Já tem Parcela com pagamento lançado, não pode ser excluido nenhuma parcela! "
                           "Estorne os pagamentos antes.")))
        return;
    if (!aviso::MensagemSimNao(QStringLiteral("Limpar Parcelas?")))
        return;
    apagarParcelas();
}

// --- paying -----------------------------------------------------------------------------------------------------

bool TDmMovimento::QuitarParcela(const QString& codParcela) {
    // Locks and checks the installment, then marks it paid. On false, travarParcela has already
    // shown the reason.
    if (!travarParcela(codParcela))
        return false;
    quitarTravada();
    return true;
}

// Closed first because the statement is replaced for each installment. Any PAGO other than 'N' is
// refused: 'S' is reported as settled at another workstation, and any other value as changed at
// another workstation.
bool TDmMovimento::travarParcela(const QString& codParcela) {
    QQuitaParcela->close();
    // The row is locked as it is read: another workstation settling or paying it now fails at once, and one
    // that settled it already shows here as settled.
    QQuitaParcela->setSql({QStringLiteral("select * from PARCELASCONTAS"),
                           QStringLiteral("WHERE CODPARCELA =") + sqltexto::Aspas(codParcela),
                           QStringLiteral("WITH LOCK")});
    QQuitaParcela->open();
    if (QQuitaParcela->isEmpty()) {
        aviso::Mensagem(QStringLiteral("Parcela não encontrada!"));
        return false;
    }
    const QString pago = QQuitaParcela->field(QStringLiteral("PAGO"))->asString();
    if (pago != QLatin1String("N")) {
        const QDate venc = QQuitaParcela->field(QStringLiteral("VENCIMENTO"))->asDate();
        aviso::CaixaErro(QStringLiteral("A parcela %1 (código %2, vencimento %3) %4. "
                                        "Nada foi gravado para ela; a lista será atualizada.")
                             .arg(QQuitaParcela->field(QStringLiteral("NRPARCELA"))->asString(), codParcela,
                                  venc.toString(QStringLiteral("dd/MM/yyyy")),
                                  pago == QLatin1String("S")
                                      ? QStringLiteral("já foi quitada em outra estação")
                                      : QStringLiteral("não está mais em aberto: foi alterada em outra estação")));
        return false;
    }
    return true;
}

// Payments already recorded on the installment QQuitaParcela holds, read fresh and closed again.
// Returns 0 when no row comes back.
double TDmMovimento::pagoTravada() {
    QPagoTravada->close();
    QPagoTravada->paramByName(QStringLiteral("CODPARCELA"))
        .setValue(QQuitaParcela->value(QStringLiteral("CODPARCELA")));
    QPagoTravada->open();
    const double pago = QPagoTravada->isEmpty() ? 0.0 : QPagoTravada->fields().front()->asFloat();
    QPagoTravada->close();
    return pago;
}

// Edits the row travarParcela locked and posts PAGO 'S' within TsMovimento, so the change is kept
// only when that transaction commits.
void TDmMovimento::quitarTravada() {
    QQuitaParcela->edit();
    QQuitaParcela->field(QStringLiteral("PAGO"))->setValue(QStringLiteral("S"));
    QQuitaParcela->post();
}

// Appends one cash entry with the current date and time and the value rounded to four places;
// tipoMov and formaPgto are stored as given.
void TDmMovimento::LancarCaixaParcela(const QString& descricao, const QString& tipoMov, double valor,
                                      const QString& formaPgto) {
    QCxParcela->open();
    QCxParcela->append();
    QCxParcela->field(QStringLiteral("DESCRICAO"))->setValue(descricao);
    QCxParcela->field(QStringLiteral("DATA"))->setValue(QDate::currentDate());
    QCxParcela->field(QStringLiteral("HORA"))->setValue(QTime::currentTime());
    QCxParcela->field(QStringLiteral("VALOR"))->setValue(dinheiro(valor));
    QCxParcela->field(QStringLiteral("TIPOMOV"))->setValue(tipoMov);
    QCxParcela->field(QStringLiteral("FORMAPGTO"))->setValue(formaPgto);
    QCxParcela->post();
}

// Runs the delete procedure and then the insert procedure for the same payment code, in that
// order, passing 'PP' as the insert's TIPO.
void TDmMovimento::GerarMovCaixaPgto(int codParcelaPgto) {
    QDeletePgtoCx->close();
    executar(QDeletePgtoCx, {codParcelaPgto});
    QSpInserePgtoCx->close();
    executar(QSpInserePgtoCx, {codParcelaPgto, QStringLiteral("PP")});
}

// The return row is read WITH LOCK, so it stays locked for the rest of TsMovimento's transaction.
// When there was no earlier deposit, the history row gets null deposit values. The new deposit
// date and note replace the old ones, and CODIGOCONTABIL is cleared. A cheque never returned only
// gets a deposit row appended through QQuitaCheque.
void TDmMovimento::ConfirmarDeposito(int codCheque, const QString& obs, const QDate& dataDeposito) {
    // A cheque that came back is presented again: its deposit and return become an earlier presentation
    // (CHAPRESENTACOES) and the new deposit takes their place, so it shows as deposited and no longer returned.
    const auto devolucao = db::selectSql(
        TsMovimento, QStringLiteral("SELECT DATA, ALINEA FROM CHDEVOLVIDOS WHERE CODCHEQUE = :C WITH LOCK"),
        {codCheque});
    if (!devolucao.empty()) {
        const auto deposito = db::selectSql(
            TsMovimento,
            QStringLiteral("SELECT DATADEPOSITO, OBS, CODIGOCONTABIL FROM CHDEPOSITADOS WHERE CODCHEQUE = :C"),
            {codCheque});
        // Column i of the earlier deposit, or an empty value when the cheque had no deposit row.
        const auto anterior = [&deposito](int i) { return deposito.empty() ? QVariant() : deposito[0].at(i); };
        db::executeSql(TsMovimento,
                       QStringLiteral("INSERT INTO CHAPRESENTACOES (CODCHAPRESENTACAO, CODCHEQUE, DATADEPOSITO, OBS, "
                                      "CODIGOCONTABIL, DATADEVOLUCAO, ALINEA) VALUES (GEN_ID(GEN_CHAPRESENTACOES, 1), "
                                      ":C, :D, :O, :P, :DV, :A)"),
                       {codCheque, anterior(0), anterior(1), anterior(2), devolucao[0].at(0), devolucao[0].at(1)});
        db::executeSql(TsMovimento, QStringLiteral("DELETE FROM CHDEVOLVIDOS WHERE CODCHEQUE = :C"), {codCheque});
        if (deposito.empty())
            db::executeSql(
                TsMovimento,
                QStringLiteral("INSERT INTO CHDEPOSITADOS (CODCHEQUE, DATADEPOSITO, OBS) VALUES (:C, :D, :O)"),
                {codCheque, dataDeposito, obs});
        else
            db::executeSql(TsMovimento,
                           QStringLiteral("UPDATE CHDEPOSITADOS SET DATADEPOSITO = :D, OBS = :O, CODIGOCONTABIL = NULL "
                                          "WHERE CODCHEQUE = :C"),
                           {dataDeposito, obs, codCheque});
        // Written by statement: the deposits list reads them again when next opened.
        if (QQuitaCheque->active() && !QQuitaCheque->editing())
            QQuitaCheque->close();
        return;
    }
    QQuitaCheque->open();
    QQuitaCheque->append();
    QQuitaCheque->field(QStringLiteral("CODCHEQUE"))->setValue(codCheque);
    QQuitaCheque->field(QStringLiteral("DATADEPOSITO"))->setValue(dataDeposito);
    QQuitaCheque->field(QStringLiteral("OBS"))->setValue(obs);
    QQuitaCheque->post();
}

// Narrows the returns to this cheque, then starts a new return row or edits the existing one. Rows
// still in edit after the dialog are cancelled. The result is true only when the dialog returns 1;
// with no dialog handler the row is cancelled and the result is false.
bool TDmMovimento::DevolverCheque(int codCheque) {
    QDevolveCheque->close();
    QDevolveCheque->setSql(
        {QStringLiteral("select * from CHDEVOLVIDOS"), QStringLiteral("WHERE CODCHEQUE='%1'").arg(codCheque)});
    QDevolveCheque->open();
    if (QDevolveCheque->isEmpty()) {
        QDevolveCheque->append();
        QDevolveCheque->field(QStringLiteral("CODCHEQUE"))->setValue(codCheque);
    } else {
        QDevolveCheque->edit();
    }
    // The dialog posts or cancels.
    const int resultado = interacao().abrirDialogo ? interacao().abrirDialogo(dialogoDevolveCheque(), this) : 0;
    if (QDevolveCheque->editing())
        QDevolveCheque->cancel();
    return resultado == 1;
}

// Lists the returned cheques for one CPF/CNPJ, quoted through sqltexto::Aspas, and opens the
// dialog only when at least one is found and a handler is set.
void TDmMovimento::MostrarDevolvidos(const QString& cpfCnpj) {
    QMostraDevolvidos->close();
    QMostraDevolvidos->setSql({QStringLiteral("SELECT C.AGENCIA, C.BANCO, C.CODCHEQUE, C.CONTA, C.CPFCNPJ,"),
                               QStringLiteral(" C.DATAEMISSAO, C.NRCHEQUE, C.TIPO, C.VALOR, C.VENCIMENTO,"),
                               QStringLiteral(" D.ALINEA"), QStringLiteral("  FROM CHEQUES  C"),
                               QStringLiteral("   JOIN CHDEVOLVIDOS  D ON (D.CODCHEQUE = C.CODCHEQUE)"),
                               QStringLiteral("   where C.CPFCNPJ=") + sqltexto::Aspas(cpfCnpj)});
    QMostraDevolvidos->open();
    if (!QMostraDevolvidos->isEmpty() && interacao().abrirDialogo)
        interacao().abrirDialogo(dialogoDevolvidos(), this);
}
