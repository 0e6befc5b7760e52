/*
 * Exercises the auxiliary data module through the shared module fixture, which supplies the sample
 * database, its default transaction and helpers such as contar and logar. Each test drives one
 * routine or dataset the way a screen would: holiday lookup, duplicate checks, the report list and
 * its use count, receipts, discounts, the paid-bills filter, and opening, correcting or reversing
 * a payment. Writes stay pending in the transaction that posted them, and contar only sees
 * committed rows, as the discount test shows. So each test commits, usually with commitRetaining,
 * before it counts, and leaves its datasets usable for the next step.
 */
#include "support/modulos.h"

#include "common/tvalorporextenso.h"
#include "data/tdm.h"
#include "data/tdmauxiliar.h"
#include "data/tdmconf.h"
#include "data/tdmmovimento.h"
#include "platform/db/dberror.h"
#include "platform/db/queries.h"
#include "platform/db/statement.h"

#include <QDate>

using db::Dataset;

// Accessors to the module under test and the default transaction, plus sql, which runs a statement
// in that transaction; a later rollback still undoes it, so it stays pending until the test
// commits.
class TDmAuxiliarTest : public testing_support::ModulosTest {
protected:
    TDmAuxiliar* aux() { return modulos->dmAuxiliar; }
    db::Transaction* tr() { return modulos->dm->Transaction; }
    // The command is converted from UTF-8 so accented literals reach the database intact.
    void sql(const char* comando) { db::executeSql(tr(), QString::fromUtf8(comando)); }
};

// VerificaFeriado takes a date and leaves any matching holiday in QVerificaFeriado. The expected
// hits show that it compares day and month as numbers in any year: '05'/'03' matches 5 March and
// '7'/'6' matches 7 June. They also show that the ANUAL and STATUS columns do not exclude a row.
TEST_F(TDmAuxiliarTest, FeriadoPorDiaEMesEmQualquerAno) {
    // Rows stored with and without the leading zero; the sample's Carnaval row is inactive and not yearly.
    sql("INSERT INTO FERIADOS (CODFERIADO, DESCRICAO, ANUAL, STATUS, DIA, MES) VALUES (20, 'Cinco de Março', "
        "'N', 'A', '05', '03')");
    sql("INSERT INTO FERIADOS (CODFERIADO, DESCRICAO, ANUAL, STATUS, DIA, MES) VALUES (21, 'Sete de Junho', "
        "'S', 'A', '7', '6')");
    struct Caso {
        QDate data;
        const char* descricao; // nullptr: not a holiday
    };
    const Caso casos[] = {
        {QDate(2019, 12, 25), "Natal"},        {QDate(2031, 12, 25), "Natal"},
        {QDate(2024, 3, 5), "Cinco de Março"}, {QDate(1999, 6, 7), "Sete de Junho"},
        {QDate(2025, 3, 4), "Carnaval"},       {QDate(2024, 1, 1), "Confraternização Universal"},
        {QDate(2024, 3, 6), nullptr},          {QDate(2024, 12, 5), nullptr}, // day of one row, month of another
        {QDate(2024, 5, 3), nullptr},                                         // day and month swapped
    };
    for (const Caso& c : casos) {
        // The call's own result is not used; the test relies on each call replacing the dataset's
        // rows with those of the current date only.
        aux()->VerificaFeriado(c.data);
        Dataset* q = aux()->QVerificaFeriado;
        if (!c.descricao) {
            EXPECT_TRUE(q->isEmpty()) << c.data.toString(Qt::ISODate).toStdString();
            continue;
        }
        // ASSERT rather than EXPECT, so the field is never read from an empty dataset.
        ASSERT_FALSE(q->isEmpty()) << c.data.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(q->field(QStringLiteral("DESCRICAO"))->asString(), QString::fromUtf8(c.descricao));
    }
}

