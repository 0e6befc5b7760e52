/*
 * Tests how typed text becomes stored values. It covers ValorEdit's reading of money amounts,
 * MascaraEdicao's translation of field edit masks into QLineEdit masks, and, on a real database,
 * GradeEditavel cells and CampoVinculado boxes. These store the text exactly or refuse it with a
 * message while keeping the focus. Keys go one character at a time to whichever widget holds
 * focus, so a cell editor opened by the first key receives the rest. The Valores fixture opens one
 * row whose fields carry labels, a range, a display format and a mask, and Tela places a
 * GradeEditavel over it in a shown window. Refusals are read through ModalStub's texts(), and
 * stored values through SQL after commitRetaining.
 */
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include "platform/ui/campovinculado.h"
#include "platform/ui/gradeeditavel.h"
#include "platform/ui/mascara.h"
#include "platform/ui/modalstub.h"
#include "platform/ui/valoredit.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using ui::ModalStub;

// Keys as a person types them, each to the control that has the focus at that moment.
void digitar(QWidget* janela, const QString& texto) {
    // Focus is looked up again for each character, because a key may open a cell editor or move
    // focus.
    for (QChar c : texto) {
        QWidget* foco = janela->focusWidget() ? janela->focusWidget() : janela;
        // ASCII letters and digits map through their upper case to the matching Qt::Key code,
        // since Key_A to Key_Z and Key_0 to Key_9 share those values. Characters other than
        // period, comma and minus go as Key_unknown.
        const Qt::Key k = c.unicode() < 128 && c.isLetterOrNumber() ? Qt::Key(c.toUpper().unicode())
                          : c == QLatin1Char('.')                   ? Qt::Key_Period
                          : c == QLatin1Char(',')                   ? Qt::Key_Comma
                          : c == QLatin1Char('-')                   ? Qt::Key_Minus
                                                                    : Qt::Key_unknown;
        // The character travels as the event text, so accented letters such as 'ã' still arrive
        // without a key code of their own.
        QTest::sendKeyEvent(QTest::Click, foco, k, QString(c), Qt::NoModifier);
    }
}

// Used for keys that carry no text, such as Return, Escape and Down.
void tecla(QWidget* janela, int k) {
    QTest::keyClick(janela->focusWidget() ? janela->focusWidget() : janela, Qt::Key(k));
}

