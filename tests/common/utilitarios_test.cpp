/*
 * Pins down the shared helpers by their exact outputs. Codificar and Decodificar shift each
 * character code by a key and undo the shift. Arredondar rounds ties to even on the decimal as
 * typed. Replicar repeats text, and the date helpers name dates in Portuguese or parse typed ones.
 * Each test feeds fixed inputs and compares exact results, so a change in any helper's rule shows
 * up as a named case.
 */
#include "common/utilitarios.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// All 256 one-byte codes go through keys at and past the byte's edges, including zero and a
// negative key. Each result must stay 256 codes long, keep every code within one byte and decode
// back whole, so no code is lost or merged with another.
TEST(Codificar, EveryCodeRoundTripsForEveryKey) {
    QString all;
    for (int c = 0; c < 256; ++c)
        all += QChar(c);
    for (int key : {0, 1, 129, 200, 255, 256, 257, 1000, -3}) {
        const QString scrambled = Codificar(all, key);
        ASSERT_EQ(scrambled.size(), 256);
        for (QChar ch : scrambled)
            ASSERT_LE(ch.unicode(), 255);
        EXPECT_EQ(Decodificar(scrambled, key), all) << key;
    }
    EXPECT_EQ(Codificar(QString(), 7), QString());
}

// The shift wraps at 256: 250 moved by 10 gives 260, which lands on 4, and Decodificar takes 4
// back to 250. A key of 258 acts as 2, its low byte.
TEST(Codificar, MovesEachCodeByTheKeysLowByte) {
    EXPECT_EQ(Codificar(QStringLiteral("AB"), 1), QStringLiteral("BC"));
    EXPECT_EQ(Codificar(QString(QChar(250)), 10), QString(QChar(4)));
    EXPECT_EQ(Decodificar(QString(QChar(4)), 10), QString(QChar(250)));
    EXPECT_EQ(Codificar(QStringLiteral("abc"), 258), Codificar(QStringLiteral("abc"), 2));
}

// Printable codes, 32 to 126 and 160 to 255, must come out at 33 or above under the settings key,
// so a stored password never holds a space, control code or line break.
TEST(Codificar, SettingsKeyKeepsTypeablePasswordsOnOneLine) {
    for (int c = 32; c < 256; ++c) {
        if (c >= 127 && c < 160)
            continue;
        const ushort s = Codificar(QString(QChar(c)), ChaveConfiguracao)[0].unicode();
        EXPECT_GE(s, 33) << c;
    }
}

struct CasoArredondar {
    int casas;
    double valor;
    double esperado;
};

class ArredondarTest : public ::testing::TestWithParam<CasoArredondar> {};

// Each case's value is rounded to its places and compared exactly. A tie goes to the even last
// digit, so 0.125 gives 0.12 but 0.375 gives 0.38, and -1 places rounds 2.7 to 3 as zero places
// would.
TEST_P(ArredondarTest, RoundsTiesToEven) {
    const auto& c = GetParam();
    EXPECT_EQ(Arredondar(c.casas, c.valor), c.esperado) << c.casas << " " << c.valor;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ArredondarTest,
    ::testing::Values(CasoArredondar{2, 0.125, 0.12}, CasoArredondar{2, 0.375, 0.38}, CasoArredondar{0, 2.5, 2},
                      CasoArredondar{0, 3.5, 4}, CasoArredondar{-1, 2.7, 3}, CasoArredondar{0, 0.5, 0},
                      CasoArredondar{0, 1.5, 2}, CasoArredondar{2, -0.125, -0.12}, CasoArredondar{2, -2.675, -2.68},
                      // Ties on the typed decimal value, though the nearest double lies a hair below or above.
                      CasoArredondar{2, 1.015, 1.02}, CasoArredondar{2, 1.005, 1.0}, CasoArredondar{2, 0.285, 0.28},
                      CasoArredondar{2, 0.295, 0.3}, CasoArredondar{2, 1.1 * 3, 3.3}, CasoArredondar{2, 99.995, 100.0},
                      CasoArredondar{2, 0.004, 0.0}, CasoArredondar{2, 0.0051, 0.01}, CasoArredondar{4, 10.00005, 10.0},
                      CasoArredondar{4, 1234.56785, 1234.5678}, CasoArredondar{2, 1e20, 1e20},
                      CasoArredondar{2, 12.3, 12.3}, CasoArredondar{0, 0, 0}));

// More than 15 places acts as 15, and NaN comes back NaN rather than a number.
TEST(Arredondar, PlacesAreClampedTo15) {
    const double v = 0.12345678901234567;
    EXPECT_EQ(Arredondar(20, v), Arredondar(15, v));
    EXPECT_EQ(Arredondar(15, v), 0.123456789012346);
    EXPECT_TRUE(std::isnan(Arredondar(2, std::nan(""))));
}

TEST(Replicar, RepeatsOrGivesEmpty) {
    EXPECT_EQ(Replicar(QStringLiteral("*-"), 3), QStringLiteral("*-*-*-"));
    EXPECT_EQ(Replicar(QStringLiteral("x"), 0), QString());
    EXPECT_EQ(Replicar(QStringLiteral("x"), -2), QString());
}

TEST(DatasEmPalavras, MonthsWeekdaysAndLongDate) {
    const struct {
        QDate data;
        const char* extenso;
        const char* dia;
        const char* mes;
    } casos[] = {
        {QDate(2004, 3, 5), "5 de Março de 2004", "Sexta-Feira", "Março"},
        {QDate(2023, 1, 1), "1 de Janeiro de 2023", "Domingo", "Janeiro"},
        {QDate(2024, 2, 29), "29 de Fevereiro de 2024", "Quinta-Feira", "Fevereiro"},
        {QDate(2024, 12, 31), "31 de Dezembro de 2024", "Terça-Feira", "Dezembro"},
        {QDate(2024, 6, 1), "1 de Junho de 2024", "Sábado", "Junho"},
        {QDate(2024, 9, 2), "2 de Setembro de 2024", "Segunda-Feira", "Setembro"},
        {QDate(2024, 4, 3), "3 de Abril de 2024", "Quarta-Feira", "Abril"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(DataPorExtenso(c.data), QString::fromUtf8(c.extenso));
        EXPECT_EQ(DiaDaSemana(c.data), QString::fromUtf8(c.dia));
        EXPECT_EQ(NomeDoMes(c.data), QString::fromUtf8(c.mes));
    }
    EXPECT_EQ(DataPorExtenso(), DataPorExtenso(QDate::currentDate()));
    EXPECT_EQ(DiaDaSemana(QDate()), QString());
}

// Two-digit years read as 2004 here. A blank mask, an impossible date such as 31 February, a
// three-digit year or letters each throw std::runtime_error.
TEST(ConverterData, AcceptsTypedDatesAndRejectsTheRest) {
    EXPECT_EQ(ConverterData(QStringLiteral("05/03/2004")), QDate(2004, 3, 5));
    EXPECT_EQ(ConverterData(QStringLiteral("5/3/04")), QDate(2004, 3, 5));
    for (const char* bad : {"  /  /    ", "", "31/02/2024", "05/03/204", "aa/bb/cccc"})
        EXPECT_THROW(ConverterData(QString::fromLatin1(bad)), std::runtime_error) << bad;
}

} // namespace
