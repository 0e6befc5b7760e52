/*
 * Dialog that edits one row of DmMovimento's QCheques through plain boxes. showEvent copies the
 * current row into the boxes. BtnGravarClick writes them back and posts the row through Gravar.
 * done cancels the row on any close other than OK. Leaving the due date shows the holiday or
 * weekday. Leaving the CPF/CNPJ of a receivable cheque looks for other cheques with that number
 * and for returned ones. A dialog-wide key filter makes Enter advance and maps F6 to record and F7
 * or Esc to cancel.
 */
#include "cheques/tfcheque.h"

#include "cheques/camposcheque.h"
#include "common/utilitarios.h"
#include "cheques/tfmostrachmesmo.h"
#include "data/sqltexto.h"
#include "data/tdmauxiliar.h"
#include "data/tdmmovimento.h"
#include "platform/db/dberror.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/aparencia.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"
#include "platform/ui/valoredit.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Every read and write goes through QCheques, so the dialog works on whatever row the caller
// positioned and put into insert or edit.
db::Dataset* cheques() { return DmMovimento()->QCheques; }

} // namespace

TFCheque::TFCheque(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FCheque"));
    setWindowTitle(QStringLiteral("Cheque"));

    // Maximum lengths: 5 for the bank, 10 for agency, account and number, 20 for CPF/CNPJ.
    EdBanco = campoDeCheque("EdBanco", 5, this);
    EdAgencia = campoDeCheque("EdAgencia", 10, this);
    EdConta = campoDeCheque("EdConta", 10, this);
    EdNrCheque = campoDeCheque("EdNrCheque", 10, this);
    EdCpfCnpj = campoDeCheque("EdCpfCnpj", 20, this);
    EdValor = new ui::ValorEdit(this);
    EdValor->setObjectName(QStringLiteral("EdValor"));
    EdValor->setMinimumWidth(EdValor->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,00")) + 14);
    EdVencimento = new QLineEdit(this);
    EdVencimento->setObjectName(QStringLiteral("EdVencimento"));
    // With this mask, text() of an untouched box is just the separators, "//". That is why every
    // emptiness test strips the slashes and trims.
    EdVencimento->setInputMask(QStringLiteral("00/00/0000;_"));
    EdVencimento->setMinimumWidth(EdVencimento->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 14);
    LbDiaSemana = new QLabel(QStringLiteral("Dia da Semana"), this);
    LbDiaSemana->setObjectName(QStringLiteral("LbDiaSemana"));
    ui::aplicarFonte(LbDiaSemana, ui::Fonte::Negrito);
    ui::aplicar(LbDiaSemana, ui::Aparencia::Destaque);

    BtnGravar = new ui::GradButton(QStringLiteral("Gravar (F6)"), this);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    BtnCancelar = new ui::GradButton(QStringLiteral("Cancelar (F7)"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    // Without autoDefault, Enter in a box presses no button; the key filter decides what Enter
    // does.
    for (QPushButton* b : {BtnGravar, BtnCancelar})
        b->setAutoDefault(false);
    ui::ligar(BtnGravar, &QPushButton::clicked, this, &TFCheque::BtnGravarClick);
    ui::ligar(BtnCancelar, &QPushButton::clicked, this, &TFCheque::BtnCancelarClick);

    auto* grade = new QGridLayout;
    grade->setHorizontalSpacing(10);
    grade->setVerticalSpacing(4);
    // Puts the caption in row linha and the widget in the row below, in the same column.
    const auto campo = [&](int linha, int coluna, const char* rotulo, QWidget* w) {
        grade->addWidget(new QLabel(QString::fromUtf8(rotulo), this), linha, coluna);
        grade->addWidget(w, linha + 1, coluna);
    };
    campo(0, 0, "Banco", EdBanco);
    campo(0, 1, "Agência", EdAgencia);
    campo(0, 2, "Conta", EdConta);
    campo(2, 0, "Nº Cheque", EdNrCheque);
    campo(2, 1, "CPF\\CNPJ", EdCpfCnpj);
    grade->addWidget(new QLabel(QStringLiteral("Valor"), this), 4, 0);
    grade->addWidget(EdValor, 5, 0);
    grade->addWidget(new QLabel(QStringLiteral("Vencimento"), this), 4, 1);
    grade->addWidget(EdVencimento, 5, 1);
    grade->addWidget(LbDiaSemana, 5, 2);
    // CPF\CNPJ takes two columns: 18 characters of a CNPJ with its punctuation.
    grade->addWidget(EdCpfCnpj, 3, 1, 1, 2);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnGravar);
    botoes->addWidget(BtnCancelar);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 12, 16, 12);
    lay->addLayout(grade);
    lay->addSpacing(8);
    lay->addLayout(botoes);
    // SetFixedSize holds the dialog at the layout's size hint, so it cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(EdBanco, EdAgencia);
    setTabOrder(EdAgencia, EdConta);
    setTabOrder(EdConta, EdNrCheque);
    setTabOrder(EdNrCheque, EdCpfCnpj);
    setTabOrder(EdCpfCnpj, EdValor);
    setTabOrder(EdValor, EdVencimento);
    setTabOrder(EdVencimento, BtnGravar);
    setTabOrder(BtnGravar, BtnCancelar);

    // Only these two boxes have exit actions, run from eventFilter on their FocusOut.
    EdVencimento->installEventFilter(this);
    EdCpfCnpj->installEventFilter(this);

    // Returning true consumes the key. Enter on a button clicks it; Enter elsewhere moves focus
    // forward like Tab, so a cheque can be typed field after field with Enter.
    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (auto* b = qobject_cast<QPushButton*>(foco)) {
                b->click();
                return true;
            }
            ui::focusNext(foco);
            return true;
        case Qt::Key_F6:
            BtnGravarClick();
            return true;
        case Qt::Key_F7:
        case Qt::Key_Escape:
            BtnCancelarClick();
            return true;
        default:
            return false;
        }
    });
}

