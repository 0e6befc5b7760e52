// Reversing and correcting a payment from the paid-accounts list, without any window: what the server keeps,
// seen from another workstation.
#include "support/modulos.h"

#include "common/utilitarios.h"
#include "data/tdmauxiliar.h"
#include "data/tdmmovimento.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include <QString>

using namespace Qt::StringLiterals;

namespace {

// The sample payments: each with what was written when it was made.
struct Caso {
    // Becomes the instantiated test's name through the lambda in INSTANTIATE_TEST_SUITE_P, so each
    // entry needs its own name made only of letters and digits.
    const char* nome;
    // CODPARCELAPGTO of the payment that is opened and reversed; every check after the reversal
    // filters on it.
    int pagamento;
    int parcela;
    bool quitada; // installment settled before the reversal
    bool voltar;  // answer to "put it back on the open list?"
    // Expected PAGO of the installment after the reversal. An open installment stays "N"; a
    // settled one stays "S" when voltar is false and becomes "N" when it is true, as in
    // ChequeProprioVoltaParaAPagar.
    const char* pagoDepois;
    // When nonzero, that CAIXAPARCELAS row must vanish and the table must shrink by exactly one;
    // zero means the table keeps its count.
    int livro;    // its cash-book row, 0 when none
    int cheque;   // the cheque linked to it, 0 when none
    int desconto; // the discount linked to it, 0 when none
    // Exact DESCRICAO expected once in LOG, with the amount written with a thousands dot and a
    // decimal comma, e.g. "3.000,00".
    const char* log;
    // What becomes of its cheque: "registrado" (cleared, stays as it is), "carteira" (a customer's, back in
    // the portfolio), "excluido" or "cancelado" (an own one still to pay, as the user chose).
    const char* chequeDepois = "";
    // Passed as EstornarPagamento's second argument; the two payment-1 entries differ in it, so
    // true expects "excluido" and false expects "cancelado".
    bool excluirCheque = false;
};

// Both payment-1 entries expect that payment to exist before the reversal, so each instantiation
// must start from the same data.
const Caso kCasos[] = {
    {"DinheiroParcial", 2, 4, false, false, "N", 4, 0, 0, "ESTORNOU PGTO DE PARCELA DA PARCELA 4 NO VALOR DE 500,00"},
    {"ChequeProprioVoltaParaAPagar", 3, 8, true, true, "N", 2, 1, 0,
     "ESTORNOU PGTO DE PARCELA DA PARCELA 8 NO VALOR DE 1.050,00", "registrado"},
    {"ComDescontoFicaQuitada", 5, 13, true, false, "S", 5, 0, 1,
     "ESTORNOU PGTO DE PARCELA DA PARCELA 13 NO VALOR DE 95,00"},
    {"ChequeDeClienteSemLivro", 4, 9, false, false, "N", 0, 14, 0,
     "ESTORNOU PGTO DE PARCELA DA PARCELA 9 NO VALOR DE 300,00", "carteira"},
    {"ChequeProprioAPagarExcluido", 1, 1, true, true, "N", 3, 4, 0,
     "ESTORNOU PGTO DE PARCELA DA PARCELA 1 NO VALOR DE 3.000,00", "excluido", true},
    {"ChequeProprioAPagarCancelado", 1, 1, true, false, "S", 3, 4, 0,
     "ESTORNOU PGTO DE PARCELA DA PARCELA 1 NO VALOR DE 3.000,00", "cancelado", false},
};

} // namespace

// ModulosTest supplies logar, contar, modulos, tela and caminho; WithParamInterface feeds one Caso
// per instantiation.
class EstornoPagamentoTest : public testing_support::ModulosTest, public ::testing::WithParamInterface<Caso> {
protected:
    TDmAuxiliar* aux() { return modulos->dmAuxiliar; }
    int um(const QString& sql) { return contar(sql); }
};

