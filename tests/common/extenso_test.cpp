/*
 * Checks two writers of amounts in words. TValorPorExtenso, for receipts, holds an amount,
 * currency names and a case setting, and rebuilds its text on each change. It pushes that text
 * into an attached object's "text" property and throws when the amount is negative, not a number,
 * or 10^12 or more. Extenso, for cheques, is a free function limited to amounts below
 * 1.000.000,00. It appends a fill string a given number of times and reports out-of-range amounts
 * through an optional callback instead of throwing. Both round to cents first; tables pin exact
 * output, then edge cases and a seeded fuzz loop follow.
 */
#include "common/extenso.h"
#include "common/tvalorporextenso.h"

#include <QObject>
#include <QRandomGenerator>
#include <QVariant>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// One table row: the amount and the exact expected words as UTF-8, since many contain accented
// capitals.
struct Caso {
    double valor;
    const char* texto;
};

// gtest calls this to name a failing parameter, so a failure shows the amount rather than the
// struct's raw bytes.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.valor; }

// ---- TValorPorExtenso

class ExtensoRecibo : public ::testing::TestWithParam<Caso> {};

// Each row builds a fresh object, so nothing set by an earlier row can leak into the text.
TEST_P(ExtensoRecibo, WritesTheWordsOfTheTable) {
    TValorPorExtenso v;
    v.setValor(GetParam().valor);
    EXPECT_EQ(v.Texto(), QString::fromUtf8(GetParam().texto));
}

// The rows pin connectives that follow no single simple rule. 2.000.000 takes no DE while
// 10.000.000 does, and 1.500.000 joins its groups with a comma while 1.001 uses E. Rounding rows
// show 0.005 going up to one cent, 0.004 down to zero, and 999999.999 becoming a million.
INSTANTIATE_TEST_SUITE_P(
    Tabela, ExtensoRecibo,
    ::testing::Values(Caso{0, "ZERO REAIS"}, Caso{0.01, "UM CENTAVO DE REAL"}, Caso{0.50, "CINQUENTA CENTAVOS DE REAL"},
                      Caso{1, "UM REAL"}, Caso{1.01, "UM REAL, UM CENTAVO"}, Caso{3, "TRÊS REAIS"},
                      Caso{21, "VINTE E UM REAIS"}, Caso{100, "CEM REAIS"}, Caso{101, "CENTO E UM REAIS"},
                      Caso{1000, "UM MIL REAIS"}, Caso{1001, "UM MIL E UM REAIS"}, Caso{1100, "UM MIL E CEM REAIS"},
                      Caso{1234.56, "UM MIL E DUZENTOS E TRINTA E QUATRO REAIS, CINQUENTA E SEIS CENTAVOS"},
                      Caso{100000, "CEM MIL REAIS"}, Caso{1000000, "UM MILHÃO DE REAIS"},
                      Caso{1000000.50, "UM MILHÃO DE REAIS, CINQUENTA CENTAVOS"}, Caso{1000001, "UM MILHÃO E UM REAIS"},
                      Caso{2000000, "DOIS MILHÕES REAIS"}, Caso{1000000000, "UM BILHÃO DE REAIS"},
                      Caso{2500000000.0, "DOIS BILHÕES, QUINHENTOS MILHÕES REAIS"},
                      // Further shapes of the same algorithm.
                      Caso{14, "CATORZE REAIS"}, Caso{1500000, "UM MILHÃO, QUINHENTOS MIL REAIS"},
                      Caso{10000000, "DEZ MILHÕES DE REAIS"}, Caso{234, "DUZENTOS E TRINTA E QUATRO REAIS"},
                      Caso{200, "DUZENTOS REAIS"}, Caso{110, "CENTO E DEZ REAIS"},
                      Caso{1000000000.01, "UM BILHÃO DE REAIS, UM CENTAVO"},
                      Caso{1000001000, "UM BILHÃO, UM MIL REAIS"}, Caso{150, "CENTO E CINQUENTA REAIS"},
                      Caso{999999999999.99, "NOVECENTOS E NOVENTA E NOVE BILHÕES, NOVECENTOS E NOVENTA E NOVE "
                                            "MILHÕES, NOVECENTOS E NOVENTA E NOVE MIL E NOVECENTOS E NOVENTA E "
                                            "NOVE REAIS, NOVENTA E NOVE CENTAVOS"},
                      // Words and figure agree: the amount is taken rounded to cents, as the figure prints.
                      Caso{1.999, "DOIS REAIS"}, Caso{0.999, "UM REAL"}, Caso{0.001, "ZERO REAIS"},
                      Caso{0.996, "UM REAL"}, Caso{999999.999, "UM MILHÃO DE REAIS"}, Caso{0.004, "ZERO REAIS"},
                      Caso{0.005, "UM CENTAVO DE REAL"}));

