/*
 * Builds, at construction, the datasets this module exposes: report models and their SQL
 * definitions, receipts, the paid-installments list with the chain used to correct or reverse one
 * payment, discount saving, holidays, the duplicate test and the access check. The constructor
 * reads modules->dm's Database, Transaction and TsCadSimples, so the main module must exist first.
 * In the correction chain QAlterarPagamentoParcela is master of QAlteraParcela and QLinkParcela,
 * and QLinkParcela is master of QDescontoParcela. The public methods close a dataset, rewrite its
 * SQL or set its parameters, and reopen it. New receipts and discounts are filled in their
 * afterInsert hooks from dmconf's company, configuration and logged-user rows.
 */
#include "data/tdmauxiliar.h"

#include "data/interacao.h"
#include "data/sqltexto.h"
#include "data/visoes.h"
#include "data/tdm.h"
#include "data/tdmconf.h"
#include "platform/db/queries.h"

using db::Dataset;

namespace {

// Edit mask given to the DATA fields of QRecibo and QAlterarPagamentoParcela.
const QString kMascaraData = QStringLiteral("!99/99/9999;1;_");
// Display format given to the money columns: the receipt's VALOR, and VALORPARCELA and TOTALPAGO
// of the paid list.
const QString kDinheiro = QStringLiteral("###,##0.00");

// Always sets the display label, but sets the format only when one is passed. It returns the field
// so callers can chain required or editMask on the same line.
db::Field* rotulo(Dataset* d, const char* coluna, const QString& label, const QString& formato = {}) {
    db::Field* f = d->field(QString::fromLatin1(coluna));
    f->displayLabel = label;
    if (!formato.isEmpty())
        f->displayFormat = formato;
    return f;
}

// Marks each listed column as required.
void obrigatorio(Dataset* d, std::initializer_list<const char*> colunas) {
    for (const char* c : colunas)
        d->field(QString::fromLatin1(c))->required = true;
}

// Turns Latin-1 column names into the QStringList that setUpdateTable takes.
QStringList colunas(std::initializer_list<const char*> nomes) {
    QStringList l;
    for (const char* n : nomes)
        l << QString::fromLatin1(n);
    return l;
}

} // namespace

// The module is a child of modules, so Qt deletes it with them. TsAuxiliar opens on the same
// Database with the main Transaction's parameters. QVerificaAcesso calls a stored procedure whose
// three parameters VerificaAcesso fills on each call.
TDmAuxiliar::TDmAuxiliar(DataModules* modules) : QObject(modules), modules_(modules) {
    setObjectName(QStringLiteral("DmAuxiliar"));
    TsAuxiliar = new db::Transaction(modules->dm->Database, QStringLiteral("TsAuxiliar"),
                                     modules->dm->Transaction->params(), this);
    QVerificaAcesso = new db::Dataset(modules->dm->Transaction, QStringLiteral("QVerificaAcesso"), this);
    QVerificaAcesso->setSql(QStringLiteral("SELECT * FROM SPVERIFICAACESSO (:USUARIO, :TABELA, :ACAO)"));
    criarRelatorios();
    criarRecibos();
    criarContasPagas();
    criarDescontos();
    criarConsultas();
}

// No post-error handler: errors propagate to the screen, which shows them; the row stays in edit.
Dataset* TDmAuxiliar::novo(const char* nome, const QString& sql, db::Transaction* tr) {
    // A null tr means the main Transaction. Each dataset is a child of this module and is deleted
    // with it.
    auto* d = new Dataset(tr ? tr : modules_->dm->Transaction, QString::fromLatin1(nome), this);
    d->setSql(sql);
    return d;
}