// Reverses one payment and then checks every table that can refer to it, plus the installment, the
// log and the transaction state.
TEST_P(EstornoPagamentoTest, EstornoLevaCaixaLivroVinculosEDesconto) {
    const Caso& c = GetParam();
    ASSERT_TRUE(logar(u"MARIA"_s));
    // Counted before AbrirPagamento, so the drop in the book can be measured as exactly one row.
    const int livros = um(u"SELECT COUNT(*) FROM CAIXAPARCELAS"_s);
    aux()->AbrirPagamento(c.pagamento);
    // Read before the reversal: the settled state as loaded by AbrirPagamento.
    EXPECT_EQ(aux()->ParcelaDoPagamentoQuitada(), c.quitada);
    const std::string destino = c.chequeDepois;
    // Only an own cheque still to pay is the user's to decide.
    EXPECT_EQ(aux()->ChequeAPagarDoPagamento().isEmpty(), destino != "excluido" && destino != "cancelado");
    // For entries with no own cheque to pay, excluirCheque keeps its default of false.
    aux()->EstornarPagamento(c.voltar, c.excluirCheque);

    const QString cod = QString::number(c.pagamento);
    // The payment row and each row linked to it by CODPARCELAPGTO (cash movement, cheque link,
    // discount link) must all be gone.
    EXPECT_EQ(um(u"SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELAPGTO = "_s + cod), 0);
    EXPECT_EQ(um(u"SELECT COUNT(*) FROM MOVCAIXA WHERE CODPARCELAPGTO = "_s + cod), 0);
    EXPECT_EQ(um(u"SELECT COUNT(*) FROM CHPARCELAS WHERE CODPARCELAPGTO = "_s + cod), 0);
    EXPECT_EQ(um(u"SELECT COUNT(*) FROM LINKDESCONTOPARCELEA WHERE CODPARCELAPGTO = "_s + cod), 0);
    if (c.livro) {
        EXPECT_EQ(um(u"SELECT COUNT(*) FROM CAIXAPARCELAS WHERE CODCXPARCELA = "_s + QString::number(c.livro)), 0);
        EXPECT_EQ(um(u"SELECT COUNT(*) FROM CAIXAPARCELAS"_s), livros - 1) << "only its own row";
    } else {
        EXPECT_EQ(um(u"SELECT COUNT(*) FROM CAIXAPARCELAS"_s), livros);
    }
    if (c.cheque) {
        const QString ch = QString::number(c.cheque);
        // The cheque row itself is removed only for "excluido"; "cancelado" keeps it and adds a
        // CHCANCELADOS row.
        EXPECT_EQ(um(u"SELECT COUNT(*) FROM CHEQUES WHERE CODCHEQUE = "_s + ch), destino == "excluido" ? 0 : 1)
            << "the cheque stays registered unless deleted";
        EXPECT_EQ(um(u"SELECT COUNT(*) FROM CHCANCELADOS WHERE CODCHEQUE = "_s + ch), destino == "cancelado" ? 1 : 0);
        // A customer's cheque goes back to the receivable list only in the "carteira" case;
        // otherwise no row there.
        EXPECT_EQ(um(u"SELECT COUNT(*) FROM SPCHEQUESRECEBER WHERE CODCHEQUE = "_s + ch),
                  destino == "carteira" ? 1 : 0);
        if (destino == "carteira") {
            EXPECT_EQ(um(u"SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE = "_s + ch), 0)
                << "the deposit its pass-on wrote is undone";
            // Along with the deposit row, the cheque's DEPOSITADO mark must be cleared.
            EXPECT_EQ(um(u"SELECT COUNT(*) FROM CHEQUES WHERE DEPOSITADO IS NULL AND CODCHEQUE = "_s + ch), 1);
        }
        if (destino == "excluido" || destino == "cancelado") {
            EXPECT_EQ(um(u"SELECT COUNT(*) FROM SPCHEQUESPAGAR WHERE CODCHEQUE = "_s + ch), 0)
                << "out of the cheques to pay";
        }
    }
    // Checks the whole table, not just this payment, so a link left behind by any payment fails
    // the case.
    EXPECT_EQ(um(u"SELECT COUNT(*) FROM CHPARCELAS CP WHERE NOT EXISTS (SELECT 1 FROM PARCELASPGTO PG WHERE "
                 "PG.CODPARCELAPGTO = CP.CODPARCELAPGTO) OR NOT EXISTS (SELECT 1 FROM CHEQUES C WHERE "
                 "C.CODCHEQUE = CP.CODCHEQUE)"_s),
              0)
        << "no link without its payment or cheque";
    if (c.desconto) {
        EXPECT_EQ(
            um(u"SELECT COUNT(*) FROM DESCONTOPARCELA WHERE CODDESCONTOPARCELA = "_s + QString::number(c.desconto)), 0);
    }
    // The installment's PAGO flag must equal pagoDepois exactly; one matching row.
    EXPECT_EQ(um(u"SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA = "_s + QString::number(c.parcela) +
                 u" AND PAGO = '"_s + QString::fromUtf8(c.pagoDepois) + u"'"_s),
              1);
    // The other payments keep theirs.
    EXPECT_EQ(um(u"SELECT COUNT(*) FROM MOVCAIXA WHERE CODPARCELAPGTO <> "_s + cod),
              um(u"SELECT COUNT(*) FROM MOVCAIXA"_s));
    // Keeps the previous check from passing on an empty table.
    EXPECT_GE(um(u"SELECT COUNT(*) FROM MOVCAIXA"_s), 3);
    EXPECT_EQ(um(u"SELECT COUNT(*) FROM LOG WHERE DESCRICAO = '"_s + QString::fromUtf8(c.log) + u"'"_s), 1);
    // The reversal must leave nothing pending in the dataset's transaction.
    EXPECT_FALSE(aux()->QAlterarPagamentoParcela->transaction()->dirty());
}

