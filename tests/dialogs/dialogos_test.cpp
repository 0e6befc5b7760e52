/*
 * Runs the date, period, amount and progress dialogs modally under ModalStub. Its handlers, queued
 * with then, act on each dialog in turn by typing keys and reading fields, and answer queues a
 * reply for a message box raised meanwhile. Date and period tests run inside a RaizTemporaria and
 * check what the dialogs remember under CPPESQUISAS with LerIni and GravarIni. The queued handlers
 * must match the order in which dialogs appear.
 */
#include "common/conexao.h"
#include "common/configuracaolocal.h"
#include "common/raiztemporaria.h"
#include "common/utilitarios.h"
#include "dialogs/tfdata.h"
#include "dialogs/tfperiodo.h"
#include "dialogs/tfprogresso.h"
#include "dialogs/tfprogressoduplo.h"
#include "dialogs/tfvalor.h"
#include "platform/os/inifile.h"
#include "platform/ui/application.h"
#include "platform/ui/modalstub.h"
#include "platform/ui/valoredit.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include "support/teclado.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using testing_support::digitar;
using testing_support::foco;
using testing_support::tecla;

using ui::ModalRequest;
using ui::ModalStub;

// The first use on a workstation remembers nothing: the box starts on today, as does a deposit's date always.
TEST(TFData, StartsOnTodayWhenNothingIsRememberedAndWhereTheCallerSaysSo) {
    RaizTemporaria raiz;
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    ModalStub stub;
    QStringList vistos;
    // Records the date text each dialog shows, then confirms it with Return.
    const auto ver = [&](ModalRequest& r) {
        vistos << static_cast<TFData*>(r.dialog)->EdData->text();
        tecla(r, Qt::Key_Return);
    };
    stub.then(ver).then(ver);
    QDate data;
    ASSERT_TRUE(PerguntarData(nullptr, data));
    EXPECT_EQ(data, QDate::currentDate());
    // Even with a date remembered, passing today as the start makes the box show today, so both
    // recorded texts are today.
    GravarIni(QStringLiteral("CPPESQUISAS"), QStringLiteral("DATA"), QStringLiteral("01/01/2001"));
    ASSERT_TRUE(PerguntarData(nullptr, data, QDate::currentDate()));
    EXPECT_EQ(vistos, QStringList({hoje, hoje}));
}

TEST(TFData, ProposesTheLastTextEvenAfterCancel) {
    RaizTemporaria raiz;
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            auto* d = static_cast<TFData*>(r.dialog);
            EXPECT_EQ(foco(r), d->EdData);
            // Digits are typed without separators; the field shows them as dd/MM/yyyy.
            digitar(r, QStringLiteral("05032004"));
            // Escape rejects the dialog, yet the typed text is still saved and proposed next time.
            tecla(r, Qt::Key_Escape);
        })
        .then([](ModalRequest& r) {
            EXPECT_EQ(static_cast<TFData*>(r.dialog)->EdData->text(), QStringLiteral("05/03/2004"));
            tecla(r, Qt::Key_Return);
        });
    {
        TFData d;
        EXPECT_EQ(execModal(&d), QDialog::Rejected);
    }
    EXPECT_EQ(LerIni(QStringLiteral("CPPESQUISAS"), QStringLiteral("DATA")), QStringLiteral("05/03/2004"));
    TFData d;
    EXPECT_EQ(execModal(&d), QDialog::Accepted);
    EXPECT_EQ(ConverterData(d.EdData->text()), QDate(2004, 3, 5));
    EXPECT_EQ(stub.pending(), 0u);
}

TEST(TFPeriodo, AReversedPeriodIsToldAndTheDialogStaysForTheEndDate) {
    RaizTemporaria raiz;
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            auto* p = static_cast<TFPeriodo*>(r.dialog);
            p->EdDataI->setText(QStringLiteral("10/05/2026"));
            p->EdDataF->setText(QStringLiteral("01/05/2026"));
            p->EdDataF->setFocus();
            // Return with the start date after the end date raises a warning, answered Ok by the
            // queued answer. The dialog stays open with the focus on the end date.
            tecla(r, Qt::Key_Return);
            EXPECT_TRUE(p->isVisible());
            EXPECT_EQ(foco(r), p->EdDataF);
            p->EdDataF->setText(QStringLiteral("31/05/2026"));
            tecla(r, Qt::Key_Return);
        })
        .answer(QMessageBox::Ok);
    QDate inicio, fim;
    ASSERT_TRUE(PerguntarPeriodo(nullptr, inicio, fim));
    EXPECT_EQ(fim, QDate(2026, 5, 31));
    // The first modal shown is the dialog and the second is the warning.
    ASSERT_EQ(stub.shown().size(), 2u);
    EXPECT_TRUE(stub.shown()[1].text.contains(QStringLiteral("invertido"))) << stub.shown()[1].text.toStdString();
}