// Report models and their definitions live in the register transaction, not the main one.
void TDmAuxiliar::criarRelatorios() {
    db::Transaction* registros = modules_->dm->TsCadSimples;
    // This SQL lists every model. AbrirRelatorios replaces it with one filtered by TIPO before
    // opening.
    QRelatorios = novo("QRelatorios", QStringLiteral("select * from RELATORIOS"), registros);
    QRelatorios->setUpdateTable(QStringLiteral("RELATORIOS"), QStringLiteral("CODRELATORIO"),
                                colunas({"CODRELATORIO", "NOME", "TIPO"}));
    // New rows get CODRELATORIO from the generator, which satisfies the required key marked next.
    QRelatorios->setGenerator(QStringLiteral("CODRELATORIO"), QStringLiteral("GEN_RELATORIOS"));
    obrigatorio(QRelatorios, {"CODRELATORIO"});
    rotulo(QRelatorios, "NOME", QStringLiteral("Nome"));

    QSqlRelatorios = novo("QSqlRelatorios",
                          QStringLiteral("select * from SQLRELATORIOS WHERE CODRELATORIO=:CODRELATORIO"), registros);
    QSqlRelatorios->setUpdateTable(QStringLiteral("SQLRELATORIOS"), QStringLiteral("CODSQLRELATORIO"),
                                   colunas({"CODSQLRELATORIO", "CODRELATORIO", "SQL", "NOMEQUERY", "ORDEM",
                                            "USERNAMEQUERY", "AGRUPAR", "DATASOURCE"}));
    QSqlRelatorios->setGenerator(QStringLiteral("CODSQLRELATORIO"), QStringLiteral("GEN_SQLRELATORIOS"));
    // The new definition's CODRELATORIO comes from the current model through the link.
    QSqlRelatorios->setMaster(QRelatorios, {QStringLiteral("CODRELATORIO")});
    obrigatorio(QSqlRelatorios, {"CODSQLRELATORIO"});
    rotulo(QSqlRelatorios, "NOMEQUERY", QStringLiteral("Nome"));
    rotulo(QSqlRelatorios, "ORDEM", QStringLiteral("Ordem"));
    rotulo(QSqlRelatorios, "USERNAMEQUERY", QStringLiteral("Tabela"));
    rotulo(QSqlRelatorios, "AGRUPAR", QStringLiteral("Agrupar Por"));
    rotulo(QSqlRelatorios, "DATASOURCE", QStringLiteral("Busca"));
}

// The SQL only picks rows with no CODRECIBO. Opening it therefore serves to insert a new receipt,
// whose key comes from GEN_RECIBO.
void TDmAuxiliar::criarRecibos() {
    QRecibo = novo("QRecibo", QStringLiteral("select * from RECIBO WHERE CODRECIBO IS NULL"));
    QRecibo->setUpdateTable(QStringLiteral("RECIBO"), QStringLiteral("CODRECIBO"),
                            colunas({"CODRECIBO", "NR", "BENEFICIADO", "ENDERECO", "ESTENSO", "REFERENTE", "EMITENTE",
                                     "ENDEMITENTE", "DATA", "DOCEMITENTE", "VALOR"}));
    QRecibo->setGenerator(QStringLiteral("CODRECIBO"), QStringLiteral("GEN_RECIBO"));
    obrigatorio(QRecibo, {"CODRECIBO"});
    rotulo(QRecibo, "BENEFICIADO", QStringLiteral("Recebi(emos) de"));
    rotulo(QRecibo, "ENDERECO", QStringLiteral("Endereço"));
    rotulo(QRecibo, "ESTENSO", QStringLiteral("A Importancia de"));
    rotulo(QRecibo, "REFERENTE", QStringLiteral("Referente A"));
    rotulo(QRecibo, "EMITENTE", QStringLiteral("Nome do Emitente"));
    rotulo(QRecibo, "ENDEMITENTE", QStringLiteral("Endereco"));
    rotulo(QRecibo, "DATA", QStringLiteral("Data"))->editMask = kMascaraData;
    rotulo(QRecibo, "DOCEMITENTE", QStringLiteral("CPF\\CNPJ\\RG"));
    rotulo(QRecibo, "VALOR", QStringLiteral("Valor"), kDinheiro);
    // Each inserted receipt is filled at once with today's date and the company's data (see
    // preencherRecibo).
    QRecibo->afterInsert = [this](Dataset& d) { preencherRecibo(d); };

    // Distinct beneficiaries of past receipts, in alphabetical order.
    QBusCaRecibo =
        novo("QBusCaRecibo", QStringLiteral("SELECT DISTINCT(R.BENEFICIADO) FROM RECIBO R ORDER BY BENEFICIADO"));

    // Follows QBusCaRecibo: its BENEFICIADO parameter comes from the beneficiary selected there,
    // so it lists that name's stored receipts.
    QBuscaEndRecibo = novo("QBuscaEndRecibo", QStringLiteral("select * from RECIBO WHERE BENEFICIADO=:BENEFICIADO"));
    QBuscaEndRecibo->setMaster(QBusCaRecibo, {QStringLiteral("BENEFICIADO")});
    rotulo(QBuscaEndRecibo, "BENEFICIADO", QStringLiteral("Recebi(emos) de"));
    rotulo(QBuscaEndRecibo, "ENDERECO", QStringLiteral("Endereço"));
    rotulo(QBuscaEndRecibo, "ESTENSO", QStringLiteral("A Importancia de"));
    rotulo(QBuscaEndRecibo, "REFERENTE", QStringLiteral("Referente A"));
    rotulo(QBuscaEndRecibo, "EMITENTE", QStringLiteral("Nome do Emitente"));
    rotulo(QBuscaEndRecibo, "ENDEMITENTE", QStringLiteral("Endereco"));
    // Unlike QRecibo, DATA has no edit mask here and VALOR no money format.
    rotulo(QBuscaEndRecibo, "DATA", QStringLiteral("Data"));
    rotulo(QBuscaEndRecibo, "DOCEMITENTE", QStringLiteral("CPF\\CNPJ\\RG"));
    rotulo(QBuscaEndRecibo, "VALOR", QStringLiteral("Valor"));
}

