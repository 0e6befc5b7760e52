/*
 * Checks the helpers behind a typed-in expense against the fixture's sample data. These cover
 * boleto lines kept per installment, a note's access key tied to one movement, a note's issuer
 * found or registered as a supplier, a warning for a bill entered twice, one Pix key per supplier,
 * and a folder import of notes. Writes go through the movement module's transaction, so each test
 * either commits before reading back with contar or rolls back.
 */
#include "support/modulos.h"

#include "data/contasdigitadas.h"
#include "data/importacaonfe.h"
#include "data/tdmmovimento.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include "support/nfe_exemplo.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace cd = contasdigitadas;

namespace {
const QString linha = u"00195260118159083016261318609130816660000123456"_s;
const QString chave = u"35261111222333000181550010000012341123456780"_s;
} // namespace

class ContasDigitadasTest : public testing_support::ModulosTest {
protected:
    // The movement module's own transaction: what the helpers write stays out of contar's sight
    // until it commits.
    db::Transaction* tr() { return modulos->dmMovimento->TsMovimento; }
};

// A line kept with an installment is named when another installment gets it, leaves with its installment,
// and waits for the entry's commit like the rest of it.
TEST_F(ContasDigitadasTest, ABoletoLineBelongsToOneInstallment) {
    cd::GuardarCodigos(tr(), 2, {linha, u"000201..."_s});
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASCODIGOS"_s), 0) << "not before the entry is saved";
    tr()->commit();
    EXPECT_EQ(
        contar(u"SELECT COUNT(*) FROM PARCELASCODIGOS WHERE CODPARCELA = 2 AND LINHADIGITAVEL = '%1'"_s.arg(linha)), 1);
    EXPECT_EQ(cd::CodigosDaParcela(tr(), 2).linha, linha);
    // The third argument is the installment being edited. The line already belongs to installment
    // 2, so there is no warning there, while for installment 3 the warning names installment 2,
    // its supplier and its value.
    EXPECT_TRUE(cd::ParcelaComLinha(tr(), linha, 2).isEmpty()) << "its own installment";
    const QString outra = cd::ParcelaComLinha(tr(), linha, 3);
    EXPECT_TRUE(outra.contains(u"a parcela 2"_s)) << outra.toStdString();
    EXPECT_TRUE(outra.contains(u"Serraria Paraná"_s)) << outra.toStdString();
    EXPECT_TRUE(outra.contains(u"3.000,00"_s)) << outra.toStdString();

    cd::GuardarCodigos(tr(), 2, {});
    EXPECT_TRUE(cd::CodigosDaParcela(tr(), 2).linha.isEmpty());
    // Stored again so the delete below can show the code leaves with its installment rather than
    // lingering as a match.
    cd::GuardarCodigos(tr(), 2, {linha, {}});
    db::executeSql(tr(), u"DELETE FROM PARCELASCONTAS WHERE CODPARCELA = 2"_s);
    EXPECT_TRUE(cd::ParcelaComLinha(tr(), linha, 3).isEmpty()) << "gone with its installment";
    tr()->rollback();
}

TEST_F(ContasDigitadasTest, ANoteIsImportedOnce) {
    EXPECT_TRUE(cd::MovimentoDaNota(tr(), chave).isEmpty());
    cd::GuardarChaveNFe(tr(), 1, chave);
    const QString ja = cd::MovimentoDaNota(tr(), chave);
    EXPECT_TRUE(ja.contains(u"o movimento 1 (004512 de Serraria Paraná"_s)) << ja.toStdString();
    // The database itself refuses a second movement for the same key, so a repeated note fails
    // even without the check above.
    EXPECT_THROW(cd::GuardarChaveNFe(tr(), 2, chave), db::DbError) << "the server refuses a second movement";
    tr()->rollback();
}

