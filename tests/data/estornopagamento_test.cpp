// Reversing and correcting a payment from the paid-accounts list, without any window: what the server keeps,
// seen from another workstation.
#include "support/modulos.h"

#include "common/utilitarios.h"
#include "data/tdmauxiliar.h"
#include "data/tdmmovimento.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }

// The sample payments: each with what was written when it was made.
struct Caso {
    const char* nome;
    int pagamento;
    int parcela;
    bool quitada; // installment settled before the reversal
    bool voltar;  // answer to "put it back on the open list?"
    const char* pagoDepois;
    int livro;    // its cash-book row, 0 when none
    int cheque;   // the cheque linked to it, 0 when none
    int desconto; // the discount linked to it, 0 when none
    const char* log;
    // What becomes of its cheque: "registrado" (cleared, stays as it is), "carteira" (a customer's, back in
    // the portfolio), "excluido" or "cancelado" (an own one still to pay, as the user chose).
    const char* chequeDepois = "";
    bool excluirCheque = false;
};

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

class EstornoPagamentoTest : public testing_support::ModulosTest, public ::testing::WithParamInterface<Caso> {
protected:
    TDmAuxiliar* aux() { return modulos->dmAuxiliar; }
    int um(const QString& sql) { return contar(sql); }
};

TEST_P(EstornoPagamentoTest, EstornoLevaCaixaLivroVinculosEDesconto) {
    const Caso& c = GetParam();
    ASSERT_TRUE(logar(S("MARIA")));
    const int livros = um(S("SELECT COUNT(*) FROM CAIXAPARCELAS"));
    aux()->AbrirPagamento(c.pagamento);
    EXPECT_EQ(aux()->ParcelaDoPagamentoQuitada(), c.quitada);
    const std::string destino = c.chequeDepois;
    // Only an own cheque still to pay is the user's to decide.
    EXPECT_EQ(aux()->ChequeAPagarDoPagamento().isEmpty(), destino != "excluido" && destino != "cancelado");
    aux()->EstornarPagamento(c.voltar, c.excluirCheque);

    const QString cod = QString::number(c.pagamento);
    EXPECT_EQ(um(S("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELAPGTO = ") + cod), 0);
    EXPECT_EQ(um(S("SELECT COUNT(*) FROM MOVCAIXA WHERE CODPARCELAPGTO = ") + cod), 0);
    EXPECT_EQ(um(S("SELECT COUNT(*) FROM CHPARCELAS WHERE CODPARCELAPGTO = ") + cod), 0);
    EXPECT_EQ(um(S("SELECT COUNT(*) FROM LINKDESCONTOPARCELEA WHERE CODPARCELAPGTO = ") + cod), 0);
    if (c.livro) {
        EXPECT_EQ(um(S("SELECT COUNT(*) FROM CAIXAPARCELAS WHERE CODCXPARCELA = ") + QString::number(c.livro)), 0);
        EXPECT_EQ(um(S("SELECT COUNT(*) FROM CAIXAPARCELAS")), livros - 1) << "only its own row";
    } else {
        EXPECT_EQ(um(S("SELECT COUNT(*) FROM CAIXAPARCELAS")), livros);
    }
    if (c.cheque) {
        const QString ch = QString::number(c.cheque);
        EXPECT_EQ(um(S("SELECT COUNT(*) FROM CHEQUES WHERE CODCHEQUE = ") + ch), destino == "excluido" ? 0 : 1)
            << "the cheque stays registered unless deleted";
        EXPECT_EQ(um(S("SELECT COUNT(*) FROM CHCANCELADOS WHERE CODCHEQUE = ") + ch), destino == "cancelado" ? 1 : 0);
        EXPECT_EQ(um(S("SELECT COUNT(*) FROM SPCHEQUESRECEBER WHERE CODCHEQUE = ") + ch),
                  destino == "carteira" ? 1 : 0);
        if (destino == "carteira") {
            EXPECT_EQ(um(S("SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE = ") + ch), 0)
                << "the deposit its pass-on wrote is undone";
            EXPECT_EQ(um(S("SELECT COUNT(*) FROM CHEQUES WHERE DEPOSITADO IS NULL AND CODCHEQUE = ") + ch), 1);
        }
        if (destino == "excluido" || destino == "cancelado") {
            EXPECT_EQ(um(S("SELECT COUNT(*) FROM SPCHEQUESPAGAR WHERE CODCHEQUE = ") + ch), 0)
                << "out of the cheques to pay";
        }
    }
    EXPECT_EQ(um(S("SELECT COUNT(*) FROM CHPARCELAS CP WHERE NOT EXISTS (SELECT 1 FROM PARCELASPGTO PG WHERE "
                   "PG.CODPARCELAPGTO = CP.CODPARCELAPGTO) OR NOT EXISTS (SELECT 1 FROM CHEQUES C WHERE "
                   "C.CODCHEQUE = CP.CODCHEQUE)")),
              0)
        << "no link without its payment or cheque";
    if (c.desconto) {
        EXPECT_EQ(
            um(S("SELECT COUNT(*) FROM DESCONTOPARCELA WHERE CODDESCONTOPARCELA = ") + QString::number(c.desconto)), 0);
    }
    EXPECT_EQ(um(S("SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA = ") + QString::number(c.parcela) +
                 S(" AND PAGO = '") + S(c.pagoDepois) + S("'")),
              1);
    // The other payments keep theirs.
    EXPECT_EQ(um(S("SELECT COUNT(*) FROM MOVCAIXA WHERE CODPARCELAPGTO <> ") + cod),
              um(S("SELECT COUNT(*) FROM MOVCAIXA")));
    EXPECT_GE(um(S("SELECT COUNT(*) FROM MOVCAIXA")), 3);
    EXPECT_EQ(um(S("SELECT COUNT(*) FROM LOG WHERE DESCRICAO = '") + S(c.log) + S("'")), 1);
    EXPECT_FALSE(aux()->QAlterarPagamentoParcela->transaction()->dirty());
}