void TDmAuxiliar::criarContasPagas() {
    // Reads the VWCONTASPAGAS view. FiltrarContasPagas later replaces this SQL, head line
    // included.
    QContasPagas = novo("QContasPagas", QStringLiteral("SELECT * FROM VWCONTASPAGAS"));
    // A year of payments opens at once: read in batches as the grid shows them.
    QContasPagas->setFetchBatch(db::Dataset::ListBatch, QStringLiteral("CODPARCELAPGTO"));
    // CODFORNECEDOR is required even though this list has no update table.
    rotulo(QContasPagas, "CODFORNECEDOR", QStringLiteral("Cód Forn."))->required = true;
    rotulo(QContasPagas, "DATA", QStringLiteral("Dt. Pgto."));
    rotulo(QContasPagas, "NRPARCELA", QStringLiteral("Nr. Parc."));
    rotulo(QContasPagas, "VALORPARCELA", QStringLiteral("Vlr. Parcela"), kDinheiro);
    rotulo(QContasPagas, "VENCIMENTO", QStringLiteral("Vencimento"));
    rotulo(QContasPagas, "CODMOVIMENTO", QStringLiteral("Cód.Mov"));
    rotulo(QContasPagas, "FORNECEDOR", QStringLiteral("Fornecedor"));
    rotulo(QContasPagas, "DATAPGTO", QStringLiteral("Dt.pgto"));
    rotulo(QContasPagas, "TOTALPAGO", QStringLiteral("Valor Pago"), kDinheiro);
    rotulo(QContasPagas, "CODPARCELA", QStringLiteral("Cód.Parcela"));

    // Opened by AbrirPagamento with one payment's key. It is the master of the rest of the
    // correction chain.
    QAlterarPagamentoParcela = novo("QAlterarPagamentoParcela",
                                    QStringLiteral("select * from PARCELASPGTO where CODPARCELAPGTO=:CODPARCELAPGTO"));
    // Only these five columns are written: the rest of the payment row stays as the payment screens left it.
    QAlterarPagamentoParcela->setUpdateTable(QStringLiteral("PARCELASPGTO"), QStringLiteral("CODPARCELAPGTO"),
                                             colunas({"CODPARCELAPGTO", "CODPARCELA", "VALOR", "DATA", "TIPO"}));
    obrigatorio(QAlterarPagamentoParcela, {"CODPARCELAPGTO"});
    QAlterarPagamentoParcela->field(QStringLiteral("DATA"))->editMask = kMascaraData;

    // Not opened by AbrirPagamento. ParcelaDoPagamentoQuitada and EstornarPagamento open it, and
    // it then takes CODPARCELA from the current payment row.
    QAlteraParcela =
        novo("QAlteraParcela", QStringLiteral("select * from PARCELASCONTAS WHERE CODPARCELA=:CODPARCELA"));
    QAlteraParcela->setUpdateTable(
        QStringLiteral("PARCELASCONTAS"), QStringLiteral("CODPARCELA"),
        colunas({"CODPARCELA", "CODCONTA", "NRPARCELA", "VALORPARCELA", "VENCIMENTO", "DOCUMENTO", "PAGO"}));
    QAlteraParcela->setMaster(QAlterarPagamentoParcela, {QStringLiteral("CODPARCELA")});
    obrigatorio(QAlteraParcela, {"CODPARCELA"});

    // The payment's links to discounts, keyed by the current payment's CODPARCELAPGTO.
    QLinkParcela =
        novo("QLinkParcela", QStringLiteral("select * from LINKDESCONTOPARCELEA WHERE CODPARCELAPGTO=:CODPARCELAPGTO"));
    QLinkParcela->setUpdateTable(QStringLiteral("LINKDESCONTOPARCELEA"), QStringLiteral("CODLINKDESCONTOPARCELA"),
                                 colunas({"CODLINKDESCONTOPARCELA", "CODPARCELAPGTO", "CODDESCONTOPARCELA"}));
    QLinkParcela->setMaster(QAlterarPagamentoParcela, {QStringLiteral("CODPARCELAPGTO")});
    obrigatorio(QLinkParcela, {"CODLINKDESCONTOPARCELA", "CODPARCELAPGTO", "CODDESCONTOPARCELA"});

    // Takes CODDESCONTOPARCELA from the current link row. With several links, only the discount of
    // the link under the cursor shows.
    QDescontoParcela =
        novo("QDescontoParcela",
             QStringLiteral("select * from DESCONTOPARCELA WHERE CODDESCONTOPARCELA=:CODDESCONTOPARCELA"));
    QDescontoParcela->setUpdateTable(QStringLiteral("DESCONTOPARCELA"), QStringLiteral("CODDESCONTOPARCELA"),
                                     colunas({"CODDESCONTOPARCELA", "CODFILIAL", "CODFUNCIONARIO", "DATA", "VALOR"}));
    QDescontoParcela->setMaster(QLinkParcela, {QStringLiteral("CODDESCONTOPARCELA")});
    obrigatorio(QDescontoParcela, {"CODDESCONTOPARCELA"});
}