// The first amount yields text exactly TamanhoMaximoExtenso long, so that constant must grow if
// any word gets longer; the second fixes a 103-character result.
TEST(ExtensoRecibo, LongestTextFitsTheDeclaredSize) {
    TValorPorExtenso v;
    v.setValor(454454454454.54);
    EXPECT_EQ(v.Texto().size(), TamanhoMaximoExtenso);
    v.setValor(1777777.77); // a receipt's amount that overflowed the old 100-character column
    EXPECT_EQ(v.Texto().size(), 103);
}

// Lower case reaches accented capitals too (Ê becomes ê), and the currency plural follows the
// chosen case.
TEST(ExtensoRecibo, LowerCaseFollowsTheLocaleForAccents) {
    TValorPorExtenso v;
    v.setTipoDoTexto(ttMinuscula);
    v.setValor(1.50);
    EXPECT_EQ(v.Texto(), QStringLiteral("um real, cinquenta centavos"));
    v.setValor(3000000);
    EXPECT_EQ(v.Texto(), QString::fromUtf8("três milhões reais"));
}

TEST(ExtensoRecibo, StartsAtZeroRealsWithItsInitialProperties) {
    TValorPorExtenso v;
    EXPECT_EQ(v.Texto(), QStringLiteral("ZERO REAIS"));
    EXPECT_EQ(v.Valor(), 0);
    EXPECT_EQ(v.MoedaNoSingular(), QStringLiteral("REAL"));
    EXPECT_EQ(v.MoedaNoPlural(), QStringLiteral("REAIS"));
    EXPECT_EQ(v.TipoDoTexto(), ttMaiuscula);
    EXPECT_EQ(v.LabelAssociado(), nullptr);
}

// A currency that differs from the stored one only in case leaves the stored upper-case form.
// After switching to lower case, new names come out lowered, and one cent uses the singular after
// "centavo de".
TEST(ExtensoRecibo, CurrencyChangeOfCaseAloneIsNotTaken) {
    TValorPorExtenso v;
    v.setValor(2);
    v.setMoedaNoPlural(QStringLiteral("Reais"));
    EXPECT_EQ(v.MoedaNoPlural(), QStringLiteral("REAIS"));
    v.setTipoDoTexto(ttMinuscula);
    v.setMoedaNoPlural(QStringLiteral("Dólares"));
    v.setMoedaNoSingular(QStringLiteral("Dólar"));
    EXPECT_EQ(v.Texto(), QString::fromUtf8("dois dólares"));
    v.setValor(0.01);
    EXPECT_EQ(v.Texto(), QString::fromUtf8("um centavo de dólar"));
}

// Every bad amount must throw before anything is stored, as invalid_argument or out_of_range, each
// with its fixed message. Afterwards the amount, the text and the attached label must still show
// five. A value that does not throw fails through ADD_FAILURE, and any other exception type
// escapes and fails the test.
TEST(ExtensoRecibo, NegativeOrHugeAmountRaisesAndKeepsEverything) {
    QObject label;
    TValorPorExtenso v;
    v.setValor(5);
    v.setLabelAssociado(&label);
    for (double mau : {-0.01, -1e9, std::numeric_limits<double>::quiet_NaN(), 1e12, 1e300,
                       std::numeric_limits<double>::infinity()}) {
        try {
            v.setValor(mau);
            ADD_FAILURE() << mau;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "O valor deve ser sempre maior ou igual a 0,00");
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "O valor deve ser menor que 1.000.000.000.000,00");
        }
        EXPECT_EQ(v.Valor(), 5);
        EXPECT_EQ(v.Texto(), QStringLiteral("CINCO REAIS"));
        EXPECT_EQ(label.property("text").toString(), QStringLiteral("CINCO REAIS"));
    }
}

