/*
 * Checks the record datasets of the data modules on the sample database. It covers values set on
 * append, lookup and calculated fields, keys drawn from generators, posts that are refused, and
 * when posted rows reach other connections. Each test opens datasets through modulos->dm, edits or
 * appends, and then cancels or posts. contar reads through another connection, which shows what
 * has been committed.
 */
#include "support/modulos.h"

#include "data/tdm.h"
#include "data/tdmconf.h"
#include "data/tdmmovimento.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include <QString>

using namespace Qt::StringLiterals;

using db::Dataset;

class RegistrosTest : public testing_support::ModulosTest {
protected:
    // A shortcut to the main data module of the fixture's modules.
    TDm* dm() { return modulos->dm; }
};

TEST_F(RegistrosTest, DetalheDoFornecedorNasceComOCodigoDele) {
    Dataset* f = dm()->QFornecedores;
    f->open();
    for (Dataset* d : {dm()->QContatosForn, dm()->QNetForn, dm()->QBancoForn, dm()->QEndForn})
        d->open();
    // Locating supplier 3 moves the open detail datasets to its rows. Its contacts then show one
    // row.
    ASSERT_TRUE(f->locate(u"CODFORNECEDOR"_s, 3));
    EXPECT_EQ(dm()->QContatosForn->recordCount(), 1);
    dm()->QContatosForn->append();
    EXPECT_EQ(dm()->QContatosForn->field(u"CODFORNECEDOR"_s)->asInteger(), 3);
    EXPECT_GT(dm()->QContatosForn->field(u"CODCONTATOFORN"_s)->asInteger(), 7) << "key drawn from its generator";
    // Required prefix left empty: abandoned without a word, still being inserted.
    EXPECT_THROW(dm()->QContatosForn->post(), db::AbortError);
    EXPECT_EQ(dm()->QContatosForn->state(), db::DatasetState::Insert);
    EXPECT_TRUE(tela->caixas.isEmpty());
    dm()->QContatosForn->field(u"PREFIXO"_s)->setValue(u"3232"_s);
    dm()->QContatosForn->field(u"SUFIXO"_s)->setValue(u"1000"_s);
    dm()->QContatosForn->post();
    // Through the modules' transaction the new row is already counted.
    EXPECT_EQ(
        db::executeSql(dm()->Transaction, u"SELECT COUNT(*) FROM CONTATOSFORN WHERE CODFORNECEDOR = 3"_s).at(0).toInt(),
        2)
        << "applied at once";
    // The other connection still sees one contact, so the post is not committed.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CONTATOSFORN WHERE CODFORNECEDOR = 3"_s), 1) << "but not committed";

    // Addresses show their city and kind by name.
    ASSERT_TRUE(f->locate(u"CODFORNECEDOR"_s, 1));
    ASSERT_TRUE(dm()->QEndForn->locate(u"CODENDFORN"_s, 2));
    EXPECT_EQ(dm()->QEndForn->field(u"LKCIDADE"_s)->asString(), u"Curitiba"_s);
    EXPECT_FALSE(dm()->QEndForn->field(u"LKTIPO"_s)->asString().isEmpty());

    // A new supplier starts active and out of the bin, and has the display labels checked below.
    f->append();
    EXPECT_EQ(f->field(u"STATUS"_s)->asString(), u"A"_s);
    EXPECT_EQ(f->field(u"LIXEIRA"_s)->asString(), u"N"_s);
    EXPECT_EQ(f->field(u"NOME"_s)->displayLabel, u"Nome Fantazia"_s);
    EXPECT_EQ(f->field(u"CGCCPF"_s)->displayLabel, u"CNPJ\\CPF"_s);
    f->cancel();
}

TEST_F(RegistrosTest, FuncionarioNovoTemACidadeDaEmpresaEAFilialPadrao) {
    Dataset* q = dm()->QFuncionarios;
    q->open();
    const int cidadeEmpresa = modulos->dmconf->QEmpresa->field(u"CODCIDADE"_s)->asInteger();
    q->append();
    EXPECT_EQ(q->field(u"CODCIDADE"_s)->asInteger(), cidadeEmpresa);
    EXPECT_EQ(q->field(u"CODFILIAL"_s)->asInteger(), 1);
    EXPECT_EQ(q->field(u"STATUS"_s)->asString(), u"A"_s);
    EXPECT_EQ(q->field(u"CPF"_s)->editMask, u"999.999.999-99;0;_"_s);
    q->cancel();
    // Commissioned sellers and others are never listed.
    EXPECT_FALSE(q->locate(u"CODFUNCIONARIO"_s, 5));
    db::executeSql(dm()->Transaction,
                   u"INSERT INTO FUNCIONARIOS (CODFUNCIONARIO, NOME, TIPO) VALUES (60, 'Vendedor', 'VE')"_s);
    q->refresh();
    // A seller added with type 'VE' and refreshed is still not listed.
    EXPECT_FALSE(q->locate(u"CODFUNCIONARIO"_s, 60));

    // Without a configuration row the branch stays empty.
    db::executeSql(dm()->Transaction, u"DELETE FROM MENSAGENSRECADOS"_s);
    // Once CONFIGURACOES is empty, a new employee gets no branch but still gets the company's
    // city.
    db::executeSql(dm()->Transaction, u"DELETE FROM CONFIGURACOES"_s);
    modulos->dmconf->QConf->refresh();
    ASSERT_TRUE(modulos->dmconf->QConf->isEmpty());
    q->append();
    EXPECT_TRUE(q->field(u"CODFILIAL"_s)->isNull());
    EXPECT_EQ(q->field(u"CODCIDADE"_s)->asInteger(), cidadeEmpresa);
    q->cancel();
}

