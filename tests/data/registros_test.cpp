#include "support/modulos.h"

#include "data/tdm.h"
#include "data/tdmconf.h"
#include "data/tdmmovimento.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"

using db::Dataset;

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
} // namespace

class RegistrosTest : public testing_support::ModulosTest {
protected:
    TDm* dm() { return modulos->dm; }
};

TEST_F(RegistrosTest, DetalheDoFornecedorNasceComOCodigoDele) {
    Dataset* f = dm()->QFornecedores;
    f->open();
    for (Dataset* d : {dm()->QContatosForn, dm()->QNetForn, dm()->QBancoForn, dm()->QEndForn})
        d->open();
    ASSERT_TRUE(f->locate(S("CODFORNECEDOR"), 3));
    EXPECT_EQ(dm()->QContatosForn->recordCount(), 1);
    dm()->QContatosForn->append();
    EXPECT_EQ(dm()->QContatosForn->field(S("CODFORNECEDOR"))->asInteger(), 3);
    EXPECT_GT(dm()->QContatosForn->field(S("CODCONTATOFORN"))->asInteger(), 7) << "key drawn from its generator";
    // Required prefix left empty: abandoned without a word, still being inserted.
    EXPECT_THROW(dm()->QContatosForn->post(), db::AbortError);
    EXPECT_EQ(dm()->QContatosForn->state(), db::DatasetState::Insert);
    EXPECT_TRUE(tela->caixas.isEmpty());
    dm()->QContatosForn->field(S("PREFIXO"))->setValue(S("3232"));
    dm()->QContatosForn->field(S("SUFIXO"))->setValue(S("1000"));
    dm()->QContatosForn->post();
    EXPECT_EQ(
        db::executeSql(dm()->Transaction, S("SELECT COUNT(*) FROM CONTATOSFORN WHERE CODFORNECEDOR = 3")).at(0).toInt(),
        2)
        << "applied at once";
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM CONTATOSFORN WHERE CODFORNECEDOR = 3")), 1) << "but not committed";

    // Addresses show their city and kind by name.
    ASSERT_TRUE(f->locate(S("CODFORNECEDOR"), 1));
    ASSERT_TRUE(dm()->QEndForn->locate(S("CODENDFORN"), 2));
    EXPECT_EQ(dm()->QEndForn->field(S("LKCIDADE"))->asString(), S("Curitiba"));
    EXPECT_FALSE(dm()->QEndForn->field(S("LKTIPO"))->asString().isEmpty());

    f->append();
    EXPECT_EQ(f->field(S("STATUS"))->asString(), S("A"));
    EXPECT_EQ(f->field(S("LIXEIRA"))->asString(), S("N"));
    EXPECT_EQ(f->field(S("NOME"))->displayLabel, S("Nome Fantazia"));
    EXPECT_EQ(f->field(S("CGCCPF"))->displayLabel, S("CNPJ\\CPF"));
    f->cancel();
}

TEST_F(RegistrosTest, FuncionarioNovoTemACidadeDaEmpresaEAFilialPadrao) {
    Dataset* q = dm()->QFuncionarios;
    q->open();
    const int cidadeEmpresa = modulos->dmconf->QEmpresa->field(S("CODCIDADE"))->asInteger();
    q->append();
    EXPECT_EQ(q->field(S("CODCIDADE"))->asInteger(), cidadeEmpresa);
    EXPECT_EQ(q->field(S("CODFILIAL"))->asInteger(), 1);
    EXPECT_EQ(q->field(S("STATUS"))->asString(), S("A"));
    EXPECT_EQ(q->field(S("CPF"))->editMask, S("999.999.999-99;0;_"));
    q->cancel();
    // Commissioned sellers and others are never listed.
    EXPECT_FALSE(q->locate(S("CODFUNCIONARIO"), 5));
    db::executeSql(dm()->Transaction,
                   S("INSERT INTO FUNCIONARIOS (CODFUNCIONARIO, NOME, TIPO) VALUES (60, 'Vendedor', 'VE')"));
    q->refresh();
    EXPECT_FALSE(q->locate(S("CODFUNCIONARIO"), 60));

    // Without a configuration row the branch stays empty.
    db::executeSql(dm()->Transaction, S("DELETE FROM MENSAGENSRECADOS"));
    db::executeSql(dm()->Transaction, S("DELETE FROM CONFIGURACOES"));
    modulos->dmconf->QConf->refresh();
    ASSERT_TRUE(modulos->dmconf->QConf->isEmpty());
    q->append();
    EXPECT_TRUE(q->field(S("CODFILIAL"))->isNull());
    EXPECT_EQ(q->field(S("CODCIDADE"))->asInteger(), cidadeEmpresa);
    q->cancel();
}

