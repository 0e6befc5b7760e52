#include "support/modulos.h"

#include "data/tdm.h"
#include "data/tdmauxiliar.h"
#include "data/tdmmovimento.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"

// The views and procedures of the shared database, called as the program calls them, on the sample data.
class ObjetosServidorTest : public testing_support::ModulosTest {
protected:
    // Every statement of a test goes through this one transaction, so each query sees what the
    // earlier ones wrote, committed or not.
    db::Transaction* tr() { return modulos->dm->Transaction; }
    // Returns a single row as a vector of columns in select order; an empty vector means no row,
    // which tests assert before indexing into it.
    std::vector<QVariant> um(const QString& sql, const QVariantList& p = {}) { return db::executeSql(tr(), sql, p); }
    // All rows, each a vector of columns in select order, so tests address columns by position and
    // the select list order matters.
    std::vector<std::vector<QVariant>> todos(const QString& sql, const QVariantList& p = {}) {
        return db::selectSql(tr(), sql, p);
    }
};

TEST_F(ObjetosServidorTest, ContasPagarSomaPagamentosEDizQuantoFalta) {
    // An open installment without payments owes its whole value.
    const auto aberta = um(QStringLiteral(
        "SELECT FIRST 1 P.CODPARCELA, P.VALORPARCELA FROM PARCELASCONTAS P WHERE P.PAGO = 'N' AND NOT EXISTS "
        "(SELECT 1 FROM PARCELASPGTO G WHERE G.CODPARCELA = P.CODPARCELA) AND EXISTS (SELECT 1 FROM SPCONTASPAGAR S "
        "WHERE S.CODPARCELA = P.CODPARCELA)"));
    // Guards the indexing below: if the sample had no unpaid installment without payments that the
    // view lists, aberta would be empty.
    ASSERT_FALSE(aberta.empty());
    const int cod = aberta[0].toInt();
    const double valor = aberta[1].toDouble();
    const QString linha =
        QStringLiteral("SELECT PAGO, TOTALPAGO, RESTANTE FROM SPCONTASPAGAR C WHERE C.CODPARCELA = ?");
    // With no payments yet, TOTALPAGO must be 0 and RESTANTE the whole VALORPARCELA.
    auto r = um(linha, {cod});
    EXPECT_EQ(r[0].toString(), QStringLiteral("N"));
    EXPECT_DOUBLE_EQ(r[1].toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(r[2].toDouble(), valor);

    // Two partial payments of 40 and 0.5 must sum to 40.5; for an installment of 100, RESTANTE
    // would then be 59.5, compared with a tolerance because of the floating subtraction.
    for (double pago : {40.0, 0.5}) {
        um(QStringLiteral("INSERT INTO PARCELASPGTO (CODPARCELAPGTO, CODPARCELA, VALOR, DATA, TIPO) "
                          "VALUES (GEN_ID(GEN_PARCELASPGTO, 1), ?, ?, CURRENT_DATE, 'D')"),
           {cod, pago});
    }
    r = um(linha, {cod});
    EXPECT_DOUBLE_EQ(r[1].toDouble(), 40.5);
    EXPECT_NEAR(r[2].toDouble(), valor - 40.5, 1e-9);

    // Settled installments leave the open list the main screen reads.
    um(QStringLiteral("UPDATE PARCELASCONTAS SET PAGO = 'S' WHERE CODPARCELA = ?"), {cod});
    // Once PAGO is 'S', the row drops out of the PAGO = 'N' filter and appears exactly once in
    // SPCONTASPAGAS.
    EXPECT_TRUE(
        todos(QStringLiteral("SELECT * FROM SPCONTASPAGAR C WHERE C.PAGO = 'N' AND C.CODPARCELA = ?"), {cod}).empty());
    EXPECT_EQ(todos(QStringLiteral("SELECT CODPARCELA, PAGO FROM SPCONTASPAGAS WHERE CODPARCELA = ?"), {cod}).size(),
              1u);
}

TEST_F(ObjetosServidorTest, TotalMovDevolveUmaLinhaComOQueFaltaQuitar) {
    // Picks a DP movement with at least one installment through its account; at(0) throws if the
    // sample has none.
    const int mov = um(QStringLiteral("SELECT FIRST 1 M.CODMOVIMENTO FROM MOVIMENTOSPRODUTOS M WHERE M.TIPO = 'DP' AND "
                                      "EXISTS (SELECT 1 FROM CONTASPAGARRECEBER C JOIN PARCELASCONTAS P ON "
                                      "P.CODCONTA = C.CODCONTA WHERE C.CODMOVIMENTO = M.CODMOVIMENTO)"))
                        .at(0)
                        .toInt();
    // TOTALMOV is selectable: exactly one row, column 0 TOTALGERAL and column 1 SOMAPAGAMENTOS.
    const auto t = todos(QStringLiteral("SELECT TOTALGERAL, SOMAPAGAMENTOS FROM TOTALMOV(?)"), {mov});
    ASSERT_EQ(t.size(), 1u);
    EXPECT_GT(t[0][1].toDouble(), 0.0) << "a movement with installments has payments planned";
    EXPECT_GT(t[0][0].toDouble(), 0.0);

    // A bare new movement: one row, nothing planned yet.
    um(QStringLiteral("INSERT INTO MOVIMENTOSPRODUTOS (CODMOVIMENTO, CODIGOCONTABIL, CODFILIAL, TIPO, DATA) "
                      "SELECT 900000, CODIGOCONTABIL, (SELECT FIRST 1 CODFILIAL FROM FILIAIS), 'DP', CURRENT_DATE "
                      "FROM PLANOSDECONTAS ROWS 1"));
    // Movement 900000 has no account and no installments, yet the procedure must still return one
    // row with SOMAPAGAMENTOS 0, not an empty result.
    const auto novo = todos(QStringLiteral("SELECT SOMAPAGAMENTOS FROM TOTALMOV(900000)"));
    ASSERT_EQ(novo.size(), 1u);
    EXPECT_DOUBLE_EQ(novo[0][0].toDouble(), 0.0);
    const auto dados = todos(QStringLiteral("SELECT * FROM SPDADOSMOVPORCODIGO(900000)"));
    EXPECT_EQ(dados.size(), 1u);
    EXPECT_TRUE(todos(QStringLiteral("SELECT * FROM SPITENSMOV(900000)")).empty());
}

TEST_F(ObjetosServidorTest, ItensDoMovimentoVemComOProduto) {
    // The first movement that has items, with its item count; SPITENSMOV must return exactly that
    // many rows, each with a non-empty product.
    const auto mov = um(QStringLiteral("SELECT FIRST 1 CODMOVIMENTO, COUNT(*) FROM ITENSMOV GROUP BY CODMOVIMENTO"));
    ASSERT_FALSE(mov.empty()) << "the sample has sales with items";
    const auto itens = todos(QStringLiteral("SELECT PRODUTO, QTD, TOTAL FROM SPITENSMOV(?)"), {mov[0]});
    EXPECT_EQ(int(itens.size()), mov[1].toInt());
    for (const auto& i : itens)
        EXPECT_FALSE(i[0].toString().isEmpty());
}

TEST_F(ObjetosServidorTest, NumeroDeChequeEhNumericoPorContaBancaria) {
    // Bank '999', account '000000' has no cheques in the sample, so no non-null number may come
    // back before the inserts.
    EXPECT_TRUE(
        todos(QStringLiteral("SELECT NRCHEQUE FROM SPNRCHEQUE('999', '000000') WHERE NRCHEQUE IS NOT NULL")).empty());
    // As text, '9' and 'ABC' would both sort above '57'; a maximum of 57 holds only if numbers
    // compare as numbers and 'ABC' does not come out on top.
    for (const char* nr : {"9", "57", "ABC"})
        um(QStringLiteral("INSERT INTO CHEQUES (CODCHEQUE, NRCHEQUE, BANCO, CONTA, VALOR, TIPO, VENCIMENTO) "
                          "VALUES (GEN_ID(GEN_CHEQUES, 1), ?, '999', '000000', 10, 'P', CURRENT_DATE)"),
           {QString::fromLatin1(nr)});
    // Numbers compare as numbers: 57 comes after 9.
    EXPECT_EQ(um(QStringLiteral("SELECT MAX(NRCHEQUE) FROM SPNRCHEQUE('999', '000000')")).at(0).toInt(), 57);
}

TEST_F(ObjetosServidorTest, MovimentoDeCaixaSegueOPagamento) {
    const int pgto = um(QStringLiteral("SELECT FIRST 1 CODPARCELAPGTO FROM PARCELASPGTO")).at(0).toInt();
    const QString conta = QStringLiteral("SELECT COUNT(*), SUM(VALOR) FROM MOVCAIXA WHERE CODPARCELAPGTO = ?");
    const double valor =
        um(QStringLiteral("SELECT VALOR FROM PARCELASPGTO WHERE CODPARCELAPGTO = ?"), {pgto}).at(0).toDouble();
    // Rebuilding twice must leave one cash row whose value equals the payment's, so the second
    // call replaces the first entry rather than adding to it.
    for (int vez = 0; vez < 2; ++vez)
        um(QStringLiteral("EXECUTE PROCEDURE SPCADMOVCAIXAPGTOPARCELA(?, 'PP')"), {pgto});
    auto r = um(conta, {pgto});
    EXPECT_EQ(r[0].toInt(), 1) << "rebuilding replaces, never doubles";
    EXPECT_DOUBLE_EQ(r[1].toDouble(), valor);
    // The second delete runs on an entry already gone and must still go through; afterwards no
    // cash row points at the payment.
    for (int vez = 0; vez < 2; ++vez)
        um(QStringLiteral("EXECUTE PROCEDURE DELETEMOVCAIXAPGTOPARCELA(?)"), {pgto});
    EXPECT_EQ(um(conta, {pgto})[0].toInt(), 0);
}

TEST_F(ObjetosServidorTest, VerificaAcessoDoServidor) {
    struct Caso {
        int usuario;
        const char* tabela;
        const char* acao;
        bool permitido;
    };
    // ADMIN (1) has total access; MARIA (2) is refused the users table and a few actions.
    const Caso casos[] = {
        {1, "USUARIOS", "ACESSAR", true},
        {2, "USUARIOS", "ACESSAR", false},
        {2, "FORNECEDORES", "ACESSAR", true},
        {2, "CONTAS A PAGAR", "EXCLUIR", false},
        {2, "TABELA QUE NAO EXISTE", "ACESSAR", true},
        {999, "USUARIOS", "ACESSAR", true},
    };
    for (const Caso& c : casos) {
        const auto rows = todos(QStringLiteral("SELECT PERMITIDO FROM SPVERIFICAACESSO(?, ?, ?)"),
                                {c.usuario, QString::fromLatin1(c.tabela), QString::fromLatin1(c.acao)});
        // An empty result counts as allowed, as does any value other than 'N'. This is how the
        // unknown table and the unknown user 999 come out permitted.
        const bool permitido = rows.empty() || rows[0][0].toString() != QLatin1String("N");
        EXPECT_EQ(permitido, c.permitido) << c.usuario << " " << c.tabela << " " << c.acao;
    }
}

TEST_F(ObjetosServidorTest, ListasDeChequesEDespesas) {
    // Columns are read by index below: 0 TIPO, 1 NOME, 2 ALINEA, 3 CODCHEQUE.
    const auto pagar = todos(QStringLiteral("SELECT TIPO, NOME, ALINEA, CODCHEQUE FROM SPCHEQUESPAGAR"));
    ASSERT_FALSE(pagar.empty());
    bool devolvido = false;
    for (const auto& r : pagar) {
        EXPECT_FALSE(r[0].isNull());
        EXPECT_FALSE(r[1].toString().isEmpty()) << "cheque " << r[3].toInt();
        // At least one cheque to pay must carry an ALINEA.
        devolvido = devolvido || !r[2].toString().isEmpty();
    }
    EXPECT_TRUE(devolvido) << "the returned cheque shows its reason";

    const auto receber = todos(QStringLiteral("SELECT TIPO FROM SPCHEQUESRECEBER"));
    ASSERT_FALSE(receber.empty());
    for (const auto& r : receber)
        EXPECT_FALSE(r[0].isNull());

    // Each DP movement must appear exactly once in the search filtered to DP, so the count of rows
    // must match the count of movements.
    const int despesas = um(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTOSPRODUTOS WHERE TIPO = 'DP'")).at(0).toInt();
    EXPECT_EQ(
        int(todos(QStringLiteral("SELECT NOMEPESSOA, CODPESSOA FROM SPPESQDESPREC D WHERE D.TIPO = 'DP'")).size()),
        despesas);

    // Counts payments whose installment SPCONTASPAGAS lists; VWCONTASPAGAS must give one row per
    // such payment.
    const int pagamentos = um(QStringLiteral("SELECT COUNT(*) FROM PARCELASPGTO G WHERE EXISTS (SELECT 1 "
                                             "FROM SPCONTASPAGAS S WHERE S.CODPARCELA = G.CODPARCELA)"))
                               .at(0)
                               .toInt();
    const auto pagas = todos(QStringLiteral("SELECT CODPARCELAPGTO, DATAPGTO FROM VWCONTASPAGAS"));
    EXPECT_EQ(int(pagas.size()), pagamentos);
}

TEST_F(ObjetosServidorTest, ContasPagarIncluiMovimentoSemFornecedor) {
    // An expense of an employee has no supplier row; its installment is still owed and listed.
    um(QStringLiteral("INSERT INTO MOVIMENTOSPRODUTOS (CODMOVIMENTO, CODIGOCONTABIL, CODFILIAL, TIPO, DATA) "
                      "SELECT 900001, CODIGOCONTABIL, (SELECT FIRST 1 CODFILIAL FROM FILIAIS), 'DF', CURRENT_DATE "
                      "FROM PLANOSDECONTAS ROWS 1"));
    um(QStringLiteral("INSERT INTO CONTASPAGARRECEBER (CODCONTA, CODMOVIMENTO) VALUES (900001, 900001)"));
    um(QStringLiteral("INSERT INTO PARCELASCONTAS (CODPARCELA, CODCONTA, NRPARCELA, VALORPARCELA, VENCIMENTO, PAGO) "
                      "VALUES (900001, 900001, 1, 75.5, CURRENT_DATE - 1, 'N')"));
    // With no FORNMOVIMENTO row, CODFORNECEDOR comes back NULL, and RESTANTE is the full 75.5
    // because nothing was paid.
    const auto r = todos(QStringLiteral("SELECT CODFORNECEDOR, RESTANTE FROM SPCONTASPAGAR PC WHERE PC.PAGO='N' "
                                        "AND PC.VENCIMENTO<=CURRENT_DATE AND PC.CODPARCELA = 900001"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0][0].isNull());
    EXPECT_DOUBLE_EQ(r[0][1].toDouble(), 75.5);
    // A supplier filter must not match the movement without a supplier.
    EXPECT_TRUE(todos(QStringLiteral("SELECT * FROM SPCONTASPAGAR PC WHERE PC.PAGO='N' AND PC.CODFORNECEDOR='1' "
                                     "AND PC.CODPARCELA = 900001"))
                    .empty());
}

// The lists without a supplier filter read a single-SELECT view that walks a date index; it must give exactly the
// rows of the union view a supplier filter reads, also for a movement without supplier and one whose supplier is
// empty, and the server must hand its first rows over without sorting the whole result.
TEST_F(ObjetosServidorTest, ListasPorDataDaoAsLinhasDaUniaoSemOrdenarTudo) {
    // 900001 (DF) gets no FORNMOVIMENTO row and 900002 (DP) gets one with a NULL supplier. Each
    // has one overdue 75.5 installment with a payment of 20, so both cases reach the open and the
    // paid lists.
    for (int mov : {900001, 900002}) {
        um(QStringLiteral("INSERT INTO MOVIMENTOSPRODUTOS (CODMOVIMENTO, CODIGOCONTABIL, CODFILIAL, TIPO, DATA) "
                          "SELECT ?, CODIGOCONTABIL, (SELECT FIRST 1 CODFILIAL FROM FILIAIS), ?, CURRENT_DATE "
                          "FROM PLANOSDECONTAS ROWS 1"),
           {mov, mov == 900001 ? QStringLiteral("DF") : QStringLiteral("DP")});
        um(QStringLiteral("INSERT INTO CONTASPAGARRECEBER (CODCONTA, CODMOVIMENTO) VALUES (?, ?)"), {mov, mov});
        um(QStringLiteral("INSERT INTO PARCELASCONTAS (CODPARCELA, CODCONTA, NRPARCELA, VALORPARCELA, VENCIMENTO, "
                          "PAGO) VALUES (?, ?, 1, 75.5, CURRENT_DATE - 1, 'N')"),
           {mov, mov});
        um(QStringLiteral("INSERT INTO PARCELASPGTO (CODPARCELAPGTO, CODPARCELA, VALOR, DATA, TIPO) "
                          "VALUES (GEN_ID(GEN_PARCELASPGTO, 1), ?, 20, CURRENT_DATE, 'D')"),
           {mov});
    }
    um(QStringLiteral("INSERT INTO FORNMOVIMENTO (CODMOVIMENTO, CODFORNECEDOR) VALUES (900002, NULL)"));

    // Each entry names the union view, the date view expected to return the same rows, and the key
    // both are ordered by, so the comparison does not depend on row order.
    const struct {
        const char *uniao, *porData, *chave;
    } pares[] = {{"VWCONTASPAGARFORN", "SPCONTASPAGAR", "CODPARCELA"},
                 {"VWCONTASPAGASFORN", "VWCONTASPAGAS", "CODPARCELAPGTO"}};
    for (const auto& p : pares) {
        const auto linhas = [&](const char* visao) {
            return todos(
                QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QLatin1String(visao), QLatin1String(p.chave)));
        };
        const auto uniao = linhas(p.uniao);
        // More than two rows means sample rows take part beside the two movements inserted above.
        EXPECT_GT(uniao.size(), 2u) << p.uniao;
        // Whole rows are compared, so the two views must also agree on their columns and column
        // order.
        EXPECT_TRUE(uniao == linhas(p.porData)) << p.porData;
    }

    // Builds the server plan of a list's current SQL. Each :NAME parameter becomes ? so the
    // statement can be prepared without values, and the plan text is returned.
    const auto plano = [&](db::Dataset* lista) {
        QString sql = lista->sqlText();
        for (const QString& nome : lista->paramNames())
            sql.replace(QLatin1Char(':') + nome, QStringLiteral("?"));
        db::Statement st(modulos->dm->Database, tr());
        st.prepare(sql);
        return st.plan();
    };
    TDmMovimento* mov = modulos->dmMovimento;
    mov->FiltrarContasPagar(QStringLiteral("AND PC.VENCIMENTO<=:DATA"), QStringLiteral("ORDER BY PC.VENCIMENTO"));
    // A plan without SORT means ORDER BY PC.VENCIMENTO is served by walking the date index, so the
    // first rows arrive without sorting the whole result.
    EXPECT_FALSE(plano(mov->QContasPagar).contains(QStringLiteral("SORT"))) << plano(mov->QContasPagar).toStdString();
    mov->FiltrarContasPagar({}, QStringLiteral("ORDER BY PC.VENCIMENTO"));
    EXPECT_FALSE(plano(mov->QContasPagar).contains(QStringLiteral("SORT")));
    TDmAuxiliar* aux = modulos->dmAuxiliar;
    // The paid list is checked the same way, with its date range filter and ORDER BY DATAPGTO.
    aux->FiltrarContasPagas(QStringLiteral("WHERE  DATAPGTO>=:DATAI AND DATAPGTO<=:DATAF"),
                            QStringLiteral("ORDER BY DATAPGTO"));
    EXPECT_FALSE(plano(aux->QContasPagas).contains(QStringLiteral("SORT"))) << plano(aux->QContasPagas).toStdString();
    // A supplier's list starts from its movements (FORNMOVIMENTO's supplier index), not from every installment.
    mov->FiltrarContasPagar(QStringLiteral("AND PC.CODFORNECEDOR=1"), QStringLiteral("ORDER BY PC.VENCIMENTO"));
    EXPECT_TRUE(plano(mov->QContasPagar).contains(QStringLiteral("FK_FORNMOVIMENTO_FORN")))
        << plano(mov->QContasPagar).toStdString();
}