// As with QRecibo, the IS NULL condition makes opening it a way to insert a new discount, keyed by
// GEN_DESCONTOPARCELA.
void TDmAuxiliar::criarDescontos() {
    QSalvaDesconto =
        novo("QSalvaDesconto", QStringLiteral("select * from DESCONTOPARCELA where CODDESCONTOPARCELA IS NULL"));
    QSalvaDesconto->setUpdateTable(
        QStringLiteral("DESCONTOPARCELA"), QStringLiteral("CODDESCONTOPARCELA"),
        colunas({"CODDESCONTOPARCELA", "CODFILIAL", "CODFUNCIONARIO", "DATA", "VALOR", "TIPO"}));
    QSalvaDesconto->setGenerator(QStringLiteral("CODDESCONTOPARCELA"), QStringLiteral("GEN_DESCONTOPARCELA"));
    obrigatorio(QSalvaDesconto, {"CODDESCONTOPARCELA"});
    // Each inserted discount gets today's date, the logged user's employee and the default branch
    // (see preencherDesconto).
    QSalvaDesconto->afterInsert = [this](Dataset& d) { preencherDesconto(d); };
}

void TDmAuxiliar::criarConsultas() {
    // This SQL lists every holiday. VerificaFeriado replaces it with a day-and-month filter.
    QVerificaFeriado = novo("QVerificaFeriado", QStringLiteral("select * from FERIADOS"));
    obrigatorio(QVerificaFeriado, {"CODFERIADO", "DIA", "MES"});
    // Created with no SQL: ExisteIgual writes it on each call.
    QProcuraIgual = new Dataset(modules_->dm->Transaction, QStringLiteral("QProcuraIgual"), this);
}

// Nothing is opened at creation: every dataset here is opened by the methods or screens that use
// it.
void TDmAuxiliar::criar() {}

// Company columns are read only when QEmpresa is open and has a row; otherwise each one is an
// empty string. With ENDERECO "Rua A" and NUMERO "10", ENDEMITENTE becomes "Rua A, 10". With no
// company row, EMITENTE and DOCEMITENTE are empty and ENDEMITENTE is ", ".
void TDmAuxiliar::preencherRecibo(Dataset& d) {
    Dataset* empresa = modules_->dmconf->QEmpresa;
    const auto daEmpresa = [empresa](const char* coluna) {
        return empresa->active() && !empresa->isEmpty() ? empresa->field(QString::fromLatin1(coluna))->asString()
                                                        : QString();
    };
    d.field(QStringLiteral("DATA"))->setValue(QDate::currentDate());
    d.field(QStringLiteral("EMITENTE"))->setValue(daEmpresa("RAZAOSOCIAL"));
    // Street and number only; a company without a number leaves the comma and blank at the end.
    d.field(QStringLiteral("ENDEMITENTE"))
        ->setValue(daEmpresa("ENDERECO") + QStringLiteral(", ") + daEmpresa("NUMERO"));
    d.field(QStringLiteral("DOCEMITENTE"))->setValue(daEmpresa("CNPJ"));
}

// This method leaves CODFUNCIONARIO unset when no user is logged in, and CODFILIAL unset when
// QConf is closed or empty. DATA is always today.
void TDmAuxiliar::preencherDesconto(Dataset& d) {
    TDmconf* conf = modules_->dmconf;
    d.field(QStringLiteral("DATA"))->setValue(QDate::currentDate());
    if (conf->temUsuarioLogado())
        d.field(QStringLiteral("CODFUNCIONARIO"))
            ->setValue(conf->QUsuarioLogado->field(QStringLiteral("CODFUNCIONARIO"))->value());
    if (conf->QConf->active() && !conf->QConf->isEmpty())
        d.field(QStringLiteral("CODFILIAL"))->setValue(conf->QConf->field(QStringLiteral("FILIALPADRAO"))->value());
}

