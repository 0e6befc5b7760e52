/*
 * Builds four read-only queries that trace a cheque back to where it came from. Two cover
 * installments the cheque paid and two cover movements it was attached to, each once for suppliers
 * and once for customers. All four take :CODCHEQUE, run on the main transaction, and get their
 * labels and money formats in the constructor. MostrarOrigens reruns them for one cheque and
 * passes each one that found rows to the dialog opener, naming the window with janelaDe from the
 * dataset's object name.
 */
#include "data/tdmconsultas.h"

#include "data/interacao.h"
#include "data/tdm.h"

using db::Dataset;

namespace {

// Sets display labels by column name. The labels are read as UTF-8 so accented text shows
// correctly.
void rotular(Dataset* d, std::initializer_list<std::pair<const char*, const char*>> rotulos) {
    for (const auto& [coluna, label] : rotulos)
        d->field(QString::fromLatin1(coluna))->displayLabel = QString::fromUtf8(label);
}

// Gives each listed money column the same grouped two-decimal format.
void formatarValores(Dataset* d, std::initializer_list<const char*> colunas) {
    for (const char* c : colunas)
        d->field(QString::fromLatin1(c))->displayFormat = QStringLiteral("###,##0.00");
}

} // namespace

// This module's novo sets no post-error handler and no update table, unlike the other modules;
// these queries are only read and shown.
TDmConsultas::TDmConsultas(DataModules* modules) : QObject(modules), modules_(modules) {
    setObjectName(QStringLiteral("DmConsultas"));
    const auto novo = [this](const char* nome, const QString& sql) {
        auto* d = new Dataset(modules_->dm->Transaction, QString::fromLatin1(nome), this);
        d->setSql(sql);
        return d;
    };

    // Installment path: cheque, then CHPARCELAS, the payment, the installment, the account, the
    // movement and the supplier link. The inner joins after the LEFT JOIN need a matching payment,
    // so a cheque with none returns no row here.
    QOrigeCHParcelaForn =
        novo("QOrigeCHParcelaForn",
             QStringLiteral(
                 "SELECT PC.*, M.*, F.NOME AS FORNECEDOR FROM CHEQUES C LEFT JOIN CHPARCELAS CP ON (CP.CODCHEQUE "
                 "= "
                 "C.CODCHEQUE) JOIN PARCELASPGTO PG ON (PG.CODPARCELAPGTO = CP.CODPARCELAPGTO) JOIN "
                 "PARCELASCONTAS PC "
                 "ON (PC.CODPARCELA=PG.CODPARCELA) JOIN CONTASPAGARRECEBER CPR ON (CPR.CODCONTA=PC.CODCONTA) JOIN "
                 "MOVIMENTOSPRODUTOS M ON (M.CODMOVIMENTO = CPR.CODMOVIMENTO) JOIN FORNMOVIMENTO FM ON "
                 "(FM.CODMOVIMENTO=M.CODMOVIMENTO) JOIN FORNECEDORES F ON (F.CODFORNECEDOR = FM.CODFORNECEDOR) "
                 "WHERE "
                 "C.CODCHEQUE=:CODCHEQUE"));
    // Movement path: the cheque is tied to an account directly through CHCONTAS rather than
    // through an installment payment.
    QOrigeChMovForn =
        novo("QOrigeChMovForn",
             QStringLiteral("SELECT M.*, F.NOME AS FONECEDOR FROM CHEQUES C LEFT JOIN CHCONTAS CC ON (CC.CODCHEQUE = "
                            "C.CODCHEQUE) "
                            "JOIN CONTASPAGARRECEBER CPR ON (CPR.CODCONTA=CC.CODCONTA) JOIN MOVIMENTOSPRODUTOS M ON "
                            "(M.CODMOVIMENTO = CPR.CODMOVIMENTO) JOIN FORNMOVIMENTO FM ON "
                            "(FM.CODMOVIMENTO=M.CODMOVIMENTO) JOIN "
                            "FORNECEDORES F ON (F.CODFORNECEDOR = FM.CODFORNECEDOR) WHERE C.CODCHEQUE=:CODCHEQUE"));
    // Customer form of the installment path, ending at CLIENTEMOVIMENTO and CLIENTES instead of
    // the supplier tables.
    QOrigeCHParcelaCli =
        novo("QOrigeCHParcelaCli",
             QStringLiteral(
                 "SELECT PC.*, M.*, CL.NOME AS CLIENTE FROM CHEQUES C JOIN CHPARCELAS CP ON (CP.CODCHEQUE = "
                 "C.CODCHEQUE) JOIN PARCELASPGTO PG ON (PG.CODPARCELAPGTO = CP.CODPARCELAPGTO) JOIN "
                 "PARCELASCONTAS PC "
                 "ON (PC.CODPARCELA=PG.CODPARCELA) JOIN CONTASPAGARRECEBER CPR ON (CPR.CODCONTA=PC.CODCONTA) JOIN "
                 "MOVIMENTOSPRODUTOS M ON (M.CODMOVIMENTO = CPR.CODMOVIMENTO) JOIN CLIENTEMOVIMENTO CM ON "
                 "(CM.CODMOVIMENTO=M.CODMOVIMENTO) JOIN CLIENTES CL ON (CL.CODCLIENTE = CM.CODCLIENTE) WHERE "
                 "C.CODCHEQUE=:CODCHEQUE"));
    // Customer form of the movement path.
    QOrigeChMovCli =
        novo("QOrigeChMovCli",
             QStringLiteral("SELECT M.*, CL.NOME AS CLIENTE FROM CHEQUES C LEFT JOIN CHCONTAS CC ON (CC.CODCHEQUE = "
                            "C.CODCHEQUE) "
                            "JOIN CONTASPAGARRECEBER CPR ON (CPR.CODCONTA=CC.CODCONTA) JOIN MOVIMENTOSPRODUTOS M ON "
                            "(M.CODMOVIMENTO = CPR.CODMOVIMENTO) JOIN CLIENTEMOVIMENTO CM ON "
                            "(CM.CODMOVIMENTO=M.CODMOVIMENTO) "
                            "JOIN CLIENTES CL ON (CL.CODCLIENTE = CM.CODCLIENTE) WHERE C.CODCHEQUE=:CODCHEQUE"));

    // The supplier and customer queries get their own spellings of the code labels; labels they
    // share are set in the loops below.
    rotular(QOrigeCHParcelaForn, {{"CODPARCELA", "Cód.Parc."}, {"CODMOVIMENTO", "Cód.Mov"}});
    rotular(QOrigeCHParcelaCli, {{"CODPARCELA", "Cód.Parc"}, {"CODMOVIMENTO", "Cod.Mov"}});
    for (Dataset* d : {QOrigeCHParcelaForn, QOrigeCHParcelaCli}) {
        rotular(d,
                {{"NRPARCELA", "Nr.Parc"}, {"VALORPARCELA", "Valor"}, {"VENCIMENTO", "Venc."}, {"DOCUMENTO", "Doc"}});
        formatarValores(d, {"VALORPARCELA"});
    }
    rotular(QOrigeChMovForn, {{"CODMOVIMENTO", "Cód.Mov"}});
    rotular(QOrigeChMovCli, {{"CODMOVIMENTO", "Cod.Mov"}});
    // DATA and TOTALGERAL come from the movement columns (M.*), which all four queries select.
    for (Dataset* d : {QOrigeCHParcelaForn, QOrigeChMovForn, QOrigeCHParcelaCli, QOrigeChMovCli}) {
        rotular(d, {{"DATA", "Data"}, {"TOTALGERAL", "Valor Total"}});
        formatarValores(d, {"TOTALGERAL"});
    }
}