INSTANTIATE_TEST_SUITE_P(Casos, EstornoPagamentoTest, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

class CorrecaoPagamentoTest : public testing_support::ModulosTest {
protected:
    TDmAuxiliar* aux() { return modulos->dmAuxiliar; }
};

TEST_F(CorrecaoPagamentoTest, EstornoRecusadoNaoMexeEmNadaNemGravaLog) {
    ASSERT_TRUE(logar(S("MARIA")));
    // Another workstation is changing the payment and has not committed.
    auto outra = testing_support::connect(caminho);
    db::Transaction t(outra.get());
    db::executeSql(&t, S("UPDATE PARCELASPGTO SET HORA = HORA WHERE CODPARCELAPGTO = 2"));
    aux()->AbrirPagamento(2);
    EXPECT_THROW(aux()->EstornarPagamento(false), std::exception);
    t.rollback();
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELAPGTO = 2")), 1);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM MOVCAIXA WHERE CODPARCELAPGTO = 2")), 1);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM CAIXAPARCELAS WHERE CODCXPARCELA = 4")), 1);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM LOG WHERE DESCRICAO LIKE 'ESTORNOU PGTO DE PARCELA DA PARCELA 4 %'")), 0);
    EXPECT_FALSE(aux()->QAlterarPagamentoParcela->isEmpty()) << "the payment is shown as the server kept it";
    EXPECT_FALSE(aux()->QAlterarPagamentoParcela->transaction()->dirty());
}

TEST_F(CorrecaoPagamentoTest, CorrecaoAcompanhaCaixaELivroENaoMexeNaQuitacao) {
    ASSERT_TRUE(logar(S("MARIA")));
    aux()->AbrirPagamento(3); // 1.050,00 by cheque, installment 8 settled
    db::Dataset* pg = aux()->QAlterarPagamentoParcela;
    pg->edit();
    pg->field(S("VALOR"))->setValue(1000.125);
    pg->field(S("DATA"))->setValue(QDate::currentDate().addDays(-30));
    ASSERT_TRUE(aux()->CorrigirPagamento());
    const QString hoje30 = S("CURRENT_DATE - 30");
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELAPGTO = 3 AND VALOR = 1000.125 AND DATA = ") +
                     hoje30),
              1);
    EXPECT_EQ(
        contar(S("SELECT COUNT(*) FROM MOVCAIXA WHERE CODPARCELAPGTO = 3 AND VALOR = 1000.125 AND DATA = ") + hoje30),
        1);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM CAIXAPARCELAS WHERE CODCXPARCELA = 2 AND VALOR = 1000.125 AND DATA = ") +
                     hoje30),
              1);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM CAIXAPARCELAS WHERE VALOR = 1050")), 0);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA = 8 AND PAGO = 'S'")), 1);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM LOG WHERE DESCRICAO = 'ALTEROU PGTO DE PARCELA DA PARCELA 8'")), 1);
}

TEST_F(CorrecaoPagamentoTest, ValorZeroOuNegativoRecusado) {
    ASSERT_TRUE(logar(S("MARIA")));
    const int registros = contar(S("SELECT COUNT(*) FROM LOG"));
    for (const QVariant& v : {QVariant(0.0), QVariant(-5.0), QVariant(0.004), QVariant()}) {
        SCOPED_TRACE(v.toString().toStdString());
        tela->caixas.clear();
        aux()->AbrirPagamento(2);
        db::Dataset* pg = aux()->QAlterarPagamentoParcela;
        pg->edit();
        pg->field(S("VALOR"))->setValue(v);
        EXPECT_FALSE(aux()->CorrigirPagamento());
        EXPECT_EQ(tela->caixas, QStringList{S("O valor do pagamento deve ser maior que zero.")});
        EXPECT_TRUE(pg->editing()) << "the typed value stays to be corrected";
        pg->cancel();
    }
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELAPGTO = 2 AND VALOR = 500")), 1);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM LOG")), registros);
}