// The label is written when attached and on every change of amount or currency. Once the label is
// deleted, LabelAssociado reads null and later changes still update Texto.
TEST(ExtensoRecibo, LabelFollowsTextAndIsForgottenWhenDestroyed) {
    TValorPorExtenso v;
    v.setValor(3);
    auto* label = new QObject;
    label->setProperty("text", QStringLiteral("antes"));
    v.setLabelAssociado(label);
    EXPECT_EQ(label->property("text").toString(), QString::fromUtf8("TRÊS REAIS"));
    v.setValor(4);
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("QUATRO REAIS"));
    v.setMoedaNoPlural(QStringLiteral("PESOS"));
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("QUATRO PESOS"));
    delete label;
    EXPECT_EQ(v.LabelAssociado(), nullptr);
    v.setValor(6); // no label left to write to
    EXPECT_EQ(v.Texto(), QStringLiteral("SEIS PESOS"));
}

// ---- Extenso

class ExtensoCheque : public ::testing::TestWithParam<Caso> {};

// The callback counts warnings, and an in-range row must produce none.
TEST_P(ExtensoCheque, WritesTheWordsOfTheTable) {
    int avisos = 0;
    EXPECT_EQ(Extenso(GetParam().valor, QStringLiteral("X-"), 0, [&](const QString&) { ++avisos; }),
              QString::fromUtf8(GetParam().texto));
    EXPECT_EQ(avisos, 0);
}

// This writer's own wording differs from the receipt's: mixed case, "cem" in lower case, "Tres"
// unaccented, "Quatorze", "Um Mil Um" with no E, and a trailing ". ". Zero, and amounts that round
// to zero in either direction, give an empty string.
INSTANTIATE_TEST_SUITE_P(
    Tabela, ExtensoCheque,
    ::testing::Values(Caso{0, ""}, Caso{0.01, "Um Centavo. "}, Caso{0.10, "Dez Centavos. "},
                      Caso{0.11, "Onze Centavos. "}, Caso{1, "Um Real. "}, Caso{1.01, "Um Real e Um Centavo. "},
                      Caso{2, "Dois Reais. "}, Caso{100, "cem Reais. "}, Caso{101, "Cento e Um Reais. "},
                      Caso{1000, "Um Mil Reais. "}, Caso{1000.05, "Um Mil Reais e Cinco Centavos. "},
                      Caso{1005, "Um Mil Cinco Reais. "},
                      Caso{1234.56, "Um Mil Duzentos e Trinta e Quatro Reais e Cinquenta e Seis Centavos. "},
                      Caso{100000, "cem Mil Reais. "},
                      Caso{999999.99, "Novecentos e Noventa e Nove Mil Novecentos e Noventa e Nove Reais e "
                                      "Noventa e Nove Centavos. "},
                      // Further shapes.
                      Caso{1001, "Um Mil Um Reais. "}, Caso{14, "Quatorze Reais. "}, Caso{3, "Tres Reais. "},
                      Caso{10, "Dez Reais. "}, Caso{111.11, "Cento e Onze Reais e Onze Centavos. "},
                      Caso{121, "Cento e Vinte e Um Reais. "}, Caso{200, "Duzentos Reais. "},
                      Caso{2001, "Dois Mil Um Reais. "},
                      // Rounded to cents as the figure prints: words and figure agree.
                      Caso{1.999, "Dois Reais. "}, Caso{0.999, "Um Real. "}, Caso{0.001, ""}, Caso{-0.001, ""},
                      Caso{999999.994, "Novecentos e Noventa e Nove Mil Novecentos e Noventa "
                                       "e Nove Reais e Noventa e Nove Centavos. "}));