TEST_F(ContasDigitadasTest, TheIssuerIsFoundByItsNumberOrRegistered) {
    // A number typed with dots, slash and dash finds supplier 2. An unknown one gives 0, the cue
    // to register it.
    EXPECT_EQ(cd::FornecedorPorDocumento(tr(), u"11.222.333/0001-81"_s), 2) << "written without dots";
    EXPECT_EQ(cd::FornecedorPorDocumento(tr(), u"45.812.345/0001-88"_s), 0);
    nfe::Emitente e;
    e.documento = u"45812345000188"_s;
    e.nome = u"Madeireira Boa Vista & Filhos Ltda"_s;
    e.fantasia = u"Boa Vista"_s;
    e.logradouro = u"Rua das Araucárias"_s;
    e.numero = u"120"_s;
    e.cidade = u"CURITIBA"_s;
    e.uf = u"PR"_s;
    e.cep = u"80010-000"_s;
    e.fone = u"4133221100"_s;
    e.inscricaoEstadual = u"9012345678"_s;
    // Registering stores the trade name as NOME, the document with its punctuation and the CEP as
    // digits only. It splits the phone into DDD, prefix and suffix, as the queries after the
    // commit check.
    const int cod = cd::CadastrarFornecedor(tr(), e);
    EXPECT_EQ(cd::FornecedorPorDocumento(tr(), e.documento), cod);
    // An eleven-digit document is stored in CPF form, and a city missing from CIDADES is added.
    e.documento = u"52998224725"_s;
    e.cidade = u"Londrina"_s;
    const int outro = cd::CadastrarFornecedor(tr(), e);
    // Committed so contar, reading apart from this transaction, sees the new suppliers.
    tr()->commit();
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM FORNECEDORES WHERE CODFORNECEDOR = %1 AND NOME = 'Boa Vista' AND "
                     "CGCCPF = '45.812.345/0001-88' AND STATUS = 'A' AND LIXEIRA = 'N'"_s.arg(cod)),
              1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM ENDERECOSFORN WHERE CODFORNECEDOR = %1 AND CODCIDADE = 4 AND "
                     "CEP = '80010000'"_s.arg(cod)),
              1)
        << "the city of the register, found whatever its case";
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM ENDERECOSFORN E JOIN CIDADES C ON C.CODCIDADE = E.CODCIDADE "
                     "WHERE E.CODFORNECEDOR = %1 AND C.DESCRICAO = 'Londrina'"_s.arg(outro)),
              1)
        << "a city not registered is added";
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CONTATOSFORN WHERE CODFORNECEDOR = %1 AND DDD = '41' AND "
                     "PREFIXO = '3322' AND SUFIXO = '1100'"_s.arg(cod)),
              1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM FORNECEDORES WHERE CGCCPF = '529.982.247-25'"_s), 1);
}

TEST_F(ContasDigitadasTest, ARepeatedBillIsNamed) {
    const QDate em15 = QDate::currentDate().addDays(15);
    const struct {
        int fornecedor;
        const char* documento;
        cd::Parcela parcela;
        int movimento;
        const char* diz;
    } casos[] = {
        {1, "004512", {10, em15.addDays(1)}, 0, "documento 004512"},
        {1, " 004512 ", {10, em15.addDays(1)}, 0, "movimento 1"},
        {1, "999", {3000, em15}, 0, "parcela 2 do movimento 1"},
        {1, "999", {3000.001, em15}, 0, "parcela 2"},
        {1, "004512", {3000, em15}, 1, ""},           // the movement itself, being altered
        {2, "004512", {3000, em15}, 0, ""},           // another supplier
        {1, "999", {3000, em15.addDays(-30)}, 0, ""}, // the paid one
    };
    // Each case passes one installment, and the warning names what it matched. That can be the
    // same document, the document with spaces around it, or an installment of equal value and due
    // date even a thousandth off. The movement being altered, another supplier, and the row the
    // table marks as paid give no warning.
    for (const auto& c : casos) {
        const QString diz =
            cd::ContaRepetida(tr(), c.fornecedor, QString::fromUtf8(c.documento), {c.parcela}, c.movimento);
        if (*c.diz)
            EXPECT_TRUE(diz.contains(QString::fromUtf8(c.diz))) << c.documento << ": " << diz.toStdString();
        else
            EXPECT_TRUE(diz.isEmpty()) << c.documento << ": " << diz.toStdString();
    }
}

TEST_F(ContasDigitadasTest, ASupplierKeepsOnePixKey) {
    // A second key replaces the first rather than adding to it, and an empty key and kind clear
    // it.
    cd::GuardarChavePix(tr(), 3, u" contas@imobiliaria.com.br "_s, u"e-mail"_s);
    cd::GuardarChavePix(tr(), 3, u"+5519999887766"_s, u"telefone"_s);
    EXPECT_EQ(cd::ChavePixDoFornecedor(tr(), 3), u"+5519999887766"_s);
    cd::GuardarChavePix(tr(), 3, {}, {});
    EXPECT_TRUE(cd::ChavePixDoFornecedor(tr(), 3).isEmpty());
    tr()->rollback();
}