INSTANTIATE_TEST_SUITE_P(Casos, EstornoPagamentoTest, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

class CorrecaoPagamentoTest : public testing_support::ModulosTest {
protected:
    TDmAuxiliar* aux() { return modulos->dmAuxiliar; }
};

// A reversal that meets another workstation's lock must change nothing and write no log.
TEST_F(CorrecaoPagamentoTest, EstornoRecusadoNaoMexeEmNadaNemGravaLog) {
    ASSERT_TRUE(logar(u"MARIA"_s));
    // Another workstation is changing the payment and has not committed.
    auto outra = testing_support::connect(caminho);
    db::Transaction t(outra.get());
    // A no-op update that takes the row lock on payment 2 without changing its data; the
    // transaction stays open until t.rollback().
    db::executeSql(&t, u"UPDATE PARCELASPGTO SET HORA = HORA WHERE CODPARCELAPGTO = 2"_s);
    aux()->AbrirPagamento(2);
    // With payment 2 locked elsewhere, the reversal has to fail by throwing rather than delete
    // only part of the data.
    EXPECT_THROW(aux()->EstornarPagamento(false), std::exception);
    // Releases the other connection's lock before the counts below.
    t.rollback();
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELAPGTO = 2"_s), 1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVCAIXA WHERE CODPARCELAPGTO = 2"_s), 1);
    // Book row 4 is payment 2's, the same pairing DinheiroParcial uses.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CAIXAPARCELAS WHERE CODCXPARCELA = 4"_s), 1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM LOG WHERE DESCRICAO LIKE 'ESTORNOU PGTO DE PARCELA DA PARCELA 4 %'"_s), 0);
    // After the refusal the dataset is still open on the payment rather than emptied.
    EXPECT_FALSE(aux()->QAlterarPagamentoParcela->isEmpty()) << "the payment is shown as the server kept it";
    EXPECT_FALSE(aux()->QAlterarPagamentoParcela->transaction()->dirty());
}

TEST_F(CorrecaoPagamentoTest, CorrecaoAcompanhaCaixaELivroENaoMexeNaQuitacao) {
    ASSERT_TRUE(logar(u"MARIA"_s));
    aux()->AbrirPagamento(3); // 1.050,00 by cheque, installment 8 settled
    db::Dataset* pg = aux()->QAlterarPagamentoParcela;
    pg->edit();
    // Three decimal places, so the exact equalities below fail if any of the three tables rounds
    // the value to cents.
    pg->field(u"VALOR"_s)->setValue(1000.125);
    // Compared below with CURRENT_DATE - 30 on the server, so the client and server dates must
    // agree.
    pg->field(u"DATA"_s)->setValue(QDate::currentDate().addDays(-30));
    ASSERT_TRUE(aux()->CorrigirPagamento());
    const QString hoje30 = u"CURRENT_DATE - 30"_s;
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELAPGTO = 3 AND VALOR = 1000.125 AND DATA = "_s +
                     hoje30),
              1);
    EXPECT_EQ(
        contar(u"SELECT COUNT(*) FROM MOVCAIXA WHERE CODPARCELAPGTO = 3 AND VALOR = 1000.125 AND DATA = "_s + hoje30),
        1);
    // Book row 2 belongs to payment 3 and must follow both the new value and the new date.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CAIXAPARCELAS WHERE CODCXPARCELA = 2 AND VALOR = 1000.125 AND DATA = "_s +
                     hoje30),
              1);
    // No book row may keep the old 1050, so the correction updates the row in place rather than
    // adding one.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CAIXAPARCELAS WHERE VALOR = 1050"_s), 0);
    // The correction lowers the amount but leaves the installment settled.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA = 8 AND PAGO = 'S'"_s), 1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM LOG WHERE DESCRICAO = 'ALTEROU PGTO DE PARCELA DA PARCELA 8'"_s), 1);
}

