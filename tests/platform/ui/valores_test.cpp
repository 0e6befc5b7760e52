#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include "platform/ui/campovinculado.h"
#include "platform/ui/gradeeditavel.h"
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
    for (QChar c : texto) {
        QWidget* foco = janela->focusWidget() ? janela->focusWidget() : janela;
        const Qt::Key k = c.unicode() < 128 && c.isLetterOrNumber() ? Qt::Key(c.toUpper().unicode())
                          : c == QLatin1Char('.')                   ? Qt::Key_Period
                          : c == QLatin1Char(',')                   ? Qt::Key_Comma
                          : c == QLatin1Char('-')                   ? Qt::Key_Minus
                                                                    : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, foco, k, QString(c), Qt::NoModifier);
    }
}

// The money box as typed from "0,00": the point key is the keypad's decimal comma unless a comma follows, a
// comma typed where there is one takes its place, letters are refused. Never a thousandfold error.
TEST(ValorEdit, TypedAmountsReadAsTheyWereMeant) {
    enum Cursor { Tudo, Fim, AntesDaVirgula, Inicio };
    const struct {
        Cursor cursor;
        const char* digitado;
        double valor;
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
    for (const auto& c : casos) {
        QDialog janela;
        auto* outro = new QLineEdit(&janela);
        auto* e = new ui::ValorEdit(&janela);
        auto* lay = new QVBoxLayout(&janela);
        lay->addWidget(outro);
        lay->addWidget(e);
        janela.show();
        QApplication::setActiveWindow(&janela);
        e->setFocus();
        QApplication::processEvents();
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
        EXPECT_DOUBLE_EQ(ui::ValorEdit::parse(e->text(), &ok), c.valor) << e->text().toStdString();
        EXPECT_TRUE(ok);
    }
}

} // namespace
