/*
 * Tests small UI pieces. It checks GradButton's focus drawing, keyboard click and width, and
 * FormAberto's tracking of a window's lifetime. It covers ValorEdit's parsing and formatting of
 * Brazilian amounts, font registration from a folder, CopiarQuery's clipboard text, and
 * KeyPreview's watching of controls added after it. The last test installs Qt's own translations.
 * Each test builds its own widgets or database, and the translation test removes the translators
 * it finds so later tests see untranslated text.
 */
#include <QTranslator>
#include "platform/ui/application.h"
#include "platform/db/dataset.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/fonts.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/utilitariosui.h"
#include "platform/ui/valoredit.h"
#include "support/testdb.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(GradButton, KeyboardFocusIsVisibleAndClickWorks) {
    QDialog d;
    auto* lay = new QVBoxLayout(&d);
    auto* other = new QLineEdit(&d);
    auto* b = new ui::GradButton(QStringLiteral("Confirmar"), &d);
    lay->addWidget(other);
    lay->addWidget(b);
    d.show();
    QApplication::setActiveWindow(&d);
    other->setFocus();
    // The button's image without focus, compared below with the focused one: gaining focus must
    // change what is drawn.
    const QImage semFoco = b->grab().toImage();
    b->setFocus();
    ASSERT_TRUE(b->hasFocus());
    EXPECT_NE(b->grab().toImage(), semFoco);
    int clicks = 0;
    QObject::connect(b, &QPushButton::clicked, [&] { ++clicks; });
    // Space on a focused push button clicks it, so exactly one click is counted.
    QTest::keyClick(b, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
    // The size hint leaves at least 20 pixels beyond the width of the text.
    EXPECT_GE(b->sizeHint().width(), b->fontMetrics().horizontalAdvance(b->text()) + 20);
}

TEST(FormAberto, TrueWhileTheWindowExists) {
    // A hidden window still counts as open. Only deletion makes the result false, and null is
    // false too.
    auto* w = new QDialog;
    EXPECT_TRUE(FormAberto(w));
    w->hide();
    EXPECT_TRUE(FormAberto(w));
    delete w;
    EXPECT_FALSE(FormAberto(w));
    EXPECT_FALSE(FormAberto(nullptr));
}

TEST(ValorEdit, ParsesBrazilianAmounts) {
    // '1.234' reads as 1234 and '12.34' as 12.34, so a point before three final digits groups and
    // otherwise is decimal. More than one comma, letters or irregular points such as '1.2.3' fail.
    // Empty text reads as 0 and counts as ok.
    const struct {
        const char* texto;
        bool ok;
        double valor;
    } casos[] = {{"1.234,56", true, 1234.56},
                 {"1234,56", true, 1234.56},
                 {"0,00", true, 0},
                 {"-3,5", true, -3.5},
                 {"12", true, 12},
                 {"1,2,3", false, 0},
                 {"12.34", true, 12.34},
                 {"1.234", true, 1234},
                 {"abc", false, 0},
                 {"1.2.3", false, 0},
                 {"", true, 0}};
    for (const auto& c : casos) {
        bool ok = false;
        EXPECT_DOUBLE_EQ(ui::ValorEdit::parse(QString::fromLatin1(c.texto), &ok), c.valor) << c.texto;
        EXPECT_EQ(ok, c.ok) << c.texto;
    }
    // Here format rounds 1234567.891 to two decimals and groups thousands with points, giving
    // '1.234.567,89'.
    EXPECT_EQ(ui::ValorEdit::format(1234567.891, 2, true), QStringLiteral("1.234.567,89"));
}