TEST_F(CorrecaoPagamentoTest, ValorZeroOuNegativoRecusado) {
    ASSERT_TRUE(logar(u"MARIA"_s));
    const int registros = contar(u"SELECT COUNT(*) FROM LOG"_s);
    // Zero, negative, a value that rounds to 0,00 at two places, and null must each be refused
    // with the same message.
    for (const QVariant& v : {QVariant(0.0), QVariant(-5.0), QVariant(0.004), QVariant()}) {
        SCOPED_TRACE(v.toString().toStdString());
        // Cleared each round so the message list is compared to exactly one entry.
        tela->caixas.clear();
        aux()->AbrirPagamento(2);
        db::Dataset* pg = aux()->QAlterarPagamentoParcela;
        pg->edit();
        pg->field(u"VALOR"_s)->setValue(v);
        EXPECT_FALSE(aux()->CorrigirPagamento());
        EXPECT_EQ(tela->caixas, QStringList{u"O valor do pagamento deve ser maior que zero."_s});
        EXPECT_TRUE(pg->editing()) << "the typed value stays to be corrected";
        // Cancelled here because the refusal leaves the dataset in edit, before the next
        // AbrirPagamento.
        pg->cancel();
    }
    // The stored value stays 500 and no log row is added by any of the four refusals.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELAPGTO = 2 AND VALOR = 500"_s), 1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM LOG"_s), registros);
}

TEST_F(CorrecaoPagamentoTest, FaturamentoComPagamentoNaoEExcluido) {
    TDmMovimento* mv = modulos->dmMovimento;
    // Movement of account 2 (installment 4 has a payment) and of account 9 (none).
    for (const auto& [conta, apagado] : {std::pair{2, false}, std::pair{9, true}}) {
        SCOPED_TRACE(conta);
        tela->caixas.clear();
        const int movimento =
            db::executeSql(mv->TsMovimento, u"SELECT CODMOVIMENTO FROM CONTASPAGARRECEBER WHERE CODCONTA = :C"_s,
                           {conta})
                .at(0)
                .toInt();
        mv->FiltrarMovimentos(u"AND CODMOVIMENTO="_s + QString::number(movimento));
        mv->QMovimentos->open();
        mv->QMovimentos->edit();
        // Closed and opened again so it is read after the filter and edit above, before locate.
        mv->QContasPagarReceber->close();
        mv->QContasPagarReceber->open();
        ASSERT_TRUE(mv->QContasPagarReceber->locate(u"CODCONTA"_s, conta));
        EXPECT_EQ(mv->ExcluirFaturamento(), apagado);
        EXPECT_EQ(tela->caixas.size(), apagado ? 0 : 1);
        mv->QMovimentos->post();
        // The post and the commit make the deletion, or its absence, visible to contar.
        mv->TsMovimento->commitRetaining();
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CONTASPAGARRECEBER WHERE CODCONTA = "_s + QString::number(conta)),
                  apagado ? 0 : 1);
    }
}