TEST_F(CorrecaoPagamentoTest, FaturamentoComPagamentoNaoEExcluido) {
    TDmMovimento* mv = modulos->dmMovimento;
    // Movement of account 2 (installment 4 has a payment) and of account 9 (none).
    for (const auto& [conta, apagado] : {std::pair{2, false}, std::pair{9, true}}) {
        SCOPED_TRACE(conta);
        tela->caixas.clear();
        const int movimento =
            db::executeSql(mv->TsMovimento, S("SELECT CODMOVIMENTO FROM CONTASPAGARRECEBER WHERE CODCONTA = :C"),
                           {conta})
                .at(0)
                .toInt();
        mv->FiltrarMovimentos(S("AND CODMOVIMENTO=") + QString::number(movimento));
        mv->QMovimentos->open();
        mv->QMovimentos->edit();
        mv->QContasPagarReceber->close();
        mv->QContasPagarReceber->open();
        ASSERT_TRUE(mv->QContasPagarReceber->locate(S("CODCONTA"), conta));
        EXPECT_EQ(mv->ExcluirFaturamento(), apagado);
        EXPECT_EQ(tela->caixas.size(), apagado ? 0 : 1);
        mv->QMovimentos->post();
        mv->TsMovimento->commitRetaining();
        EXPECT_EQ(contar(S("SELECT COUNT(*) FROM CONTASPAGARRECEBER WHERE CODCONTA = ") + QString::number(conta)),
                  apagado ? 0 : 1);
    }
}

// Two partial payments of the same amount on the same day: reversing one leaves the other with its cash rows,
// and the installment open with more owed.
TEST_F(CorrecaoPagamentoTest, EstornoDeUmDeDoisPagamentosParciais) {
    TDmMovimento* mv = modulos->dmMovimento;
    mv->FiltrarContasPagar(S("AND PC.CODPARCELA = 6"), {});
    mv->QContasPagar->open();
    ASSERT_EQ(mv->QContasPagar->recordCount(), 1);
    mv->QPagamento->reopen();
    const int primeiro = mv->PagarEmDinheiro(120);
    const int segundo = mv->PagarEmDinheiro(120);
    ASSERT_TRUE(mv->ConfirmarPagamento(false));
    ASSERT_EQ(contar(S("SELECT COUNT(*) FROM CAIXAPARCELAS WHERE VALOR = 120")), 2);

    aux()->AbrirPagamento(primeiro);
    EXPECT_FALSE(aux()->ParcelaDoPagamentoQuitada());
    aux()->EstornarPagamento(false);
    const QString outro = QString::number(segundo);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA = 6")), 1);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELAPGTO = ") + outro), 1);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM MOVCAIXA WHERE CODPARCELAPGTO = ") + outro), 1);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM MOVCAIXA WHERE CODPARCELAPGTO = ") + QString::number(primeiro)), 0);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM CAIXAPARCELAS WHERE VALOR = 120")), 1);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA = 6 AND PAGO = 'N'")), 1);
    // What is owed, as the open list shows it.
    mv->QContasPagar->reopen();
    EXPECT_DOUBLE_EQ(Arredondar(2, mv->QContasPagar->field(S("RESTANTE"))->asFloat()), 120);
}