// The type is escaped with sqltexto::Escapar and placed between quotes in the SQL text.
// QSqlRelatorios is opened second because its CODRELATORIO parameter comes from QRelatorios'
// current row.
void TDmAuxiliar::AbrirRelatorios(const QString& tipo) {
    QRelatorios->close();
    QRelatorios->setSql(QStringList{QStringLiteral("SELECT * FROM RELATORIOS"),
                                    QStringLiteral("WHERE TIPO = '") + sqltexto::Escapar(tipo) + QLatin1Char('\'')});
    db::AbrirQuery(QRelatorios, true);
    db::AbrirQuery(QSqlRelatorios, true);
}

// The head line takes its source from visoes::ContasPagas(filtro), followed by the filter and the
// order as separate lines. The dataset is left closed.
void TDmAuxiliar::FiltrarContasPagas(const QString& filtro, const QString& ordem) {
    QContasPagas->close();
    QContasPagas->setSql(QStringList{QStringLiteral("SELECT * FROM ") + visoes::ContasPagas(filtro), filtro, ordem});
}

// The payment is opened first so that the link, and then the discount, reopen with parameters from
// its fresh row. QAlteraParcela stays as it was.
void TDmAuxiliar::AbrirPagamento(int codParcelaPgto) {
    QAlterarPagamentoParcela->close();
    QAlterarPagamentoParcela->paramByName(QStringLiteral("CODPARCELAPGTO")).setValue(codParcelaPgto);
    QAlterarPagamentoParcela->open();
    QLinkParcela->close();
    QLinkParcela->open();
    QDescontoParcela->close();
    QDescontoParcela->open();
}

void TDmAuxiliar::VerificaFeriado(const QDate& data) {
    QVerificaFeriado->close();
    // DIA and MES are two-character texts: compared as numbers, "05" and "5" both mean the 5th.
    QVerificaFeriado->setSql(
        QStringList{QStringLiteral("SELECT * FROM FERIADOS"),
                    QStringLiteral("WHERE CAST(DIA AS SMALLINT)=:DIA AND CAST(MES AS SMALLINT)=:MES")});
    // Only day and month are bound, so the year is ignored. For 25/12/2024, DIA=25 and MES=12
    // match the rows "25"/"12" of any year.
    QVerificaFeriado->paramByName(QStringLiteral("DIA")).setValue(data.day());
    QVerificaFeriado->paramByName(QStringLiteral("MES")).setValue(data.month());
    QVerificaFeriado->open();
}

// Both texts go into the SQL verbatim, the condition as the second line. The result is true when
// the query returns at least one row.
bool TDmAuxiliar::ExisteIgual(const QString& tabela, const QString& condicao) {
    QProcuraIgual->close();
    QProcuraIgual->setSql(QStringList{QStringLiteral("SELECT * FROM ") + tabela, condicao});
    QProcuraIgual->open();
    return !QProcuraIgual->isEmpty();
}

// With no logged user, every action is allowed.
bool TDmAuxiliar::VerificaAcesso(const QString& tabela, const QString& acao, bool mostrarMensagem) {
    TDmconf* conf = modules_->dmconf;
    if (!conf->temUsuarioLogado())
        return true;
    QVerificaAcesso->close();
    QVerificaAcesso->paramByName(QStringLiteral("USUARIO")).setValue(conf->codUsuarioLogado());
    // Table and action are sent in upper case. The message below shows them as the caller passed
    // them.
    QVerificaAcesso->paramByName(QStringLiteral("TABELA")).setValue(tabela.toUpper());
    QVerificaAcesso->paramByName(QStringLiteral("ACAO")).setValue(acao.toUpper());
    QVerificaAcesso->open();
    // Access is refused only when the procedure returns a row whose PERMITIDO is exactly "N". An
    // empty result, or "n" in lower case, counts as allowed.
    if (QVerificaAcesso->isEmpty() ||
        QVerificaAcesso->field(QStringLiteral("PERMITIDO"))->asString() != QLatin1String("N"))
        return true;
    if (mostrarMensagem)
        aviso::CaixaInformacao(QStringLiteral("Usuário não autorizado a  (%1)  (%2)").arg(acao, tabela));
    return false;
}