// Two partial payments of the same amount on the same day: reversing one leaves the other with its cash rows,
// and the installment open with more owed.
TEST_F(CorrecaoPagamentoTest, EstornoDeUmDeDoisPagamentosParciais) {
    TDmMovimento* mv = modulos->dmMovimento;
    mv->FiltrarContasPagar(u"AND PC.CODPARCELA = 6"_s, {});
    mv->QContasPagar->open();
    ASSERT_EQ(mv->QContasPagar->recordCount(), 1);
    mv->QPagamento->reopen();
    // Both calls return the new payment codes; same value and same day, so only their codes tell
    // the book rows apart.
    const int primeiro = mv->PagarEmDinheiro(120);
    const int segundo = mv->PagarEmDinheiro(120);
    // false: confirmed without settling, so the installment stays open.
    ASSERT_TRUE(mv->ConfirmarPagamento(false));
    ASSERT_EQ(contar(u"SELECT COUNT(*) FROM CAIXAPARCELAS WHERE VALOR = 120"_s), 2);

    aux()->AbrirPagamento(primeiro);
    EXPECT_FALSE(aux()->ParcelaDoPagamentoQuitada());
    aux()->EstornarPagamento(false);
    const QString outro = QString::number(segundo);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA = 6"_s), 1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELAPGTO = "_s + outro), 1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVCAIXA WHERE CODPARCELAPGTO = "_s + outro), 1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVCAIXA WHERE CODPARCELAPGTO = "_s + QString::number(primeiro)), 0);
    // One of the two equal book rows remains: the reversal removed only the one belonging to its
    // payment.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CAIXAPARCELAS WHERE VALOR = 120"_s), 1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA = 6 AND PAGO = 'N'"_s), 1);
    // What is owed, as the open list shows it.
    mv->QContasPagar->reopen();
    // RESTANTE after the surviving 120 payment, rounded to two places so float noise cannot break
    // the equality.
    EXPECT_DOUBLE_EQ(Arredondar(2, mv->QContasPagar->field(u"RESTANTE"_s)->asFloat()), 120);
}

// Installments settled together by "Total" share their cash-book rows, discount and cheques: reversing one
// payment reverses them all (naming the others first), so that no settled installment is left with a discount,
// cash row or cheque taken from it, and the book falls back exactly to what it was.
TEST_F(CorrecaoPagamentoTest, EstornoDeUmPagamentoDoTotalLevaOsFeitosJunto) {
    // Each installment is 240,00; dinheiro, cheque and desconto add up to the total passed to
    // ConfirmarTotal, e.g. 400 + 80 = 480 for two and 200 + 40 = 240 for one.
    const struct {
        const char* nome;
        QList<int> parcelas; // each of 240,00
        double dinheiro;
        double cheque; // an own cheque issued in the dialog
        double desconto;
        bool voltar;
    } casos[] = {
        {"DinheiroComDesconto", {6, 7}, 400, 0, 80, true},
        {"DinheiroSemDesconto", {6, 7}, 480, 0, 0, false},
        {"ChequeProprio", {6, 7}, 0, 480, 0, true},
        {"UmaSoParcela", {6}, 200, 0, 40, true},
    };
    TDmMovimento* mv = modulos->dmMovimento;
    ASSERT_TRUE(logar(u"MARIA"_s));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Sums scaled to cents and cast to INTEGER, because contar returns an int and equal cents
        // compare exactly.
        const QString soma = u"SELECT CAST(COALESCE(SUM(VALOR), 0) * 100 AS INTEGER) FROM "_s;
        const int livroAntes = contar(soma + u"CAIXAPARCELAS"_s);
        const int descontosAntes = contar(soma + u"DESCONTOPARCELA"_s);
        const int chequesAntes = contar(u"SELECT COUNT(*) FROM CHEQUES"_s);
        // Both installments are listed in code order, so linhas 0 and 1 are 6 and 7, and the
        // one-installment case takes only 6.
        mv->FiltrarContasPagar(u"AND PC.CODPARCELA IN (6, 7)"_s, u"ORDER BY PC.CODPARCELA"_s);
        mv->QContasPagar->open();
        QList<int> linhas;
        for (int i = 0; i < c.parcelas.size(); ++i)
            linhas << i;
        mv->QuitarParcelas(linhas);
        mv->AbrirChequesParcelas(u"'6','7'"_s);
        // The own cheque (TIPO "P") is recorded and issued for the total before confirming.
        if (c.cheque > 0) {
            mv->QCheques->open();
            mv->QCheques->append();
            mv->QCheques->field(u"TIPO"_s)->setValue(u"P"_s);
            mv->QCheques->field(u"NRCHEQUE"_s)->setValue(u"000480"_s);
            mv->QCheques->field(u"VALOR"_s)->setValue(c.cheque);
            mv->Gravar(mv->QCheques);
            mv->EmitirChequeDoTotal();
        }
        mv->ConfirmarTotal(240.0 * c.parcelas.size(), c.dinheiro, false, c.desconto);
        ASSERT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA IN (6, 7) AND PAGO = 'S'"_s),
                  c.parcelas.size());

        // The lower code among installment 6's payments.
        const int primeiro = contar(u"SELECT MIN(CODPARCELAPGTO) FROM PARCELASPGTO WHERE CODPARCELA = 6"_s);
        aux()->AbrirPagamento(primeiro);
        // Installment 7 is named among the payments made together only when both were paid.
        EXPECT_EQ(aux()->PagamentosJuntosDoPagamento().contains(u"a parcela 2 (código 7"_s), c.parcelas.size() > 1)
            << qPrintable(aux()->PagamentosJuntosDoPagamento());
        EXPECT_EQ(aux()->ChequeAPagarDoPagamento().isEmpty(), c.cheque == 0) << "the shared cheque is asked about";
        // true asks for the own cheque to be deleted, which the CHEQUES count below checks.
        aux()->EstornarPagamento(c.voltar, true);

        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA IN (6, 7)"_s), 0);
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVCAIXA WHERE CODPARCELA IN (6, 7)"_s), 0);
        // The book's sum returns to its value before the payment, so every shared row went.
        EXPECT_EQ(contar(soma + u"CAIXAPARCELAS"_s), livroAntes) << "the book as before the payment";
        EXPECT_EQ(contar(soma + u"DESCONTOPARCELA"_s), descontosAntes) << "the whole discount went, and no other";
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHEQUES"_s), chequesAntes) << "the own cheque deleted as asked";
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHPARCELAS CP WHERE NOT EXISTS (SELECT 1 FROM PARCELASPGTO PG "
                         "WHERE PG.CODPARCELAPGTO = CP.CODPARCELAPGTO)"_s),
                  0);
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA IN (6, 7) AND PAGO = 'S'"_s),
                  c.voltar ? 0 : int(c.parcelas.size()));
        // The other installment's reversal is logged only when there was one.
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM LOG WHERE DESCRICAO LIKE 'ESTORNOU PGTO DE PARCELA DA PARCELA 7 %'"_s),
                  c.parcelas.size() > 1 ? 1 : 0);

        // The next case starts from both installments open.
        auto outra = testing_support::connect(caminho);
        db::Transaction t(outra.get());
        db::executeSql(&t, u"UPDATE PARCELASCONTAS SET PAGO = 'N' WHERE CODPARCELA IN (6, 7)"_s);
        db::executeSql(&t, u"DELETE FROM LOG WHERE DESCRICAO LIKE 'ESTORNOU%'"_s);
        t.commit();
    }
}