// The money box as typed from "0,00": the point key is the keypad's decimal comma unless a comma follows, a
// comma typed where there is one takes its place, letters are refused. Never a thousandfold error.
TEST(ValorEdit, TypedAmountsReadAsTheyWereMeant) {
    // Where the cursor sits in the initial '0,00' before typing: all selected, after the last
    // character (position 4), between the 0 and the comma (position 1), or at position 0.
    enum Cursor { Tudo, Fim, AntesDaVirgula, Inicio };
    const struct {
        Cursor cursor;
        const char* digitado;
        double valor;
        // texto is the box text expected after typing, when it differs from what was typed; null
        // skips that check. For example, '12.5' shows as '12,5' because no comma follows the
        // point, while '12a3' shows as '123' because the letter is refused.
        const char* texto;
    } casos[] = {
        {Tudo, "1.000,00", 1000, nullptr},
        {Tudo, "12.5", 12.5, "12,5"},
        {Tudo, "1.000.000,00", 1000000, nullptr},
        {Tudo, "1234.56", 1234.56, "1234,56"},
        {Tudo, "12a3", 123, "123"},
        {Tudo, "-3,5", -3.5, nullptr},
        // The selection of "0,00" lost: the amount is still the one typed.
        {Fim, "750,80", 750.8, nullptr},
        {AntesDaVirgula, "750,80", 750.8, nullptr},
        {Inicio, "750,80", 750.8, nullptr},
        {Fim, "750.80", 750.8, nullptr},
    };
    // Each case gets its own dialog with a second control, so focus can be moved away at the end
    // to trigger reformatting.
    for (const auto& c : casos) {
        QDialog janela;
        auto* outro = new QLineEdit(&janela);
        auto* e = new ui::ValorEdit(&janela);
        auto* lay = new QVBoxLayout(&janela);
        lay->addWidget(outro);
        lay->addWidget(e);
        janela.show();
        // The window is made active so setFocus really gives focus and the key events reach the
        // box.
        QApplication::setActiveWindow(&janela);
        e->setFocus();
        QApplication::processEvents();
        // Every box starts at '0,00', which the cursor positions below depend on.
        ASSERT_EQ(e->text(), QStringLiteral("0,00"));
        switch (c.cursor) {
        case Tudo:
            e->selectAll();
            break;
        case Fim:
            e->setCursorPosition(4);
            break;
        case AntesDaVirgula:
            e->setCursorPosition(1);
            break;
        case Inicio:
            e->setCursorPosition(0);
            break;
        }
        digitar(&janela, QString::fromLatin1(c.digitado));
        if (c.texto) {
            EXPECT_EQ(e->text(), QString::fromLatin1(c.texto)) << c.digitado;
        }
        EXPECT_DOUBLE_EQ(e->value(), c.valor) << c.digitado << " cursor " << c.cursor;
        // Leaving shows how it was read.
        outro->setFocus();
        bool ok = false;
        // After leaving, the shown text must parse back to the same amount with ok set, so the
        // reformatted text and value() agree.
        EXPECT_DOUBLE_EQ(ui::ValorEdit::parse(e->text(), &ok), c.valor) << e->text().toStdString();
        EXPECT_TRUE(ok);
    }
}

// Edit masks as the fields declare them, for the line edits; what is stored keeps the literals only when the
// mask says so.
TEST(MascaraEdicao, FieldMasksBecomeLineEditMasks) {
    // Each case pairs a field mask with its expected QLineEdit mask, whether literals are stored,
    // the keys typed, the text shown and the value stored. Traced through the table: 9 becomes 0,
    // c becomes x, L becomes A and 0 becomes 9. A second section of 0 keeps literals out of the
    // stored value and 1 keeps them in, and ! is dropped. A mask with no sections, such as
    // 'LL-00', stores literals and blanks with '_'.
    const struct {
        const char* mascara;
        const char* qt;
        bool literais;
        const char* digitado;
        const char* exibido;
        const char* gravado;
    } casos[] = {
        {"99.999-999;0;_", "00.000-000;_", false, "13060000", "13.060-000", "13060000"},
        {"99.999.999/9999-99;0;_", "00.000.000/0000-00;_", false, "11222333000181", "11.222.333/0001-81",
         "11222333000181"},
        {"(99)c999-9999;1;_", "(00)x000-0000;_", true, "1932345678", "(19)3234-5678", "(19)3234-5678"},
        {"!9.999;0; ", "0.000; ", false, "5202", "5.202", "5202"},
        {"LL-00", "AA-99;_", true, "ab12", "ab-12", "ab-12"},
        {">LL\\D9", ">AA\\D0;_", true, "sp7", "SPD7", "SPD7"},
    };
    for (const auto& c : casos) {
        const ui::MascaraEdicao m(QString::fromLatin1(c.mascara));
        EXPECT_EQ(m.qt(), QString::fromLatin1(c.qt)) << c.mascara;
        EXPECT_EQ(m.gravaLiterais(), c.literais) << c.mascara;
        QDialog janela;
        auto* e = new QLineEdit(&janela);
        (new QVBoxLayout(&janela))->addWidget(e);
        // aplicar installs the mask on the box. valor then reads the box back, with or without
        // literals as gravaLiterais says.
        m.aplicar(e);
        janela.show();
        QApplication::setActiveWindow(&janela);
        e->setFocus();
        // An untouched masked box yields an empty string, not its literals or blank characters.
        EXPECT_EQ(m.valor(e), QString()) << c.mascara << ": nothing typed, nothing stored";
        // Starting at position 0 makes the typed characters fill the mask from its first slot.
        e->setCursorPosition(0);
        digitar(&janela, QString::fromLatin1(c.digitado));
        EXPECT_EQ(e->displayText(), QString::fromLatin1(c.exibido)) << c.mascara;
        EXPECT_EQ(m.valor(e), QString::fromLatin1(c.gravado)) << c.mascara;
        // A stored value comes back into the box in its place.
        e->setText(QString::fromLatin1(c.gravado));
        EXPECT_EQ(m.valor(e), QString::fromLatin1(c.gravado)) << c.mascara;
    }
    // An empty mask text yields an empty MascaraEdicao.
    EXPECT_TRUE(ui::MascaraEdicao(QString()).vazia());
}