// A folder of notes entered without a window: each good note a saved expense with its installments, the rest
// refused by name with nothing written; a second run enters nothing twice.
TEST_F(ContasDigitadasTest, AFolderOfNotesEntersEachOnce) {
    QTemporaryDir pasta;
    // Writes one file into the temporary folder; a failed open fails the test at once.
    const auto escrever = [&](const QString& nome, const QByteArray& conteudo) {
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    };
    testing_support::Modelo m;
    m.emitente = u"<CNPJ>45812345000188</CNPJ>"_s; // not registered yet
    m.destinatario = u"12345678000195"_s;
    m.total = 900.00;
    m.chave = testing_support::chaveDaNota(501);
    m.numero = u"501"_s;
    // a.xml keeps the model's duplicates and should give three installments. b.xml has none and no
    // invoice, so it should give one. c.xml repeats b.xml's key, d.xml is for another recipient,
    // and e.xml is cut short and cannot be read.
    escrever(u"a.xml"_s, testing_support::xml(m));
    m.duplicatas = 0;
    m.comFatura = false;
    m.chave = testing_support::chaveDaNota(502);
    m.numero = u"502"_s;
    escrever(u"b.xml"_s, testing_support::xml(m));
    escrever(u"c.xml"_s, testing_support::xml(m)); // the same note in another file
    m.destinatario = u"99888777000166"_s;
    m.chave = testing_support::chaveDaNota(503);
    escrever(u"d.xml"_s, testing_support::xml(m));
    escrever(u"e.xml"_s, testing_support::xml(m).left(200));
    escrever(u"leia-me.txt"_s, "not a note");

    const auto r = importacaonfe::importarPasta(modulos->dmMovimento, pasta.path(), QString());
    // Five results for six files: the text file is not taken as a note, and the indexes below
    // follow the files' name order.
    ASSERT_EQ(r.size(), 5);
    EXPECT_GT(r[0].codMovimento, 0) << r[0].motivo.toStdString();
    EXPECT_GT(r[1].codMovimento, 0) << r[1].motivo.toStdString();
    EXPECT_EQ(r[2].codMovimento, 0);
    EXPECT_TRUE(r[2].jaImportada);
    // The repeated note names the movement made from b.xml instead of saving a second one.
    EXPECT_TRUE(r[2].motivo.contains(u"o movimento %1"_s.arg(r[1].codMovimento))) << r[2].motivo.toStdString();
    EXPECT_TRUE(r[3].motivo.contains(u"não é destinada"_s)) << r[3].motivo.toStdString();
    EXPECT_EQ(r[4].codMovimento, 0);
    EXPECT_FALSE(r[4].motivo.isEmpty());

    // Both good notes come from the same unregistered issuer, which is registered once and reused.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM FORNECEDORES WHERE CGCCPF LIKE '45.812.345%'"_s), 1) << "registered once";
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVIMENTOSNFE"_s), 2);
    for (int i : {0, 1}) {
        const QString mov = QString::number(r[i].codMovimento);
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVIMENTOSPRODUTOS WHERE CODMOVIMENTO = %1 AND VALORTOTAL = 900 AND "
                         "TIPO = 'DP'"_s.arg(mov)),
                  1);
        const QString parcelas = u"FROM PARCELASCONTAS P JOIN CONTASPAGARRECEBER C ON C.CODCONTA = P.CODCONTA "
                                 "WHERE C.CODMOVIMENTO = %1"_s.arg(mov);
        EXPECT_EQ(contar(u"SELECT COUNT(*) "_s + parcelas), i == 0 ? 3 : 1);
        // Whatever the split, the installments add up to the note's 900.
        EXPECT_EQ(contar(u"SELECT CAST(SUM(P.VALORPARCELA) AS INTEGER) "_s + parcelas), 900);
    }
    const auto outra = importacaonfe::importarPasta(modulos->dmMovimento, pasta.path(), QString());
    // On the second run a, b and c all report as already imported, and nothing new is written.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(outra[i].jaImportada && outra[i].codMovimento == 0) << outra[i].arquivo.toStdString();
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVIMENTOSNFE"_s), 2);
}