TEST(Fonts, MissingFilesAreIgnored) {
    QTemporaryDir dir;
    // A system font copied under one of the two requested names leaves one file present and one
    // missing. If the copy fails, no family is expected.
    const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const bool haveFont = QFile::copy(dejavu, dir.filePath(QStringLiteral("BankGthd.ttf")));
    const QStringList families =
        ui::registerFonts(dir.path(), {QStringLiteral("BankGthd.ttf"), QStringLiteral("Digireu_.ttf")});
    EXPECT_EQ(families.size(), haveFont ? 1 : 0);
    // A folder that does not exist yields no families.
    EXPECT_TRUE(ui::registerFonts(dir.filePath(QStringLiteral("nada")), {QStringLiteral("Digireu_.ttf")}).isEmpty());
}

TEST(CopiarQuery, EveryRowFieldByFieldThenTheSeparator) {
    // Row 2 has a null NOME, which must print as empty after the label.
    const QString path = testing_support::freshDatabase(
        QStringLiteral("CREATE TABLE T (COD INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), VALOR DOUBLE PRECISION);\n"
                       "INSERT INTO T VALUES (1, 'Ana', 10.5);\n"
                       "INSERT INTO T VALUES (2, NULL, 3);\n"));
    auto database = testing_support::connect(path);
    db::Transaction tr(database.get());
    db::Dataset q(&tr);
    q.setSql(QStringLiteral("SELECT COD, NOME, VALOR FROM T ORDER BY COD"));
    q.open();
    q.field(QStringLiteral("VALOR"))->displayFormat = QStringLiteral("#,##0.00");
    CopiarQuery(&q);
    // Each field becomes 'NAME: value' followed by CRLF, with VALOR through its display format
    // using a decimal comma. Each row then ends with a line of '=' and a lone CR.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("COD: 1\r\nNOME: Ana\r\nVALOR: 10,50\r\n===========\r\n\r"
                             "COD: 2\r\nNOME: \r\nVALOR: 3,00\r\n===========\r\n\r"));
    // CopiarQuery walks the dataset and leaves it at the end.
    EXPECT_TRUE(q.eof());

    q.close();
    q.setSql(QStringLiteral("SELECT COD, NOME FROM T WHERE COD < 0"));
    q.open();
    // With no rows, the clipboard is overwritten with empty text rather than left holding 'antes'.
    QApplication::clipboard()->setText(QStringLiteral("antes"));
    CopiarQuery(&q);
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
}

} // namespace

// A form sees the keys of the controls it gains after the preview was made, also of those moved into it with
// their own children, and not of a control moved out to another window.
TEST(KeyPreview, ControlsAddedOrMovedInLaterAreWatched) {
    QWidget form;
    QStringList vistas;
    // The callback records the focused control's name for each key it sees.
    new ui::KeyPreview(&form, [&](QWidget* foco, QKeyEvent*) {
        vistas << foco->objectName();
        return true;
    });
    auto* depois = new QLineEdit(&form);
    depois->setObjectName(QStringLiteral("depois"));
    QWidget pagina; // made elsewhere, with a field of its own, then moved in
    auto* naPagina = new QLineEdit(&pagina);
    naPagina->setObjectName(QStringLiteral("naPagina"));
    // pagina is moved into the form together with its own child naPagina.
    pagina.setParent(&form);
    QWidget outra;
    auto* fora = new QLineEdit(&form);
    fora->setObjectName(QStringLiteral("fora"));
    // fora starts in the form and is then moved to another window, so it must no longer be
    // watched.
    fora->setParent(&outra);
    form.show();
    outra.show();
    for (QLineEdit* e : {depois, naPagina, fora}) {
        e->window()->activateWindow();
        e->setFocus();
        QTest::keyClick(e, Qt::Key_F6);
    }
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("depois"), QStringLiteral("naPagina")}));
    pagina.setParent(nullptr); // not deleted twice
}

// The standard file dialogs and buttons speak Portuguese once Qt's own translations are installed.
TEST(Traducoes, StandardDialogsSpeakPortuguese) {
    // A false result means Qt's translation files were not found, and the test fails with the
    // stated hint.
    ASSERT_TRUE(ui::instalarTraducoes(QCoreApplication::instance())) << "qt6-translations-l10n is not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    // Every translator child of the application is removed and deleted, so later tests see
    // untranslated text again.
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}