// The payment dialog deletes a payment only alone: one made together with other installments is refused,
// naming them.
TEST_F(CorrecaoPagamentoTest, PagamentoDoTotalNaoEExcluidoSozinhoNoDialogo) {
    TDmMovimento* mv = modulos->dmMovimento;
    mv->FiltrarContasPagar(u"AND PC.CODPARCELA IN (6, 7)"_s, u"ORDER BY PC.CODPARCELA"_s);
    mv->QContasPagar->open();
    // Both installments are settled together in cash, so their payments are linked as one total.
    mv->QuitarParcelas({0, 1});
    mv->ConfirmarTotal(480, 480, false, 0);
    {
        // Put back on the open list by hand, its payment still there.
        auto outra = testing_support::connect(caminho);
        db::Transaction t(outra.get());
        db::executeSql(&t, u"UPDATE PARCELASCONTAS SET PAGO = 'N' WHERE CODPARCELA = 6"_s);
        t.commit();
    }
    mv->FiltrarContasPagar(u"AND PC.CODPARCELA = 6"_s, {});
    mv->QContasPagar->open();
    mv->QPagamento->reopen();
    ASSERT_EQ(mv->QPagamento->recordCount(), 1);
    // Refused because the payment was made together with installment 7, which the single message
    // names.
    EXPECT_FALSE(mv->ExcluirPagamento());
    ASSERT_EQ(tela->caixas.size(), 1);
    EXPECT_TRUE(tela->caixas[0].contains(u"a parcela 2 (código 7"_s)) << qPrintable(tela->caixas[0]);
    // Committed before the counts so both payments and the single 480 book row are seen to
    // survive.
    mv->TsMovimento->commitRetaining();
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA IN (6, 7)"_s), 2);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CAIXAPARCELAS WHERE VALOR = 480"_s), 1);
}