// Nothing is opened at start; the queries open only in MostrarOrigens.
void TDmConsultas::criar() {}

// Drops the first six characters (the length of "QOrige") and puts "TFOrigem" in front, e.g.
// QOrigeChMovCli gives TFOrigemChMovCli. The prefix is not checked, so any other name also loses
// its first six characters.
QString TDmConsultas::janelaDe(const db::Dataset* origem) {
    const QString nome = origem->objectName();
    // QOrige... -> TFOrigem...
    return QStringLiteral("TFOrigem") + nome.mid(QStringLiteral("QOrige").size());
}

// All four queries run on every call, even after one finds rows, so a cheque with several origins
// opens several windows. With no abrirDialogo handler the queries are still refreshed but nothing
// is shown.
void TDmConsultas::MostrarOrigens(int codCheque) {
    for (Dataset* d : {QOrigeCHParcelaForn, QOrigeChMovForn, QOrigeCHParcelaCli, QOrigeChMovCli}) {
        d->close();
        // The parameter is set while the query is closed, so the open that follows runs for the
        // new cheque.
        d->paramByName(QStringLiteral("CODCHEQUE")).setValue(codCheque);
        d->open();
        if (!d->isEmpty() && interacao().abrirDialogo)
            interacao().abrirDialogo(janelaDe(d), d);
    }
}