TEST_F(RegistrosTest, PlanoMostraOTipoPorExtensoESeusDias) {
    // Plan 2 becomes 'D' and plan 3 becomes 'X'. The unknown kind 'X' must show an empty
    // TIPOTEXTO.
    db::executeSql(dm()->TsCadSimples, u"UPDATE PLANOSPAGAMENTO SET TIPO = 'D' WHERE CODPLANOPGTO = 2"_s);
    db::executeSql(dm()->TsCadSimples, u"UPDATE PLANOSPAGAMENTO SET TIPO = 'X' WHERE CODPLANOPGTO = 3"_s);
    Dataset* p = dm()->QPlanosPgto;
    p->open();
    dm()->QDias->open();
    const struct {
        int plano;
        const char* texto;
        int dias;
    } casos[] = {{4, "Acréscimo", 3}, {2, "Desconto", 1}, {3, "", 2}};
    for (const auto& c : casos) {
        ASSERT_TRUE(p->locate(u"CODPLANOPGTO"_s, c.plano));
        EXPECT_EQ(p->field(u"TIPOTEXTO"_s)->asString(), QString::fromUtf8(c.texto)) << c.plano;
        // QDias follows the located plan and shows its day rows.
        EXPECT_EQ(dm()->QDias->recordCount(), c.dias) << c.plano;
    }
    dm()->QDias->append();
    // A new day row takes the current plan. That is 3, the last one located in the loop.
    EXPECT_EQ(dm()->QDias->field(u"CODPLANOPGTO"_s)->asInteger(), 3);
    dm()->QDias->cancel();
    // Changing the kind recomputes the text at once.
    p->edit();
    // Setting TIPO recomputes TIPOTEXTO without a post.
    p->field(u"TIPO"_s)->setValue(u"A"_s);
    EXPECT_EQ(p->field(u"TIPOTEXTO"_s)->asString(), u"Acréscimo"_s);
    p->cancel();
}

TEST_F(RegistrosTest, CidadesMostramASiglaDoEstadoEAContaOPlano) {
    Dataset* c = dm()->QCidades;
    c->open();
    ASSERT_TRUE(c->locate(u"CODCIDADE"_s, 4));
    EXPECT_EQ(c->field(u"LKUF"_s)->asString(), u"PR"_s);
    EXPECT_EQ(c->field(u"LKUF"_s)->displayLabel, u"U.F."_s);
    c->append();
    EXPECT_EQ(c->field(u"STATUS"_s)->asString(), u"A"_s);
    c->cancel();

    TDmMovimento* mv = modulos->dmMovimento;
    mv->FiltrarMovimentos(u"AND CODMOVIMENTO=1"_s);
    mv->QMovimentos->open();
    // The account dataset is opened for movement 1. Its lookup must show the plan's name.
    mv->QContasPagarReceber->paramByName(u"CODMOVIMENTO"_s).setValue(1);
    mv->QContasPagarReceber->open();
    EXPECT_EQ(mv->QContasPagarReceber->field(u"LKPLANOPGTO"_s)->asString(), u"30/60/90 dias"_s);
}

TEST_F(RegistrosTest, CadastrosSimplesTemSeusPadroesEGeradores) {
    struct Caso {
        Dataset* d;
        const char* chave;
        const char* texto; // required text column filled for the post
    };
    const Caso casos[] = {{dm()->QUf, "CODUF", "DESCRICAO"},
                          {dm()->QMoeda, "CODMOEDA", "DESCRICAO"},
                          {dm()->QTipoEnd, "CODTIPOENDERECO", "DESCRICAO"},
                          {dm()->QTipoDespesas, "CODTIPODESPESA", "DESCRICAO"},
                          {dm()->QRamoAtividade, "CODRAMOATIVIDADE", "DESCRICAO"},
                          {dm()->QTransportadora, "CODTRANSPORTADORA", "NOMEFANTAZIA"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.d->objectName().toStdString());
        c.d->open();
        c.d->append();
        const int primeiro = c.d->field(QString::fromUtf8(c.chave))->asInteger();
        c.d->cancel();
        c.d->append();
        // Each append draws the next generator value, and cancelling does not give it back, so the
        // second append gets the first value plus one.
        EXPECT_EQ(c.d->field(QString::fromUtf8(c.chave))->asInteger(), primeiro + 1)
            << "a cancelled row used its number";
        c.d->cancel();
    }
    Dataset* uf = dm()->QUf;
    uf->append();
    uf->field(u"DESCRICAO"_s)->setValue(u"Bahia"_s);
    uf->field(u"SIGLA"_s)->setValue(u"BA"_s);
    uf->post();
    // QUf posts in TsCadSimples. The row is invisible to the other connection until
    // commitRetaining, and then it is there with the default status and bin flag.
    EXPECT_EQ(dm()->QUf->transaction(), dm()->TsCadSimples);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM UF WHERE SIGLA = 'BA'"_s), 0);
    dm()->TsCadSimples->commitRetaining();
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM UF WHERE SIGLA = 'BA' AND STATUS = 'A' AND LIXEIRA = 'N'"_s), 1);
    EXPECT_EQ(dm()->QMoeda->field(u"EQUIVALENCIA"_s)->displayFormat, u"###,##0.000"_s);
}