// Does nothing while QCheques is closed. A null VALOR clears the box rather than showing 0. A null
// or invalid due date leaves the date box empty.
void TFCheque::carregar() {
    db::Dataset* q = cheques();
    if (!q->active())
        return;
    EdBanco->setText(q->field(QStringLiteral("BANCO"))->asString());
    EdAgencia->setText(q->field(QStringLiteral("AGENCIA"))->asString());
    EdConta->setText(q->field(QStringLiteral("CONTA"))->asString());
    EdNrCheque->setText(q->field(QStringLiteral("NRCHEQUE"))->asString());
    EdCpfCnpj->setText(q->field(QStringLiteral("CPFCNPJ"))->asString());
    if (q->field(QStringLiteral("VALOR"))->isNull())
        EdValor->clear();
    else
        EdValor->setValue(q->field(QStringLiteral("VALOR"))->asFloat());
    const QDate venc = q->field(QStringLiteral("VENCIMENTO"))->asDate();
    EdVencimento->setText(venc.isValid() ? venc.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

// What the boxes hold goes to the row, as a data-aware edit does when it is left.
void TFCheque::gravarCampos() {
    // Texts are trimmed. An empty value box stores null, not zero, and an amount passes through
    // Arredondar(4, ...) before it is stored. ConverterData can throw on a bad date;
    // BtnGravarClick catches that and keeps the dialog open with the row still in edit.
    db::Dataset* q = cheques();
    q->field(QStringLiteral("BANCO"))->setValue(EdBanco->text().trimmed());
    q->field(QStringLiteral("AGENCIA"))->setValue(EdAgencia->text().trimmed());
    q->field(QStringLiteral("CONTA"))->setValue(EdConta->text().trimmed());
    q->field(QStringLiteral("NRCHEQUE"))->setValue(EdNrCheque->text().trimmed());
    q->field(QStringLiteral("CPFCNPJ"))->setValue(EdCpfCnpj->text().trimmed());
    q->field(QStringLiteral("VALOR"))
        ->setValue(EdValor->text().trimmed().isEmpty() ? QVariant() : QVariant(Arredondar(4, EdValor->value())));
    const QString venc = EdVencimento->text();
    // An untouched date, "//", becomes "" after the slashes are removed and is stored as null.
    const bool vazio = QString(venc).remove(QLatin1Char('/')).trimmed().isEmpty();
    q->field(QStringLiteral("VENCIMENTO"))->setValue(vazio ? QVariant() : QVariant(ConverterData(venc)));
}

// Loading on show rather than in the constructor picks up the row the caller appends or puts into
// edit after building the dialog. The label shows today's weekday until a due date is left.
void TFCheque::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    carregar();
    LbDiaSemana->setText(DiaDaSemana(QDate::currentDate()));
    EdBanco->setFocus();
    EdBanco->selectAll();
}

bool TFCheque::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        const auto motivo = static_cast<QFocusEvent*>(e)->reason();
        // Leaving the field for another control, not the window losing the focus.
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason && isVisible()) {
            try {
                if (o == EdVencimento)
                    EdVencimentoExit();
                else if (o == EdCpfCnpj)
                    EdCpfCnpjExit();
            } catch (const std::exception& ex) {
                Erro(QString::fromUtf8(ex.what()));
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

// A blank date is ignored, and a date that will not parse is left for the save. When
// VerificaFeriado finds a holiday, its description replaces the weekday.
void TFCheque::EdVencimentoExit() {
    const QString texto = EdVencimento->text();
    if (QString(texto).remove(QLatin1Char('/')).trimmed().isEmpty())
        return;
    QDate data;
    try {
        data = ConverterData(texto);
    } catch (const std::exception&) {
        return; // told when the cheque is recorded
    }
    TDmAuxiliar* aux = DmAuxiliar();
    aux->VerificaFeriado(data);
    if (!aux->QVerificaFeriado->isEmpty())
        LbDiaSemana->setText(aux->QVerificaFeriado->field(QStringLiteral("DESCRICAO"))->asString());
    else
        LbDiaSemana->setText(DiaDaSemana(data));
}

// Acts only on a receivable cheque (TIPO R) with QCheques open. When the search finds cheques with
// the same CPF/CNPJ, TFMostraChMesmo is shown. MostrarDevolvidos runs either way.
void TFCheque::EdCpfCnpjExit() {
    db::Dataset* q = cheques();
    if (!q->active() || q->field(QStringLiteral("TIPO"))->asString() != QLatin1String("R"))
        return;
    const QString numero = EdCpfCnpj->text().trimmed();
    TDmMovimento* mov = DmMovimento();
    // The number is escaped by sqltexto::Escapar before it goes between the quotes; an empty box
    // filters on an empty number.
    mov->FiltrarChequesReceber(QStringLiteral("AND SP.CPFCNPJ = '") + sqltexto::Escapar(numero) + QLatin1Char('\''));
    mov->QPesquisaCheques->open();
    if (!mov->QPesquisaCheques->isEmpty())
        TFMostraChMesmo::mostrar(this);
    mov->MostrarDevolvidos(numero);
}

// An error while filling the row stops here with the row still in edit. Only AbortError from
// Gravar is caught; any other exception leaves without accepting.
void TFCheque::BtnGravarClick() {
    db::Dataset* q = cheques();
    try {
        gravarCampos();
    } catch (const std::exception& ex) {
        Erro(QString::fromUtf8(ex.what()));
        return;
    }
    try {
        DmMovimento()->Gravar(q);
    } catch (const db::AbortError&) {
        // Abandoned before reaching the cache: the row stays for correction. A failed write was already told
        // ("Nao foi possível gravar Cheque") and the dialog still ends with OK.
        if (q->editing())
            return;
    }
    accept();
}

void TFCheque::BtnCancelarClick() { reject(); }

void TFCheque::done(int r) {
    // However it closes without OK, the cheque being entered or corrected is cancelled.
    if (r != QDialog::Accepted && cheques()->editing())
        cheques()->cancel();
    QDialog::done(r);
}
