/*
 * Tests the lookup module. Only the users lookup opens at creation; the others wait for a screen
 * to open them. Static helpers build filter texts for the chart of accounts and for suppliers.
 * FiltrarPlanos and FiltrarFornecedores apply a filter text and reopen their dataset. coluna
 * gathers one field from every row so each case compares a whole list in order.
 */
#include "support/modulos.h"

#include "data/tdm.h"
#include "data/tdmlk.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include <QString>

using namespace Qt::StringLiterals;

using db::Dataset;

namespace {

// Collects the field as text from first to last row, in the dataset's order.
QStringList coluna(Dataset* q, const char* nome) {
    QStringList l;
    for (q->first(); !q->eof(); q->next())
        l << q->field(QString::fromLatin1(nome))->asString();
    return l;
}
} // namespace

class TDmLkTest : public testing_support::ModulosTest {
protected:
    TDmLk* lk() { return modulos->dmLk; }
};

TEST_F(TDmLkTest, SoOsUsuariosAbremNaCriacao) {
    EXPECT_TRUE(lk()->QLkUsuarios->active());
    EXPECT_EQ(lk()->QLkUsuarios->recordCount(), 2);
    for (Dataset* d : {lk()->QLKUf, lk()->QLkCidade, lk()->QLkComissionados, lk()->QLocFornecedores, lk()->QLocPlano})
        EXPECT_FALSE(d->active()) << d->objectName().toStdString();
    lk()->QLkComissionados->open();
    EXPECT_EQ(coluna(lk()->QLkComissionados, "NOME"), QStringList{QStringLiteral("Roberto Dias")});
    lk()->QLkCidade->open();
    // The cities lookup is ordered so that its first row belongs to MG.
    EXPECT_EQ(lk()->QLkCidade->field(QStringLiteral("UF"))->asString(), QStringLiteral("MG")) << "Belo Horizonte first";
}

// The full expected list is read straight from the table, as the type 'P' entries ordered by
// description, and must hold twelve. The cases show that a code filter matches one analytic entry
// exactly, a description filter matches case-insensitively by part, and a quote in the text finds
// nothing without raising an error.
TEST_F(TDmLkTest, FiltrarPlanosListaSoEntradasAnaliticas) {
    const auto todas =
        db::selectSql(modulos->dm->Transaction,
                      QStringLiteral("SELECT DESCRICAO FROM PLANOSDECONTAS WHERE TIPO = 'P' ORDER BY DESCRICAO"));
    QStringList esperadas;
    for (const auto& row : todas)
        esperadas << row.at(0).toString();
    ASSERT_EQ(esperadas.size(), 12);

    struct Caso {
        QString filtro;
        QStringList descricoes;
    };
    const Caso casos[] = {
        {QString(), esperadas},
        {TDmLk::FiltroCodigoPlano(QStringLiteral("2.01.001")), {QStringLiteral("Pagamento de Parcelas")}},
        {TDmLk::FiltroCodigoPlano(QStringLiteral("2.01")), {}}, // a synthetic entry is never listed
        {TDmLk::FiltroDescricaoPlano(QStringLiteral("desp")), {QStringLiteral("Despesas Diversas")}},
        {TDmLk::FiltroDescricaoPlano(QStringLiteral("d'x")), {}},
    };
    for (const Caso& c : casos) {
        lk()->FiltrarPlanos(c.filtro);
        // The SQL keeps four lines for every filter, so the filter replaces a line instead of
        // adding one.
        EXPECT_EQ(lk()->QLocPlano->sql().size(), 4);
        EXPECT_EQ(coluna(lk()->QLocPlano, "DESCRICAO"), c.descricoes) << c.filtro.toStdString();
        for (Dataset* q = lk()->QLocPlano; !q->eof(); q->next())
            EXPECT_EQ(q->field(QStringLiteral("TIPO"))->asString(), QStringLiteral("P"));
    }
    EXPECT_EQ(lk()->QLocPlano->field(QStringLiteral("CODIGOCONTABIL"))->label(), u"Código Contábil"_s);
}

TEST_F(TDmLkTest, FiltrarFornecedoresSoAtivosENomesComAspas) {
    // The quote is doubled inside the SQL literal, giving a stored name that contains one quote.
    db::executeSql(modulos->dm->Transaction, u"INSERT INTO FORNECEDORES (CODFORNECEDOR, NOME, STATUS, "
                                             "LIXEIRA) VALUES (8, 'D''Ávila Madeiras', 'A', 'N')"_s);
    struct Caso {
        QString filtro;
        QStringList nomes;
    };
    // Only active suppliers are listed. A code is matched after trimming spaces. A name is matched
    // by part, ignoring case even in accented letters, with quotes kept as typed. An empty filter
    // lists every active supplier in name order.
    const Caso casos[] = {
        {TDmLk::FiltroCodigoFornecedor(QStringLiteral("7")), {}}, // Ferragens Silva is inactive
        {TDmLk::FiltroCodigoFornecedor(QStringLiteral(" 5 ")), {QStringLiteral("Transportes Rodrigues")}},
        {TDmLk::FiltroNomeFornecedor(QStringLiteral("transp")), {QStringLiteral("Transportes Rodrigues")}},
        {TDmLk::FiltroNomeFornecedor(u"D'Ávila"_s), {u"D'Ávila Madeiras"_s}},
        {TDmLk::FiltroNomeFornecedor(u"d'ávila"_s), {u"D'Ávila Madeiras"_s}},
        {TDmLk::FiltroNomeFornecedor(QStringLiteral("ferragens")), {}},
        {QString(),
         {u"Auto Peças São Jorge"_s, QStringLiteral("Copel"), u"D'Ávila Madeiras"_s, u"Imobiliária Central"_s,
          QStringLiteral("Papelaria Nova Era"), u"Serraria Paraná"_s, QStringLiteral("Transportes Rodrigues")}},
    };
    for (const Caso& c : casos) {
        lk()->FiltrarFornecedores(c.filtro);
        EXPECT_EQ(coluna(lk()->QLocFornecedores, "NOME"), c.nomes) << c.filtro.toStdString();
    }
    // A typed code that is not a number never reaches the statement.
    EXPECT_THROW(TDmLk::FiltroCodigoFornecedor(QStringLiteral("5' OR '1'='1")), db::DbError);
    // The caption survives the SQL being rewritten by each filter.
    EXPECT_EQ(lk()->QLocFornecedores->field(QStringLiteral("RAZAOSOCIAL"))->label(), u"Razão Social"_s);
}