// Installments settled together by "Total" share their cash-book rows, discount and cheques: reversing one
// payment reverses them all (naming the others first), so that no settled installment is left with a discount,
// cash row or cheque taken from it, and the book falls back exactly to what it was.
TEST_F(CorrecaoPagamentoTest, EstornoDeUmPagamentoDoTotalLevaOsFeitosJunto) {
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
    ASSERT_TRUE(logar(S("MARIA")));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString soma = S("SELECT CAST(COALESCE(SUM(VALOR), 0) * 100 AS INTEGER) FROM ");
        const int livroAntes = contar(soma + S("CAIXAPARCELAS"));
        const int descontosAntes = contar(soma + S("DESCONTOPARCELA"));
        const int chequesAntes = contar(S("SELECT COUNT(*) FROM CHEQUES"));
        mv->FiltrarContasPagar(S("AND PC.CODPARCELA IN (6, 7)"), S("ORDER BY PC.CODPARCELA"));
        mv->QContasPagar->open();
        QList<int> linhas;
        for (int i = 0; i < c.parcelas.size(); ++i)
            linhas << i;
        mv->QuitarParcelas(linhas);
        mv->AbrirChequesParcelas(S("'6','7'"));
        if (c.cheque > 0) {
            mv->QCheques->open();
            mv->QCheques->append();
            mv->QCheques->field(S("TIPO"))->setValue(S("P"));
            mv->QCheques->field(S("NRCHEQUE"))->setValue(S("000480"));
            mv->QCheques->field(S("VALOR"))->setValue(c.cheque);
            mv->Gravar(mv->QCheques);
            mv->EmitirChequeDoTotal();
        }
        mv->ConfirmarTotal(240.0 * c.parcelas.size(), c.dinheiro, false, c.desconto);
        ASSERT_EQ(contar(S("SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA IN (6, 7) AND PAGO = 'S'")),
                  c.parcelas.size());

        const int primeiro = contar(S("SELECT MIN(CODPARCELAPGTO) FROM PARCELASPGTO WHERE CODPARCELA = 6"));
        aux()->AbrirPagamento(primeiro);
        EXPECT_EQ(aux()->PagamentosJuntosDoPagamento().contains(S("a parcela 2 (código 7")), c.parcelas.size() > 1)
            << qPrintable(aux()->PagamentosJuntosDoPagamento());
        EXPECT_EQ(aux()->ChequeAPagarDoPagamento().isEmpty(), c.cheque == 0) << "the shared cheque is asked about";
        aux()->EstornarPagamento(c.voltar, true);

        EXPECT_EQ(contar(S("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA IN (6, 7)")), 0);
        EXPECT_EQ(contar(S("SELECT COUNT(*) FROM MOVCAIXA WHERE CODPARCELA IN (6, 7)")), 0);
        EXPECT_EQ(contar(soma + S("CAIXAPARCELAS")), livroAntes) << "the book as before the payment";
        EXPECT_EQ(contar(soma + S("DESCONTOPARCELA")), descontosAntes) << "the whole discount went, and no other";
        EXPECT_EQ(contar(S("SELECT COUNT(*) FROM CHEQUES")), chequesAntes) << "the own cheque deleted as asked";
        EXPECT_EQ(contar(S("SELECT COUNT(*) FROM CHPARCELAS CP WHERE NOT EXISTS (SELECT 1 FROM PARCELASPGTO PG "
                           "WHERE PG.CODPARCELAPGTO = CP.CODPARCELAPGTO)")),
                  0);
        EXPECT_EQ(contar(S("SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA IN (6, 7) AND PAGO = 'S'")),
                  c.voltar ? 0 : int(c.parcelas.size()));
        EXPECT_EQ(contar(S("SELECT COUNT(*) FROM LOG WHERE DESCRICAO LIKE 'ESTORNOU PGTO DE PARCELA DA PARCELA 7 %'")),
                  c.parcelas.size() > 1 ? 1 : 0);

        // The next case starts from both installments open.
        auto outra = testing_support::connect(caminho);
        db::Transaction t(outra.get());
        db::executeSql(&t, S("UPDATE PARCELASCONTAS SET PAGO = 'N' WHERE CODPARCELA IN (6, 7)"));
        db::executeSql(&t, S("DELETE FROM LOG WHERE DESCRICAO LIKE 'ESTORNOU%'"));
        t.commit();
    }
}

// The payment dialog deletes a payment only alone: one made together with other installments is refused,
// naming them.
TEST_F(CorrecaoPagamentoTest, PagamentoDoTotalNaoEExcluidoSozinhoNoDialogo) {
    TDmMovimento* mv = modulos->dmMovimento;
    mv->FiltrarContasPagar(S("AND PC.CODPARCELA IN (6, 7)"), S("ORDER BY PC.CODPARCELA"));
    mv->QContasPagar->open();
    mv->QuitarParcelas({0, 1});
    mv->ConfirmarTotal(480, 480, false, 0);
    {
        // Put back on the open list by hand, its payment still there.
        auto outra = testing_support::connect(caminho);
        db::Transaction t(outra.get());
        db::executeSql(&t, S("UPDATE PARCELASCONTAS SET PAGO = 'N' WHERE CODPARCELA = 6"));
        t.commit();
    }
    mv->FiltrarContasPagar(S("AND PC.CODPARCELA = 6"), {});
    mv->QContasPagar->open();
    mv->QPagamento->reopen();
    ASSERT_EQ(mv->QPagamento->recordCount(), 1);
    EXPECT_FALSE(mv->ExcluirPagamento());
    ASSERT_EQ(tela->caixas.size(), 1);
    EXPECT_TRUE(tela->caixas[0].contains(S("a parcela 2 (código 7"))) << qPrintable(tela->caixas[0]);
    mv->TsMovimento->commitRetaining();
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA IN (6, 7)")), 2);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM CAIXAPARCELAS WHERE VALOR = 480")), 1);
}