// ExisteIgual(table, condition) reports whether any row of the table satisfies the condition.
// Callers exclude the row being edited by adding a condition on its key. In the sample, the login
// in the cases belongs to user code 2.
TEST_F(TDmAuxiliarTest, ExisteIgualSemContarALinhaEmEdicao) {
    struct Caso {
        const char* condicao;
        bool existe;
    };
    // Excluding code 2 is the user keeping their own login, so there is no clash. Excluding code 1
    // is another user taking that login, which does clash.
    const Caso casos[] = {
        {"WHERE UPPER(LOGIN)='MARIA'", true},
        {"WHERE UPPER(LOGIN)='MARIA' AND CODUSUARIO<>2", false}, // MARIA editing herself
        {"WHERE UPPER(LOGIN)='MARIA' AND CODUSUARIO<>1", true},  // ADMIN renamed to MARIA
        {"WHERE UPPER(LOGIN)='JOANA'", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(aux()->ExisteIgual(QStringLiteral("USUARIOS"), QString::fromUtf8(c.condicao)), c.existe)
            << c.condicao;
    // The lookup dataset is left open after the call.
    EXPECT_TRUE(aux()->QProcuraIgual->active());
    // A condition that names an unknown column reaches the caller as db::DbError instead of a
    // false result.
    EXPECT_THROW(aux()->ExisteIgual(QStringLiteral("USUARIOS"), QStringLiteral("WHERE NAOEXISTE=1")), db::DbError);
}

// AbrirRelatorios(type) lists the report models of one type in QRelatorios, with their SQL
// definitions in QSqlRelatorios as its detail. Each call adds one to both tags, and FecharQuery
// takes one off, closing the datasets only when the count reaches zero. Here the calls run four
// times, and the closes run four times.
TEST_F(TDmAuxiliarTest, AbrirRelatoriosTrocaOTipoEContaOsUsos) {
    Dataset* rel = aux()->QRelatorios;
    Dataset* sqlRel = aux()->QSqlRelatorios;
    aux()->AbrirRelatorios(QStringLiteral("FRelContasPagar"));
    EXPECT_TRUE(rel->isEmpty());
    // Models created through the list itself: key from the generator, the definition linked to its model.
    for (const char* tipo : {"FRelContasPagar", "FImprimeCheque", "FImprimeCheque"}) {
        rel->append();
        // The key is already positive straight after append, before post.
        EXPECT_GT(rel->field(QStringLiteral("CODRELATORIO"))->asInteger(), 0);
        rel->field(QStringLiteral("NOME"))->setValue(QStringLiteral("Modelo ") + QString::fromUtf8(tipo));
        rel->field(QStringLiteral("TIPO"))->setValue(QString::fromUtf8(tipo));
        rel->post();
        sqlRel->append();
        // The detail's append copies the current master key, which is what links each definition
        // to its model.
        EXPECT_EQ(sqlRel->field(QStringLiteral("CODRELATORIO"))->value(),
                  rel->field(QStringLiteral("CODRELATORIO"))->value());
        sqlRel->field(QStringLiteral("NOMEQUERY"))->setValue(QStringLiteral("Q1"));
        sqlRel->field(QStringLiteral("SQL"))->setValue(QStringLiteral("SELECT * FROM FORNECEDORES"));
        sqlRel->post();
    }
    // Both lists post through TsCadSimples, not the default transaction, so that is the
    // transaction committed before counting.
    modulos->dm->TsCadSimples->commitRetaining();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM SQLRELATORIOS S JOIN RELATORIOS R ON R.CODRELATORIO = S.CODRELATORIO"), 3);

    aux()->AbrirRelatorios(QStringLiteral("FImprimeCheque"));
    EXPECT_EQ(rel->recordCount(), 2);
    // Moving through the masters moves the detail with them, and each master has exactly one
    // definition.
    for (rel->first(); !rel->eof(); rel->next()) {
        EXPECT_EQ(rel->field(QStringLiteral("TIPO"))->asString(), QStringLiteral("FImprimeCheque"));
        ASSERT_EQ(sqlRel->recordCount(), 1);
        EXPECT_EQ(sqlRel->field(QStringLiteral("CODRELATORIO"))->asInteger(),
                  rel->field(QStringLiteral("CODRELATORIO"))->asInteger());
    }
    aux()->AbrirRelatorios(QStringLiteral("FRelContasPagar"));
    EXPECT_EQ(rel->recordCount(), 1);
    EXPECT_EQ(rel->field(QStringLiteral("NOME"))->asString(), QStringLiteral("Modelo FRelContasPagar"));
    // Three calls so far: one with the first type, one with the second, and the first type again,
    // so both tags read 3.
    EXPECT_EQ(rel->tag, 3);
    EXPECT_EQ(sqlRel->tag, 3);

    // A type with a quote is a type like any other.
    aux()->AbrirRelatorios(QStringLiteral("F'X"));
    EXPECT_TRUE(rel->isEmpty());
    // The fourth call raised the count to 4; three closes bring it to 1, so the list must stay
    // open.
    for (int i = 0; i < 3; ++i) {
        db::FecharQuery(rel);
        db::FecharQuery(sqlRel);
    }
    EXPECT_TRUE(rel->active()) << "one screen still holds the list";
    // The fourth close brings the count to zero, and both master and detail close.
    db::FecharQuery(rel);
    db::FecharQuery(sqlRel);
    EXPECT_FALSE(rel->active());
    EXPECT_FALSE(sqlRel->active());
}

// The receipt dataset opens with no rows, yet a new row gets key 2, so the key does not come from
// the rows shown. Append also fills today's date and copies the emitter's name, address and
// document from the company record. The address is the street, then ", ", then the number.
TEST_F(TDmAuxiliarTest, ReciboNovoTrazOEmitenteDaEmpresa) {
    Dataset* q = aux()->QRecibo;
    q->open();
    EXPECT_TRUE(q->isEmpty());
    q->append();
    EXPECT_EQ(q->field(QStringLiteral("CODRECIBO"))->asInteger(), 2);
    EXPECT_EQ(q->field(QStringLiteral("DATA"))->asDate(), QDate::currentDate());
    EXPECT_EQ(q->field(QStringLiteral("EMITENTE"))->asString(), QStringLiteral("Madeireira Boa Vista Ltda"));
    EXPECT_EQ(q->field(QStringLiteral("ENDEMITENTE"))->asString(), QStringLiteral("Avenida John Boyd Dunlop, 3100"));
    EXPECT_EQ(q->field(QStringLiteral("DOCEMITENTE"))->asString(), QStringLiteral("12345678000195"));
    // The label is set on the field itself, so screens can show it without setting their own
    // caption.
    EXPECT_EQ(q->field(QStringLiteral("BENEFICIADO"))->label(), QStringLiteral("Recebi(emos) de"));
    q->field(QStringLiteral("BENEFICIADO"))->setValue(QStringLiteral("Transportes Rodrigues"));
    q->field(QStringLiteral("VALOR"))->setValue(1050.0);
    q->post();
    // The receipt posts into the default transaction, so it is committed before the count.
    tr()->commitRetaining();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBO WHERE CODRECIBO = 2 AND ENDEMITENTE = 'Avenida John Boyd "
                     "Dunlop, 3100'"),
              1);

    // Without a post-error handler a failed post reaches the caller as it is and the row stays in insert.
    q->append();
    // With a null key the insert fails at the server, and the error surfaces from post.
    q->field(QStringLiteral("CODRECIBO"))->clear();
    EXPECT_THROW(q->post(), db::DbError);
    EXPECT_EQ(q->state(), db::DatasetState::Insert);
    // Cancel discards the failed insert so the next append starts from a clean row.
    q->cancel();

    // QEmpresa is refreshed so the emitter defaults read the updated company row.
    sql("UPDATE EMPRESA SET NUMERO = NULL");
    modulos->dmconf->QEmpresa->refresh();
    q->append();
    // With no number, the address keeps the separator and nothing follows it.
    EXPECT_EQ(q->field(QStringLiteral("ENDEMITENTE"))->asString(), QStringLiteral("Avenida John Boyd Dunlop, "));
    q->cancel();
}