// Each amount lies outside [0, 999.999,99] after rounding to cents; 999999.996 does because it
// rounds to 1.000.000,00. The result is the fill alone, and the callback fires exactly once with
// the fixed message.
TEST(ExtensoCheque, OutOfRangeReportsTheMessageAndGivesTheFill) {
    for (double fora : {1000000.0, -0.01, 999999.996, 1e300, -std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN()}) {
        QStringList avisos;
        EXPECT_EQ(Extenso(fora, QStringLiteral("X-"), 2, [&](const QString& t) { avisos << t; }),
                  QStringLiteral("X-X-"))
            << fora;
        ASSERT_EQ(avisos.size(), 1) << fora;
        EXPECT_EQ(avisos[0], QString::fromUtf8("O valor está fora do intervalo permitido.O número deve ser maior ou "
                                               "igual a zero e menor que 999.999,99. Se não for corrigido o número "
                                               "não será escrito por extenso."));
    }
    // With no callback, out-of-range input still returns only the fill, here empty because the
    // fill is empty and the count zero.
    EXPECT_EQ(Extenso(-5, QString(), 0), QString()); // no one to tell: still the fill alone
}

// The fill follows the words directly, after ". ". Zero, or an amount rounding to zero, gives the
// fill only, and a negative count adds none.
TEST(ExtensoCheque, FillClosesTheLine) {
    EXPECT_EQ(Extenso(5, QStringLiteral("X-"), 3), QStringLiteral("Cinco Reais. X-X-X-"));
    EXPECT_EQ(Extenso(0, QStringLiteral("X-"), 3), QStringLiteral("X-X-X-"));
    EXPECT_EQ(Extenso(0.004, QStringLiteral("*"), 4), QStringLiteral("****"));
    EXPECT_EQ(Extenso(5, QStringLiteral("X-"), -2), QStringLiteral("Cinco Reais. "));
}

// Any amount and any fill: never a crash, always the fill at the end, words only inside the range.
TEST(ExtensoFuzz, AnyAmountAndFill) {
    // A fixed seed makes any failing draw come back on the next run.
    QRandomGenerator rng(20261212);
    for (int i = 0; i < 20000; ++i) {
        double v;
        // The amount is drawn one of four ways, chosen by i modulo 4, so each way gets 5000 draws.
        switch (i % 4) {
        case 0:
            // Uniform in [-100000, 1100000), straddling both ends of the cheque range.
            v = rng.generateDouble() * 1.2e6 - 1e5;
            break;
        case 1:
            // Whole cents from 0 up to 1.000.000,00, mostly inside the cheque range.
            v = std::round(rng.generateDouble() * 1e8) / 100;
            break;
        case 2: {
            // Raw 64-bit patterns copied into the double, which can produce NaN, infinities,
            // negative zero, subnormals and huge magnitudes.
            quint64 bits = rng.generate64();
            std::memcpy(&v, &bits, sizeof v);
            break;
        }
        default:
            // Scales from 10^0 to 10^13 (bounded's upper end is exclusive), crossing the receipt
            // writer's 10^12 limit.
            v = rng.generateDouble() * std::pow(10.0, rng.bounded(0, 14));
            break;
        }
        // One character from code 32 to 0x2FE, repeated zero to two times, so the fill may be
        // empty or non-ASCII.
        const QString fill = QString(QChar(rng.bounded(32, 0x2FF))).repeated(rng.bounded(0, 3));
        // From -3 to 39, so negative counts are covered.
        const int rep = rng.bounded(-3, 40);
        const QString r = Extenso(v, fill, rep);
        // Whatever the amount, the result must end with the fill repeated max(rep, 0) times.
        ASSERT_TRUE(r.endsWith(fill.repeated(std::max(rep, 0)))) << v;
        TValorPorExtenso t;
        try {
            t.setValor(v);
            ASSERT_FALSE(t.Texto().isEmpty()) << v;
            ASSERT_LE(t.Texto().size(), TamanhoMaximoExtenso) << v;
        } catch (const std::exception&) {
            // Throwing is allowed only outside [0, 999999999999.99); any accepted amount must give
            // non-empty text within the declared size.
            ASSERT_FALSE(v >= 0 && v < 999999999999.99) << v;
        }
    }
}

} // namespace
