// Bills read from what the clerk types or scans: boleto lines and barcodes, PIX codes and keys.
#include "common/boleto.h"
#include "common/pix.h"

#include <gtest/gtest.h>
#include <QString>

using namespace Qt::StringLiterals;

namespace {

// One bill seen both ways: the typed line (47 digits for bancário, 48 for arrecadação) and the
// 44-digit barcode, with what reading either must yield. hoje is the day the due factor is
// resolved from, an empty vencimento means no due date, and valor 0 means no amount.
struct CasoBoleto {
    const char* linha;
    const char* barras;
    boleto::Tipo tipo;
    const char* banco;
    double valor;
    QDate hoje, vencimento;
    std::vector<int> digitos; // the check digits' places in the line, block by block, the general one last
};

// Bancário check digits close fields of 10, 11 and 11 digits (indices 9, 20, 31), with the general
// one right after at 32. Arrecadação lines are four blocks of 12, each closed by its digit, hence
// 11, 23, 35, 47.
const CasoBoleto boletos[] = {
    {"00195260118159083016261318609130816660000123456",
     "00198166600001234565260181590830166131860913",
     boleto::Tipo::Bancario,
     "Banco do Brasil",
     1234.56,
     {2026, 12, 13},
     {2026, 12, 20},
     {9, 20, 31, 32}},
    // The last factor before the restart, and the first after it, seen from the days around 22/02/2025.
    {"34199099690308246281794821993519199990000009990",
     "34191999900000099909099603082462819482199351",
     boleto::Tipo::Bancario,
     "Itaú Unibanco",
     99.90,
     {2025, 2, 20},
     {2025, 2, 21},
     {9, 20, 31, 32}},
    {"10498190953786579754432319487578210000000050000",
     "10492100000000500008190937865797543231948757",
     boleto::Tipo::Bancario,
     "Caixa Econômica Federal",
     500.00,
     {2025, 2, 20},
     {2025, 2, 22},
     {9, 20, 31, 32}},
    {"75697104997465075291370342366716717370000000001",
     "75697173700000000017104974650752917034236671",
     boleto::Tipo::Bancario,
     "Sicoob",
     0.01,
     {2026, 12, 13},
     {2027, 3, 1},
     {9, 20, 31, 32}},
    // Amount and due date left to the payer.
    {"23794911826252760189255597971146500000000000000",
     "23795000000000000004911862527601895559797114",
     boleto::Tipo::Bancario,
     "Bradesco",
     0,
     {2026, 12, 13},
     {},
     {9, 20, 31, 32}},
    // Arrecadação: modulo 10 (6, 7) and modulo 11 (8, 9); 7 and 9 carry no amount in reais.
    {"826400000012874527684268846563212238307924402687",
     "82640000001874527684268465632122330792440268",
     boleto::Tipo::Arrecadacao,
     "",
     187.45,
     {2026, 12, 13},
     {},
     {11, 23, 35, 47}},
    {"858700000154203359952892078666617607313721590102",
     "85870000015203359952890786666176031372159010",
     boleto::Tipo::Arrecadacao,
     "",
     1520.33,
     {2026, 12, 13},
     {},
     {11, 23, 35, 47}},
    {"817000000007050092815906139624595712177774121541",
     "81700000000050092815901396245957117777412154",
     boleto::Tipo::Arrecadacao,
     "",
     0,
     {2026, 12, 13},
     {},
     {11, 23, 35, 47}},
    {"839300000002100072803858280841485250388853933637",
     "83930000000100072803852808414852538885393363",
     boleto::Tipo::Arrecadacao,
     "",
     0,
     {2026, 12, 13},
     {},
     {11, 23, 35, 47}},
};

// Three spellings of the same bill must all come out as the same bare line and barcode, so ler has
// to drop the separators formatarLinha adds and rebuild the line from a barcode.
TEST(Boleto, LineAndBarcodeGiveTheSameBill) {
    for (const CasoBoleto& c : boletos) {
        SCOPED_TRACE(c.linha);
        const QString linha = QString::fromLatin1(c.linha);
        // As printed (dots and spaces), as typed, and as the scanner sends the barcode.
        for (const QString& entrada : {boleto::formatarLinha(linha), linha, QString::fromLatin1(c.barras)}) {
            // The due date is resolved against the case's hoje, so the expected vencimento holds
            // whatever day the test runs.
            const boleto::Leitura l = boleto::ler(entrada, c.hoje);
            ASSERT_TRUE(l.valido) << l.erro.toStdString() << " / " << entrada.toStdString();
            EXPECT_EQ(l.tipo, c.tipo);
            // The line comes back as bare digits whatever the input, which is why it is compared
            // with the unformatted linha.
            EXPECT_EQ(l.linha, linha);
            EXPECT_EQ(l.codigoBarras, QString::fromLatin1(c.barras));
            EXPECT_EQ(l.nomeBanco, QString::fromUtf8(c.banco));
            EXPECT_DOUBLE_EQ(l.valor, c.valor);
            EXPECT_EQ(l.vencimento, c.vencimento);
        }
    }
}

// Each check digit is broken on its own, so errada differs from a valid line in exactly one place
// and the error must name the block that failed.
TEST(Boleto, EachWrongCheckDigitIsRefusedNamingItsBlock) {
    for (const CasoBoleto& c : boletos) {
        const QString linha = QString::fromLatin1(c.linha);
        for (size_t i = 0; i < c.digitos.size(); ++i) {
            const int pos = c.digitos[i];
            QString errada = linha;
            // Adding one modulo 10 always changes the digit: '7' becomes '8', and '9' wraps to
            // '0'.
            errada[pos] = QChar('0' + (linha[pos].unicode() - '0' + 1) % 10);
            const boleto::Leitura l = boleto::ler(errada, c.hoje);
            SCOPED_TRACE(errada.toStdString());
            EXPECT_FALSE(l.valido);
            // A refused reading leaves valor at 0, so no amount can be taken from an invalid bill.
            EXPECT_DOUBLE_EQ(l.valor, 0) << "nothing is filled";
            // Only the fourth bancário position (index 32) is the general digit. The others are
            // reported as "campo 1" to "campo 3", while arrecadação blocks are "bloco 1" to "bloco
            // 4", numbered from one.
            const bool geral = c.tipo == boleto::Tipo::Bancario && i == 3;
            const QString esperado = geral                              ? u"geral"_s
                                     : c.tipo == boleto::Tipo::Bancario ? u"campo %1"_s.arg(i + 1)
                                                                        : u"bloco %1"_s.arg(i + 1);
            EXPECT_TRUE(l.erro.contains(esperado)) << l.erro.toStdString();
        }
        // The barcode's own general digit.
        QString barras = QString::fromLatin1(c.barras);
        // In the barcode the general digit sits at index 4 for bancário and 3 for arrecadação, and
        // breaking it must also be reported as "geral".
        const int geral = c.tipo == boleto::Tipo::Bancario ? 4 : 3;
        barras[geral] = QChar('0' + (barras[geral].unicode() - '0' + 1) % 10);
        const boleto::Leitura l = boleto::ler(barras, c.hoje);
        EXPECT_FALSE(l.valido) << c.barras;
        EXPECT_TRUE(l.erro.contains(u"geral"_s)) << l.erro.toStdString();
    }
}

// Each input breaks one rule of form, and the message must say which. 46 digits is one short, an
// empty string reports 0 digits, a letter is not a digit, a 48-digit line must start with 8, and a
// 44-digit code starting with 8 is refused on its third digit.
TEST(Boleto, WhatIsNotABoletoIsRefusedSayingWhy) {
    const struct {
        const char* texto;
        const char* razao;
    } casos[] = {
        {"0019526011815908301626131860913081666000012345", "46 dígitos"},
        {"", "0 dígitos"},
        {"00195A60118159083016261318609130816660000123456", "só tem números"},
        {"026400000012874527684268846563212238307924402687", "começa com 8"},
        {"82540000001874527684268465632122330792440268", "terceiro dígito"},
    };
    for (const auto& c : casos) {
        // Called without a date, since only the form of the input matters here.
        const boleto::Leitura l = boleto::ler(QString::fromLatin1(c.texto));
        EXPECT_FALSE(l.valido) << c.texto;
        EXPECT_TRUE(l.erro.contains(QString::fromUtf8(c.razao))) << c.texto << ": " << l.erro.toStdString();
    }
}

// Factors run in a cycle that restarts at 1000 after 9999, so a factor can name several dates and
// the one nearest hoje wins. 9999 seen from 01/03/2025 is 21/02/2025, a day before 1000's
// 22/02/2025, and 2000 is 1000 days after that, 19/11/2027. Factor 0 yields an invalid date.
TEST(Boleto, TheDueFactorPicksTheCycleNearestToToday) {
    const struct {
        int fator;
        QDate hoje, vencimento;
    } casos[] = {
        {1000, {2000, 7, 1}, {2000, 7, 3}},     {1000, {2025, 2, 1}, {2025, 2, 22}},
        {9999, {2025, 3, 1}, {2025, 2, 21}},    {1001, {2026, 12, 13}, {2025, 2, 23}},
        {2000, {2026, 12, 13}, {2027, 11, 19}}, {0, {2026, 12, 13}, {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(boleto::vencimentoDoFator(c.fator, c.hoje), c.vencimento) << c.fator;
}

// lerCodigo splits the code into key, name, city, amount and txid, and marks it dynamic when it
// carries a URL instead of a key. It also checks the trailing CRC. An absent amount reads as 0,
// and this code's reference field reads as an empty txid.
TEST(Pix, CodesAreReadAndTheirCrcChecked) {
    // The central bank's own example, a static code with a key and no amount.
    const pix::Codigo exemplo =
        pix::lerCodigo(u"00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-42665544000052040000"
                       "53039865802BR5913Fulano de Tal6008BRASILIA62070503***63041D3D"_s);
    ASSERT_TRUE(exemplo.valido) << exemplo.erro.toStdString();
    EXPECT_EQ(exemplo.chave, u"123e4567-e12b-12d1-a456-426655440000"_s);
    EXPECT_EQ(exemplo.nome, u"Fulano de Tal"_s);
    EXPECT_EQ(exemplo.cidade, u"BRASILIA"_s);
    EXPECT_FALSE(exemplo.dinamico);
    EXPECT_DOUBLE_EQ(exemplo.valor, 0);
    EXPECT_TRUE(exemplo.txid.isEmpty());

    const QString estatico =
        u"00020126470014br.gov.bcb.pix0125fornecedor@example.com.br5204000053039865406150.755802BR5920Madeireira Boa "
        "Vista6008CURITIBA62100506NF123463048585"_s;
    const pix::Codigo s = pix::lerCodigo(estatico);
    ASSERT_TRUE(s.valido) << s.erro.toStdString();
    EXPECT_EQ(s.chave, u"fornecedor@example.com.br"_s);
    EXPECT_DOUBLE_EQ(s.valor, 150.75);
    EXPECT_EQ(s.txid, u"NF1234"_s);

    const pix::Codigo d = pix::lerCodigo(
        u"00020126800014br.gov.bcb.pix2558pix.example.com/qr/v2/9d36b84f-c70b-478f-b95c-12729b90ca2552040000530398"
        "65802BR5914Energia Sul SA6012PORTO ALEGRE62070503***6304E3FC"_s);
    ASSERT_TRUE(d.valido) << d.erro.toStdString();
    EXPECT_TRUE(d.dinamico);
    EXPECT_EQ(d.url, u"pix.example.com/qr/v2/9d36b84f-c70b-478f-b95c-12729b90ca25"_s);
    EXPECT_EQ(d.nome, u"Energia Sul SA"_s);

    // One character changed, or the CRC cut off.
    QString alterado = estatico;
    // Changing one digit of the amount keeps the structure intact, so only the CRC comparison can
    // catch it.
    alterado.replace(u"150.75"_s, u"950.75"_s);
    EXPECT_TRUE(pix::lerCodigo(alterado).erro.contains(u"CRC"_s)) << pix::lerCodigo(alterado).erro.toStdString();
    // Cutting the last eight characters removes the CRC field entirely, and that must still be
    // reported as a CRC problem.
    EXPECT_TRUE(pix::lerCodigo(estatico.left(estatico.size() - 8)).erro.contains(u"CRC"_s));
    // Arbitrary text must be refused; its error text is not checked.
    EXPECT_FALSE(pix::lerCodigo(u"texto qualquer"_s).valido);
}

// tipoDaChave classifies by form and, for CPF and CNPJ, also by check digits: the same digits with
// the last one changed are Invalida. Punctuation is optional. A phone without its leading + and
// country code, an e-mail without a dotted domain and a UUID one character short are all refused.
TEST(Pix, KeysAreCheckedForTheirForm) {
    const struct {
        const char* chave;
        pix::TipoChave tipo;
    } casos[] = {
        {"529.982.247-25", pix::TipoChave::CPF},
        {"52998224725", pix::TipoChave::CPF},
        {"52998224726", pix::TipoChave::Invalida},
        {"11.222.333/0001-81", pix::TipoChave::CNPJ},
        {"11222333000182", pix::TipoChave::Invalida},
        {"contas@madeireira.com.br", pix::TipoChave::Email},
        {"contas@madeireira", pix::TipoChave::Invalida},
        {"+5541999887766", pix::TipoChave::Telefone},
        {"+554133221100", pix::TipoChave::Telefone},
        {"41999887766", pix::TipoChave::Invalida},
        {"123e4567-e12b-12d1-a456-426655440000", pix::TipoChave::Aleatoria},
        {"123e4567-e12b-12d1-a456-42665544000", pix::TipoChave::Invalida},
    };
    for (const auto& c : casos)
        EXPECT_EQ(pix::tipoDaChave(QString::fromLatin1(c.chave)), c.tipo) << c.chave;
}

} // namespace