TEST_F(TDmAuxiliarTest, BuscaDeReciboPorBeneficiado) {
    Dataset* nomes = aux()->QBusCaRecibo;
    Dataset* enderecos = aux()->QBuscaEndRecibo;
    nomes->open();
    enderecos->open();
    ASSERT_EQ(nomes->recordCount(), 1);
    ASSERT_EQ(enderecos->recordCount(), 1);
    // The address shown for completion joins the street line and the district with two spaces.
    EXPECT_EQ(enderecos->field(QStringLiteral("ENDERECO"))->asString(), QStringLiteral("Rua Luzitana, 1190  Centro"));
}

// Logging in first matters because the employee default comes from the logged-in user. The test
// expects today's date, employee 2 and branch 1 on a fresh row, and key 2 from the key source.
TEST_F(TDmAuxiliarTest, DescontoNovoVemComDataFuncionarioEFilial) {
    ASSERT_TRUE(logar(QStringLiteral("MARIA")));
    Dataset* q = aux()->QSalvaDesconto;
    q->open();
    q->append();
    EXPECT_EQ(q->field(QStringLiteral("CODDESCONTOPARCELA"))->asInteger(), 2);
    EXPECT_EQ(q->field(QStringLiteral("DATA"))->asDate(), QDate::currentDate());
    EXPECT_EQ(q->field(QStringLiteral("CODFUNCIONARIO"))->asInteger(), 2);
    EXPECT_EQ(q->field(QStringLiteral("CODFILIAL"))->asInteger(), 1);
    q->field(QStringLiteral("VALOR"))->setValue(0.4);
    q->field(QStringLiteral("TIPO"))->setValue(QStringLiteral("P"));
    // Post sends the row to the server without committing it, as the next count of zero shows.
    q->post();
    const QString conta =
        QStringLiteral("SELECT COUNT(*) FROM DESCONTOPARCELA WHERE CODDESCONTOPARCELA = 2 AND TIPO = 'P'");
    EXPECT_EQ(contar(conta), 0) << "applied, not committed";
    // Committed with the settlement it belongs to.
    ASSERT_EQ(q->transaction(), modulos->dmMovimento->TsMovimento);
    q->transaction()->commitRetaining();
    EXPECT_EQ(contar(conta), 1);
}