// A small register with a column of each kind, on a real database file.
class Valores : public ::testing::Test {
protected:
    // The table has one row, COD 1. GEN_T is set to 1, so the next value it gives is 2, after the
    // existing key.
    void SetUp() override {
        database = testing_support::connect(testing_support::freshDatabase(
            QStringLiteral("CREATE TABLE T (COD INTEGER NOT NULL PRIMARY KEY, VALOR DOUBLE PRECISION, VENC "
                           "DATE, DIAS INTEGER,\n"
                           "  OBS VARCHAR(10), CEP VARCHAR(8));\n"
                           "CREATE GENERATOR GEN_T;\n"
                           "SET GENERATOR GEN_T TO 1;\n"
                           "INSERT INTO T (COD, VALOR, VENC, DIAS, OBS, CEP) VALUES (1, 10.5, '2024-01-31', "
                           "30, 'um', '13060000');\n")));
        tr = std::make_unique<db::Transaction>(database.get());
        q = std::make_unique<db::Dataset>(tr.get(), QStringLiteral("QT"));
        q->setSql(QStringLiteral("SELECT * FROM T ORDER BY COD"));
        // Names the table and key column for writes and ties COD to GEN_T. The insert test relies
        // on this to store new rows without typing COD.
        q->setUpdateTable(QStringLiteral("T"), QStringLiteral("COD"));
        q->setGenerator(QStringLiteral("COD"), QStringLiteral("GEN_T"));
        q->open();
        // The labels, the 0 to 3650 range, the format and the mask set here appear in the refusal
        // messages and the boxes. For example, a refused amount reads 'não é um valor válido para
        // o campo Valor', and the DIAS range shows as '0 a 3.650'.
        q->field(QStringLiteral("VALOR"))->displayLabel = QStringLiteral("Valor");
        q->field(QStringLiteral("VALOR"))->displayFormat = QStringLiteral("#,##0.00");
        q->field(QStringLiteral("VENC"))->displayLabel = QStringLiteral("Vencimento");
        q->field(QStringLiteral("DIAS"))->displayLabel = QStringLiteral("Dias");
        q->field(QStringLiteral("DIAS"))->minValue = 0;
        q->field(QStringLiteral("DIAS"))->maxValue = 3650;
        q->field(QStringLiteral("OBS"))->displayLabel = QStringLiteral("Observações");
        q->field(QStringLiteral("CEP"))->editMask = QStringLiteral("99.999-999;0;_");
    }
    // Reads one column of row COD 1 straight from the table through the transaction, bypassing the
    // dataset, to see what was really stored.
    QVariant noBanco(const char* coluna) {
        return db::executeSql(tr.get(),
                              QStringLiteral("SELECT %1 FROM T WHERE COD = 1").arg(QString::fromLatin1(coluna)))
            .at(0);
    }

    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Transaction> tr;
    std::unique_ptr<db::Dataset> q;
};

