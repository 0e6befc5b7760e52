/*
 * Tests the reading of text typed the Brazilian way. db::lerValor reads amounts, db::lerData reads
 * dd/MM/yyyy dates and db::semDigitos tells an untouched date mask. db::lerCampo and
 * Field::setAsString apply those readings to a field's type, length and bounds. lerValor and
 * lerData return an empty optional when the text does not read. setAsString throws ConversionError
 * and keeps the field's previous value, while lerCampo returns a Leitura holding either a value or
 * a message saying why not.
 */
#include "fixture.h"

#include "platform/db/dberror.h"
#include "platform/db/leitura.h"

// One reading of typed amounts: the comma is the decimal separator and points before it are thousands;
// without a comma, points in groups of three are thousands and a single other point is a keypad's decimal
// point.
TEST(LerValor, OneBrazilianReadingOfAmounts) {
    const struct {
        const char* texto;
        bool ok;
        double valor;
    } casos[] = {
        {"1.234", true, 1234},
        {"1.234,56", true, 1234.56},
        {"1234,56", true, 1234.56},
        {"12.5", true, 12.5},
        {"1500.50", true, 1500.5},
        {"0.125", true, 0.125},
        {"1.000,00", true, 1000},
        {"1.234.567", true, 1234567},
        {"1.234.567,8", true, 1234567.8},
        {"-3,5", true, -3.5},
        {",5", true, 0.5},
        {"12,", true, 12},
        {" 7 ", true, 7},
        {"0,00", true, 0},
        {"12a", false, 0},
        {"1.2.3", false, 0},
        {"1,2,3", false, 0},
        {"1.5,0", false, 0},
        {"12.34,5", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {",", false, 0},
        {"1 234", false, 0},
        {"R$ 5", false, 0},
    };
    // Traced: "1.234" has no comma and its point sits before a group of three, so it reads 1234,
    // while "12.5" has a single other point and reads 12.5. "1.5,0" and "12.34,5" fail because the
    // points before the comma do not mark groups of three.
    for (const auto& c : casos) {
        const std::optional<double> v = db::lerValor(QString::fromLatin1(c.texto));
        EXPECT_EQ(v.has_value(), c.ok) << c.texto;
        // The value is compared only when a reading was made.
        if (v) {
            EXPECT_DOUBLE_EQ(*v, c.valor) << c.texto;
        }
    }
}

TEST(LerData, OnlyDatesOfTheCalendar) {
    // 2024 is a leap year, so 29/02 reads there but not in 2023.
    EXPECT_EQ(db::lerData(QStringLiteral("29/02/2024")), QDate(2024, 2, 29));
    // A two-digit year, month 13 and an all-zero date are refused as well.
    for (const char* t : {"31/02/2024", "29/02/2023", "12/05/20", "12/13/2024", "00/00/0000", "abc"})
        EXPECT_FALSE(db::lerData(QString::fromLatin1(t)).has_value()) << t;
    // True only while the mask holds no digit; one typed digit makes it false.
    EXPECT_TRUE(db::semDigitos(QStringLiteral("  /  /    ")));
    EXPECT_FALSE(db::semDigitos(QStringLiteral("1 /  /    ")));
}

// Text set into a field reads as typed text does everywhere: "1.234" in a money field is 1.234,00, never
// 1,234; what is no amount, no date, too long or out of the field's bounds is refused with the field's name.
TEST_F(LayerTest, FieldsReadTextTheBrazilianWay) {
    db::Dataset q(tr, QStringLiteral("QCidade"));
    q.setSql(QStringLiteral("SELECT * FROM CIDADE"));
    q.setUpdateTable(QStringLiteral("CIDADE"), QStringLiteral("CODCIDADE"));
    q.open();
    q.append();
    // VALOR is DOUBLE PRECISION and TOTAL is NUMERIC(18,2); both must read the same text to the
    // same amount.
    db::Field* valor = q.field(QStringLiteral("VALOR"));
    db::Field* total = q.field(QStringLiteral("TOTAL"));
    valor->displayLabel = QStringLiteral("Valor");
    const struct {
        const char* texto;
        double valor;
    } lidos[] = {{"1.234", 1234}, {"1.234,56", 1234.56}, {"1234,56", 1234.56}, {"12.5", 12.5}, {"1500.50", 1500.5}};
    for (const auto& c : lidos) {
        valor->setAsString(QString::fromLatin1(c.texto));
        EXPECT_DOUBLE_EQ(valor->asFloat(), c.valor) << c.texto;
        total->setAsString(QString::fromLatin1(c.texto));
        EXPECT_DOUBLE_EQ(total->asFloat(), c.valor) << c.texto;
    }
    try {
        valor->setAsString(QStringLiteral("12a"));
        FAIL() << "12a accepted";
    } catch (const db::ConversionError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Valor"))) << e.what();
    }
    // The refused "12a" left the last accepted value, 1500.50, in place.
    EXPECT_DOUBLE_EQ(valor->asFloat(), 1500.5);
    // A date field refuses a day the month does not have.
    EXPECT_THROW(q.field(QStringLiteral("DATA"))->setAsString(QStringLiteral("31/02/2024")), db::ConversionError);

    // Bounds of a whole number, said in the message.
    db::Field* uf = q.field(QStringLiteral("CODUF"));
    // CODUF is given this label and these bounds only to test bounds messages; nothing is posted,
    // since the dataset is cancelled at the end.
    uf->displayLabel = QStringLiteral("Dias");
    uf->minValue = 0;
    // The message shows the upper bound with a thousands point, so 3650 appears as "3.650".
    uf->maxValue = 3650;
    uf->setAsString(QStringLiteral("90"));
    EXPECT_EQ(uf->asInteger(), 90);
    // "306090" is above the maximum, "-1" is below the minimum and "30,5" is not a whole number;
    // each must name the label and the range.
    for (const char* t : {"306090", "-1", "30,5"}) {
        try {
            uf->setAsString(QString::fromLatin1(t));
            FAIL() << t << " accepted";
        } catch (const db::ConversionError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Dias"))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("0 a 3.650"))) << e.what();
        }
    }
    // Bounds also apply to setValue, not only to text, and a refused value leaves 90.
    EXPECT_THROW(uf->setValue(4000), db::ConversionError);
    EXPECT_EQ(uf->asInteger(), 90);
    q.cancel();
}

// The reading the boxes and the grids share: the value to store, or the message that says why not.
TEST_F(LayerTest, TypedTextIsReadForItsFieldOrRefusedWithTheReason) {
    // No update table is set: lerCampo only reads against the field's type and size.
    db::Dataset q(tr, QStringLiteral("QCidade"));
    q.setSql(QStringLiteral("SELECT * FROM CIDADE"));
    q.open();
    const auto ler = [&](const char* campo, const QString& texto) {
        return db::lerCampo(*q.field(QString::fromLatin1(campo)), texto);
    };

    EXPECT_DOUBLE_EQ(ler("VALOR", QStringLiteral("1500.50")).valor.toDouble(), 1500.5);
    EXPECT_EQ(ler("DATA", QStringLiteral("25/12/2024")).valor.toDate(), QDate(2024, 12, 25));
    // The untouched date mask reads as ok with a null value, so an empty date is no error.
    EXPECT_TRUE(ler("DATA", QStringLiteral("  /  /    ")).ok());
    EXPECT_TRUE(ler("DATA", QStringLiteral("  /  /    ")).valor.isNull());
    EXPECT_TRUE(ler("VALOR", QString()).valor.isNull());
    // 40 characters fit NOME's VARCHAR(40); the 41 below are refused.
    EXPECT_EQ(ler("NOME", QString(40, QLatin1Char('x'))).valor.toString().size(), 40);

    const struct {
        const char* campo;
        QString texto;
        const char* diz;
    } recusados[] = {
        {"VALOR", QStringLiteral("12a"), "não é um valor válido"},
        {"TOTAL", QStringLiteral("1.2.3"), "não é um valor válido"},
        {"DATA", QStringLiteral("31/02/2024"), "não é uma data válida"},
        {"DATA", QStringLiteral("12/05/20"), "não é uma data válida"},
        {"CODUF", QStringLiteral("12a"), "não é um número inteiro"},
        {"NOME", QString(41, QLatin1Char('x')), "permite 40"},
    };
    // Each refusal must fail, say why in Portuguese and give no value.
    for (const auto& r : recusados) {
        const db::Leitura l = ler(r.campo, r.texto);
        EXPECT_FALSE(l.ok()) << r.campo << " " << r.texto.toStdString();
        EXPECT_TRUE(l.erro.contains(QString::fromUtf8(r.diz))) << l.erro.toStdString();
        EXPECT_TRUE(l.valor.isNull());
    }
}