// FiltrarContasPagas(filter, order) rewrites QContasPagas as three SQL lines (view, filter, order)
// and leaves the dataset closed, so the caller can bind the parameters the filter names before
// opening it.
TEST_F(TDmAuxiliarTest, FiltrarContasPagasComOsFiltrosDaTela) {
    const QDate hoje = QDate::currentDate();
    struct Caso {
        const char* filtro;
        const char* ordem;
        std::vector<std::pair<const char*, QDate>> parametros;
        std::vector<int> pagamentos; // CODPARCELAPGTO in list order
    };
    // The expected lists give the sample: only payment 1 falls 15 days ago; none falls today; the
    // 40-day range holds five payments in date order; the 20-day range leaves out payment 3 and
    // sorts by value.
    const Caso casos[] = {
        {"WHERE DATAPGTO=:DATA", "ORDER BY DATAPGTO", {{"DATA", hoje.addDays(-15)}}, {1}},
        {"WHERE DATAPGTO=:DATA", "ORDER BY DATAPGTO", {{"DATA", hoje}}, {}},
        {"WHERE  DATAPGTO>=:DATAI AND DATAPGTO<=:DATAF",
         "ORDER BY DATAPGTO",
         {{"DATAI", hoje.addDays(-40)}, {"DATAF", hoje}},
         {3, 1, 4, 2, 5}},
        {"WHERE  DATAPGTO>=:DATAI AND DATAPGTO<=:DATAF",
         "ORDER BY VALORPARCELA",
         {{"DATAI", hoje.addDays(-20)}, {"DATAF", hoje}},
         {5, 4, 2, 1}},
        {"WHERE CODFORNECEDOR='5'", "ORDER BY DATAPGTO", {}, {3, 4}},
        {"WHERE CODFORNECEDOR='5'AND DATAPGTO=:DATA", "ORDER BY DATAPGTO", {{"DATA", hoje.addDays(-6)}}, {4}},
    };
    Dataset* q = aux()->QContasPagas;
    for (const Caso& c : casos) {
        // Opening first shows that the call closes an already open dataset.
        q->open();
        aux()->FiltrarContasPagas(QString::fromUtf8(c.filtro), QString::fromUtf8(c.ordem));
        EXPECT_FALSE(q->active()) << "the caller opens it";
        // A supplier's payments start from its movements: the union view with FORNMOVIMENTO's index.
        const QString visao = QString::fromLatin1(c.filtro).contains(QStringLiteral("CODFORNECEDOR"))
                                  ? QStringLiteral("SELECT * FROM VWCONTASPAGASFORN")
                                  : QStringLiteral("SELECT * FROM VWCONTASPAGAS");
        EXPECT_EQ(q->sql(), (QStringList{visao, QString::fromUtf8(c.filtro), QString::fromUtf8(c.ordem)}));
        // Parameters can only be bound after the SQL is replaced, because the filter is what
        // declares them.
        for (const auto& [nome, data] : c.parametros)
            q->paramByName(QString::fromUtf8(nome)).setValue(data);
        q->open();
        std::vector<int> lidos;
        for (q->first(); !q->eof(); q->next())
            lidos.push_back(q->field(QStringLiteral("CODPARCELAPGTO"))->asInteger());
        EXPECT_EQ(lidos, c.pagamentos) << c.filtro << " " << c.ordem;
    }
    // The total column keeps its caption after the SQL is swapped.
    EXPECT_EQ(q->field(QStringLiteral("TOTALPAGO"))->label(), QStringLiteral("Valor Pago"));
}