// A grid over the register, inside a window with another control.
struct Tela {
    QDialog janela;
    ui::GradeEditavel* grade;
    QLineEdit* outro;
    // All widgets are children of janela, so they go with the Tela. The five columns follow this
    // list, so column 0 is VALOR, 1 is VENC, 2 is DIAS, 3 is OBS and 4 is CEP.
    explicit Tela(db::Dataset* q) {
        grade = new ui::GradeEditavel(&janela);
        outro = new QLineEdit(&janela);
        grade->setDataset(q, {{QStringLiteral("VALOR"), {}, 10},
                              {QStringLiteral("VENC"), {}, 10},
                              {QStringLiteral("DIAS"), {}, 6},
                              {QStringLiteral("OBS"), {}, 10},
                              {QStringLiteral("CEP"), {}, 10}});
        auto* lay = new QVBoxLayout(&janela);
        lay->addWidget(grade);
        lay->addWidget(outro);
        janela.resize(600, 300);
        janela.show();
        QApplication::setActiveWindow(&janela);
        grade->setFocus();
        // Events are processed so the grid is laid out and focused before any key is sent.
        QApplication::processEvents();
    }
    // Types into a cell of the first row, the first key opening it.
    void digitarNaCelula(int coluna, const QString& texto) {
        // Only the current cell is chosen here; no editor is open yet. The first character typed
        // opens it and goes into it.
        grade->setCurrentIndex(grade->model()->index(0, coluna));
        digitar(&janela, texto);
    }
};