TEST(TFPeriodo, EnterMovesToTheEndDateThenConfirmsAndBothAreRemembered) {
    RaizTemporaria raiz;
    GravarIni(QStringLiteral("CPPESQUISAS"), QStringLiteral("DATAI"), QStringLiteral("01/01/2024"));
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            auto* p = static_cast<TFPeriodo*>(r.dialog);
            EXPECT_EQ(p->EdDataI->text(), QStringLiteral("01/01/2024"));
            EXPECT_EQ(foco(r), p->EdDataI);
            digitar(r, QStringLiteral("01022024"));
            // Return on the start date moves the focus to the end date and does not close the
            // dialog.
            tecla(r, Qt::Key_Return);
            EXPECT_EQ(foco(r), p->EdDataF);
            EXPECT_TRUE(p->isVisible());
            digitar(r, QStringLiteral("29022024"));
            tecla(r, Qt::Key_Return);
        })
        .then([](ModalRequest& r) {
            auto* p = static_cast<TFPeriodo*>(r.dialog);
            EXPECT_EQ(p->EdDataI->text(), QStringLiteral("01/02/2024"));
            EXPECT_EQ(p->EdDataF->text(), QStringLiteral("29/02/2024"));
            // Typing 15 over the start date and pressing Escape still saves it, as checked below.
            digitar(r, QStringLiteral("15"));
            tecla(r, Qt::Key_Escape);
        });
    {
        TFPeriodo p;
        EXPECT_EQ(execModal(&p), QDialog::Accepted);
    }
    {
        TFPeriodo p;
        EXPECT_EQ(execModal(&p), QDialog::Rejected);
    }
    // Cancelled, and still remembered.
    EXPECT_EQ(LerIni(QStringLiteral("CPPESQUISAS"), QStringLiteral("DATAI")), QStringLiteral("15/02/2024"));
    EXPECT_EQ(LerIni(QStringLiteral("CPPESQUISAS"), QStringLiteral("DATAF")), QStringLiteral("29/02/2024"));
}

TEST(TFValor, PointAndCommaGiveTheSameAmount) {
    const struct {
        const char* digitado;
        Qt::Key fim;
        int resultado;
        double valor;
    } casos[] = {{"1234,56", Qt::Key_Return, QDialog::Accepted, 1234.56},
                 {"1234.56", Qt::Key_Return, QDialog::Accepted, 1234.56},
                 {"7.5", Qt::Key_F6, QDialog::Accepted, 7.5},
                 {"1.000,00", Qt::Key_Return, QDialog::Accepted, 1000},
                 {"1.234.567,89", Qt::Key_Return, QDialog::Accepted, 1234567.89},
                 // A second comma takes the place of the first: the digits keep their order, nothing is dropped.
                 {"12,3,4", Qt::Key_Return, QDialog::Accepted, 123.4},
                 {"99", Qt::Key_Escape, QDialog::Rejected, 99}};
    // Each case uses a new stub and a new dialog.
    for (const auto& c : casos) {
        ModalStub stub;
        stub.then([&](ModalRequest& r) {
            auto* v = static_cast<TFValor*>(r.dialog);
            QApplication::processEvents(); // the selection of the initial "0,00" is made after the focus
            EXPECT_EQ(foco(r), v->EdValor);
            EXPECT_EQ(v->EdValor->selectedText(), QStringLiteral("0,00"));
            // "1.000,00" takes the points as thousand separators, giving 1000, while a lone point
            // as in "7.5" is the decimal mark. F6 confirms like Return. Escape rejects but keeps
            // the typed 99.
            digitar(r, QString::fromLatin1(c.digitado));
            tecla(r, c.fim);
        });
        TFValor v;
        EXPECT_EQ(execModal(&v), c.resultado) << c.digitado;
        EXPECT_DOUBLE_EQ(v.EdValor->value(), c.valor) << c.digitado;
    }
}

// Text that reads as no amount (pasted) is refused with a message; the dialog stays for it to be mended.
TEST(TFValor, NoAmountIsRefusedAndTheDialogStays) {
    ModalStub stub;
    stub.then([](ModalRequest& r) {
        auto* v = static_cast<TFValor*>(r.dialog);
        // setText skips the typing path, so "1.2.3" reaches confirmation as text that reads as no
        // amount.
        v->EdValor->setText(QStringLiteral("1.2.3"));
        // A separate stub catches the warning box raised while the outer handler is still running.
        ModalStub aviso;
        tecla(r, Qt::Key_Return);
        ASSERT_EQ(aviso.texts().size(), 1);
        EXPECT_TRUE(aviso.texts().front().contains(QStringLiteral("não é um valor válido")))
            << aviso.texts().front().toStdString();
        EXPECT_TRUE(v->isVisible());
        EXPECT_EQ(foco(r), v->EdValor);
        digitar(r, QStringLiteral("1.500,75"));
        tecla(r, Qt::Key_Return);
    });
    TFValor v;
    EXPECT_EQ(execModal(&v), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(v.EdValor->value(), 1500.75);
}

TEST(TFProgresso, GaugesAdvanceOneStepAtATimeUpToTheMaximum) {
    TFProgresso p;
    p.show();
    // Five advances with a maximum of 3 leave the gauge at 3.
    p.setMaximo(3);
    for (int i = 0; i < 5; ++i)
        p.avancar();
    EXPECT_EQ(p.Gauge1->value(), 3);
    TFProgressoDuplo d;
    EXPECT_EQ(d.Label1->text(), QStringLiteral("Progresso"));
    EXPECT_EQ(d.Label2->text(), QStringLiteral("Progresso"));
    EXPECT_FALSE(d.Gauge1->isTextVisible());
}

} // namespace