// AbrirPagamento(code) opens the payment row with its link and discount rows, but leaves the
// installment dataset closed for the caller. Payment 5 is 95.00 with a 0.40 discount and belongs
// to installment 13.
TEST_F(TDmAuxiliarTest, AbrirPagamentoComVinculoEDesconto) {
    aux()->AbrirPagamento(5);
    Dataset* pg = aux()->QAlterarPagamentoParcela;
    ASSERT_EQ(pg->recordCount(), 1);
    EXPECT_DOUBLE_EQ(pg->field(QStringLiteral("VALOR"))->asFloat(), 95.0);
    ASSERT_EQ(aux()->QLinkParcela->recordCount(), 1);
    ASSERT_EQ(aux()->QDescontoParcela->recordCount(), 1);
    EXPECT_DOUBLE_EQ(aux()->QDescontoParcela->field(QStringLiteral("VALOR"))->asFloat(), 0.4);
    EXPECT_FALSE(aux()->QAlteraParcela->active()) << "the caller opens the installment";
    aux()->QAlteraParcela->open();
    EXPECT_EQ(aux()->QAlteraParcela->field(QStringLiteral("CODPARCELA"))->asInteger(), 13);

    // A payment without a discount leaves both discount datasets empty.
    aux()->AbrirPagamento(2);
    // Reopening on another payment replaces the rows held from the previous one.
    EXPECT_EQ(pg->field(QStringLiteral("CODPARCELA"))->asInteger(), 4);
    EXPECT_TRUE(aux()->QLinkParcela->isEmpty());
    EXPECT_TRUE(aux()->QDescontoParcela->isEmpty());
}

TEST_F(TDmAuxiliarTest, CorrecaoEEstornoDeUmPagamento) {
    Dataset* pg = aux()->QAlterarPagamentoParcela;
    Dataset* parcela = aux()->QAlteraParcela;
    // Correction: value and date only; the rest of the payment row stays as written.
    aux()->AbrirPagamento(2);
    pg->edit();
    pg->field(QStringLiteral("VALOR"))->setValue(400.0);
    pg->field(QStringLiteral("DATA"))->setValue(QDate::currentDate());
    // Only value and date are set; the count checks that hour, account code and branch stay as
    // they were in the sample.
    pg->post();
    tr()->commitRetaining();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELAPGTO = 2 AND VALOR = 400 AND DATA = "
                     "CURRENT_DATE "
                     "AND HORA = '11:30:00' AND CODIGOCONTABIL = '2.01.001' AND CODFILIAL = 1"),
              1);

    // Reversal of the only payment of a settled installment, putting the installment back on the open list.
    aux()->AbrirPagamento(6);
    // Opened after AbrirPagamento, the installment dataset shows the installment of the payment
    // just opened.
    parcela->open();
    ASSERT_EQ(parcela->field(QStringLiteral("PAGO"))->asString(), QStringLiteral("S"));
    // The installment is set back to unpaid and the payment deleted in the same transaction, so
    // the single commit below makes both visible together.
    parcela->edit();
    parcela->field(QStringLiteral("PAGO"))->setValue(QStringLiteral("N"));
    parcela->post();
    pg->deleteRecord();
    parcela->close();
    tr()->commitRetaining();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELAPGTO = 6"), 0);
    // The installment returns to unpaid with its value untouched.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA = 17 AND PAGO = 'N' AND "
                     "VALORPARCELA = 3500"),
              1);
}

// The longest amount in words the receipt's routine writes is saved whole.
TEST_F(TDmAuxiliarTest, ReciboGuardaOExtensoMaisLongo) {
    // The ESTENSO column must hold the longest text TValorPorExtenso can produce. Each value is
    // posted, committed and read back by key through a parameter, and the text read back is
    // compared whole, so any cut would fail.
    Dataset* q = aux()->QRecibo;
    q->open();
    TValorPorExtenso extenso;
    for (double valor : {1777777.77, 454454454454.54}) {
        extenso.setValor(valor);
        q->append();
        q->field(QStringLiteral("VALOR"))->setValue(valor);
        q->field(QStringLiteral("ESTENSO"))->setValue(extenso.Texto());
        q->post();
        tr()->commitRetaining();
        const auto linha = db::executeSql(tr(), QStringLiteral("SELECT ESTENSO FROM RECIBO WHERE CODRECIBO = ?"),
                                          {q->field(QStringLiteral("CODRECIBO"))->asInteger()});
        EXPECT_EQ(linha.at(0).toString(), extenso.Texto());
    }
    // The twelve-digit value is the one that reaches the routine's maximum length.
    EXPECT_EQ(extenso.Texto().size(), TamanhoMaximoExtenso);
}