TEST_F(RegistrosTest, PlanoMostraOTipoPorExtensoESeusDias) {
    db::executeSql(dm()->TsCadSimples, S("UPDATE PLANOSPAGAMENTO SET TIPO = 'D' WHERE CODPLANOPGTO = 2"));
    db::executeSql(dm()->TsCadSimples, S("UPDATE PLANOSPAGAMENTO SET TIPO = 'X' WHERE CODPLANOPGTO = 3"));
    Dataset* p = dm()->QPlanosPgto;
    p->open();
    dm()->QDias->open();
    const struct {
        int plano;
        const char* texto;
        int dias;
    } casos[] = {{4, "Acréscimo", 3}, {2, "Desconto", 1}, {3, "", 2}};
    for (const auto& c : casos) {
        ASSERT_TRUE(p->locate(S("CODPLANOPGTO"), c.plano));
        EXPECT_EQ(p->field(S("TIPOTEXTO"))->asString(), S(c.texto)) << c.plano;
        EXPECT_EQ(dm()->QDias->recordCount(), c.dias) << c.plano;
    }
    dm()->QDias->append();
    EXPECT_EQ(dm()->QDias->field(S("CODPLANOPGTO"))->asInteger(), 3);
    dm()->QDias->cancel();
    // Changing the kind recomputes the text at once.
    p->edit();
    p->field(S("TIPO"))->setValue(S("A"));
    EXPECT_EQ(p->field(S("TIPOTEXTO"))->asString(), S("Acréscimo"));
    p->cancel();
}

TEST_F(RegistrosTest, CidadesMostramASiglaDoEstadoEAContaOPlano) {
    Dataset* c = dm()->QCidades;
    c->open();
    ASSERT_TRUE(c->locate(S("CODCIDADE"), 4));
    EXPECT_EQ(c->field(S("LKUF"))->asString(), S("PR"));
    EXPECT_EQ(c->field(S("LKUF"))->displayLabel, S("U.F."));
    c->append();
    EXPECT_EQ(c->field(S("STATUS"))->asString(), S("A"));
    c->cancel();

    TDmMovimento* mv = modulos->dmMovimento;
    mv->FiltrarMovimentos(S("AND CODMOVIMENTO=1"));
    mv->QMovimentos->open();
    mv->QContasPagarReceber->paramByName(S("CODMOVIMENTO")).setValue(1);
    mv->QContasPagarReceber->open();
    EXPECT_EQ(mv->QContasPagarReceber->field(S("LKPLANOPGTO"))->asString(), S("30/60/90 dias"));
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
        const int primeiro = c.d->field(S(c.chave))->asInteger();
        c.d->cancel();
        c.d->append();
        EXPECT_EQ(c.d->field(S(c.chave))->asInteger(), primeiro + 1) << "a cancelled row used its number";
        c.d->cancel();
    }
    Dataset* uf = dm()->QUf;
    uf->append();
    uf->field(S("DESCRICAO"))->setValue(S("Bahia"));
    uf->field(S("SIGLA"))->setValue(S("BA"));
    uf->post();
    EXPECT_EQ(dm()->QUf->transaction(), dm()->TsCadSimples);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM UF WHERE SIGLA = 'BA'")), 0);
    dm()->TsCadSimples->commitRetaining();
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM UF WHERE SIGLA = 'BA' AND STATUS = 'A' AND LIXEIRA = 'N'")), 1);
    EXPECT_EQ(dm()->QMoeda->field(S("EQUIVALENCIA"))->displayFormat, S("###,##0.000"));
}