// Cells read as the bound boxes read: the typed text is stored exactly, or refused with a message while the
// cell stays open with it; nothing is cut or turned into another amount.
TEST_F(Valores, GridCellsAreReadExactlyOrRefusedWithAMessage) {
    // colado replaces the editor's text after typing. esperado is the value read back from the
    // table. recusa is a fragment of the expected message, null when the value must be stored.
    // '31022024' is 31 February, '1205' is an incomplete date, '306090' is beyond DIAS's 3650, and
    // 'Ligar de manhã' is 14 characters against OBS's 10.
    const struct {
        int coluna;
        const char* digitado;
        const char* colado; // pasted into the open cell instead of the last key strokes
        const char* campo;
        QVariant esperado;
        const char* recusa;
    } casos[] = {
        {0, "1500.50", nullptr, "VALOR", 1500.5, nullptr},
        {0, "1.234,56", nullptr, "VALOR", 1234.56, nullptr},
        {0, "1", "1500.50", "VALOR", 1500.5, nullptr},
        {0, "1", "12a", "VALOR", {}, "não é um valor válido para o campo Valor"},
        {1, "25122024", nullptr, "VENC", QDate(2024, 12, 25), nullptr},
        {1, "31022024", nullptr, "VENC", {}, "não é uma data válida para o campo Vencimento"},
        {1, "1205", nullptr, "VENC", {}, "não é uma data válida"},
        {2, "90", nullptr, "DIAS", 90, nullptr},
        {2, "306090", nullptr, "DIAS", {}, "de 0 a 3.650"},
        {3, "Ligar cedo", nullptr, "OBS", QStringLiteral("Ligar cedo"), nullptr},
        {3, "Ligar de manhã", nullptr, "OBS", {}, "permite 10"},
        {4, "13090100", nullptr, "CEP", QStringLiteral("13090100"), nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        // A fresh stub and Tela for each case keep each case's messages separate. The dataset q is
        // shared across cases and keeps its row.
        ModalStub stub;
        // The field's value before typing, used to prove that a refusal leaves it untouched.
        const QVariant antes = q->field(QString::fromLatin1(c.campo))->value();
        Tela t(q.get());
        t.digitarNaCelula(c.coluna, QString::fromLatin1(c.digitado));
        ASSERT_TRUE(t.grade->editandoCelula());
        // The focused widget is the open cell's editor, which Return and Escape then act on.
        auto* editor = qobject_cast<QLineEdit*>(t.janela.focusWidget());
        ASSERT_NE(editor, nullptr);
        if (c.colado)
            editor->setText(QString::fromLatin1(c.colado));
        tecla(&t.janela, Qt::Key_Return);
        if (c.recusa) {
            // Exactly one message, so the refusal is not repeated by a second check.
            ASSERT_EQ(stub.texts().size(), 1) << stub.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(stub.texts().front().contains(QString::fromUtf8(c.recusa)))
                << stub.texts().front().toStdString();
            EXPECT_TRUE(t.grade->editandoCelula());
            EXPECT_EQ(t.janela.focusWidget(), editor);
            EXPECT_FALSE(q->modified());
            EXPECT_EQ(q->field(QString::fromLatin1(c.campo))->value(), antes);
            // Esc abandons the text.
            tecla(&t.janela, Qt::Key_Escape);
            EXPECT_FALSE(t.grade->editandoCelula());
            // Cancelling returns q from its edit state, so the next case starts from the unchanged
            // row.
            q->cancel();
        } else {
            EXPECT_TRUE(stub.texts().isEmpty()) << stub.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_FALSE(t.grade->editandoCelula());
            EXPECT_FALSE(q->editing()) << "Enter posts the row";
            // commitRetaining makes the post durable and keeps the transaction open for noBanco
            // and the following cases.
            tr->commitRetaining();
            EXPECT_EQ(noBanco(c.campo), c.esperado);
        }
    }
}

// A post of the grid's rows (a screen's save) takes the cell still being typed, or stops with the message.
TEST_F(Valores, APostTakesTheCellStillBeingTyped) {
    {
        ModalStub stub;
        Tela t(q.get());
        t.digitarNaCelula(3, QStringLiteral("Ligar"));
        ASSERT_TRUE(t.grade->editandoCelula());
        // checkBrowseMode must first take the open editor's 'Ligar' into OBS and then post it,
        // closing the cell.
        q->checkBrowseMode();
        tr->commitRetaining();
        EXPECT_EQ(noBanco("OBS"), QStringLiteral("Ligar"));
        EXPECT_FALSE(t.grade->editandoCelula());
        EXPECT_TRUE(stub.texts().isEmpty());
    }
    {
        ModalStub stub;
        Tela t(q.get());
        t.digitarNaCelula(1, QStringLiteral("3102"));
        // '3102' leaves the date incomplete, so post shows one message, throws AbortError and
        // leaves the cell open with the text.
        EXPECT_THROW(q->post(), db::AbortError);
        EXPECT_EQ(stub.texts().size(), 1);
        EXPECT_TRUE(t.grade->editandoCelula());
        // Cancelling drops it without a word.
        q->cancel();
        // Cancelling adds no second message.
        EXPECT_EQ(stub.texts().size(), 1);
    }
}

// Down on the last row writes the cell and starts a new row below it; digits never run together.
TEST_F(Valores, DownOnTheLastRowBeginsAnotherRow) {
    ModalStub stub;
    Tela t(q.get());
    // Column 2 is DIAS. The Down from row 0, the only row, writes 60 into it and inserts a row
    // below.
    t.digitarNaCelula(2, QStringLiteral("60"));
    tecla(&t.janela, Qt::Key_Down);
    EXPECT_EQ(q->state(), db::DatasetState::Insert);
    EXPECT_EQ(t.grade->model()->rowCount(), 2);
    EXPECT_EQ(t.grade->currentIndex().row(), 1);
    // These keys go into the new row's DIAS cell as 90, separate from the 60 stored in row 0.
    digitar(&t.janela, QStringLiteral("90"));
    tecla(&t.janela, Qt::Key_Down);
    EXPECT_EQ(t.grade->model()->rowCount(), 3);
    // A new row left blank stays the only one.
    tecla(&t.janela, Qt::Key_Down);
    EXPECT_EQ(t.grade->model()->rowCount(), 3);
    // Esc abandons the blank third row, so only the two rows with values are stored.
    tecla(&t.janela, Qt::Key_Escape);
    tr->commitRetaining();
    EXPECT_TRUE(stub.texts().isEmpty()) << stub.texts().join(QLatin1Char('|')).toStdString();
    QList<int> dias;
    for (const auto& r : db::selectSql(tr.get(), QStringLiteral("SELECT DIAS FROM T ORDER BY COD")))
        dias << r.at(0).toInt();
    // COD 1's DIAS changed from 30 to 60, and the inserted row holds 90.
    EXPECT_EQ(dias, (QList<int>{60, 90}));
}

// Bound boxes: the field's mask, nothing cut to the column's size, and text that cannot be stored is said
// when the box is left or the row posted, the focus staying in the box.
TEST_F(Valores, BoundBoxesSayWhatTheyCannotStore) {
    ModalStub stub;
    QDialog janela;
    auto* cep = new QLineEdit(&janela);
    auto* obs = new QLineEdit(&janela);
    auto* venc = new QLineEdit(&janela);
    // This 4-character limit is set on the box before binding. The 14 typed characters must still
    // stay whole in it.
    obs->setMaxLength(4);
    new ui::CampoVinculado(cep, q.get(), QStringLiteral("CEP"));
    new ui::CampoVinculado(obs, q.get(), QStringLiteral("OBS"));
    new ui::CampoVinculado(venc, q.get(), QStringLiteral("VENC"));
    auto* lay = new QVBoxLayout(&janela);
    for (QWidget* w : {static_cast<QWidget*>(cep), static_cast<QWidget*>(obs), static_cast<QWidget*>(venc)})
        lay->addWidget(w);
    janela.show();
    QApplication::setActiveWindow(&janela);
    // The stored 13060000 is shown through the field's mask '99.999-999'.
    EXPECT_EQ(cep->displayText(), QStringLiteral("13.060-000"));

    cep->setFocus();
    cep->selectAll();
    digitar(&janela, QStringLiteral("13090100"));
    // The mask's ';0' keeps the literals out of what is stored, so only the digits reach the
    // field.
    EXPECT_EQ(q->field(QStringLiteral("CEP"))->asString(), QStringLiteral("13090100"));

    obs->setFocus();
    obs->selectAll();
    digitar(&janela, QStringLiteral("Ligar de manhã"));
    EXPECT_EQ(obs->text(), QStringLiteral("Ligar de manhã")) << "typed text is never cut";
    // Leaving obs with 14 characters for OBS's 10 must show one message and keep the focus in obs.
    venc->setFocus();
    ASSERT_EQ(stub.texts().size(), 1);
    EXPECT_TRUE(stub.texts().back().contains(QStringLiteral("permite 10"))) << stub.texts().back().toStdString();
    EXPECT_EQ(janela.focusWidget(), obs);
    obs->selectAll();
    // 'Ligar' fits in OBS, so the next move of focus passes without a message.
    digitar(&janela, QStringLiteral("Ligar"));

    venc->setFocus();
    venc->setCursorPosition(0);
    // '3102' is an incomplete date. The post below fails with the second message and stores
    // nothing.
    digitar(&janela, QStringLiteral("3102"));
    EXPECT_THROW(q->post(), db::AbortError);
    ASSERT_EQ(stub.texts().size(), 2);
    EXPECT_TRUE(stub.texts().back().contains(QStringLiteral("não é uma data válida para o campo Vencimento")));
    venc->setCursorPosition(0);
    // After a complete valid date is typed, the post succeeds without another message, so the
    // total stays at two.
    digitar(&janela, QStringLiteral("28022025"));
    q->post();
    tr->commitRetaining();
    EXPECT_EQ(noBanco("CEP"), QStringLiteral("13090100"));
    EXPECT_EQ(noBanco("OBS"), QStringLiteral("Ligar"));
    EXPECT_EQ(noBanco("VENC"), QDate(2025, 2, 28));
    EXPECT_EQ(stub.texts().size(), 2);
}

} // namespace
