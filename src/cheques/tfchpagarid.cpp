/*
 * Dialog for a stand-alone payable cheque on DmMovimento's QCheques. The row is filled from the
 * boxes only when the cheque is saved or printed. GravarChequeAvulso then records it with the
 * payee, typed or picked from Favorecidos. gravado_ marks that a save happened, so a later save
 * puts the row back into edit. done cancels the cheque through CancelarChequeAvulso when it was
 * never saved or is still being edited. Bank and account are read from and written back to the
 * VALORPADRAO settings.
 */
#include "cheques/tfchpagarid.h"
#include "dialogs/dialogos.h"

#include "cheques/camposcheque.h"
#include "common/configuracaolocal.h"
#include "common/utilitarios.h"
#include "data/tdmauxiliar.h"
#include "data/tdmmovimento.h"
#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/aparencia.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"
#include "platform/ui/valoredit.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

db::Dataset* cheques() { return DmMovimento()->QCheques; }

} // namespace

TFChPagarID::TFChPagarID(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FChPagarID"));
    setWindowTitle(u"Emissão de Cheque a Pagar"_s);

    auto* titulo = dialogos::titulo(QStringLiteral("Cheque a Pagar"), this);

    montarCampos();
    montarBotoes();
    montarLayout(titulo);
    montarTeclas();
}

void TFChPagarID::montarCampos() {
    // Maximum lengths: 5 for the bank, 10 for agency, account and number, 20 for CPF/CNPJ.
    EdBanco = campoDeCheque("EdBanco", 5, this);
    EdAgencia = campoDeCheque("EdAgencia", 10, this);
    EdConta = campoDeCheque("EdConta", 10, this);
    EdNrCheque = campoDeCheque("EdNrCheque", 10, this);
    EdCPFCNPJ = campoDeCheque("EdCPFCNPJ", 20, this);
    EdValor = new ui::ValorEdit(this);
    EdValor->setObjectName(QStringLiteral("EdValor"));
    EdValor->setMinimumWidth(EdValor->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,00")) + 14);
    EdVenc = new QLineEdit(this);
    EdVenc->setObjectName(QStringLiteral("EdVenc"));
    EdVenc->setInputMask(QStringLiteral("00/00/0000;_"));
    EdNome = new QComboBox(this);
    EdNome->setObjectName(QStringLiteral("EdNome"));
    EdNome->setEditable(true);
    // NoInsert keeps typed names out of the list. currentText still returns what was typed, up to
    // 70 characters.
    EdNome->setInsertPolicy(QComboBox::NoInsert);
    EdNome->lineEdit()->setMaxLength(70);
    // About fifty average characters wide.
    EdNome->setMinimumWidth(EdNome->fontMetrics().averageCharWidth() * 50);
    LbData = new QLabel(QStringLiteral("Dia da Semana"), this);
    LbData->setObjectName(QStringLiteral("LbData"));
    ui::aplicarFonte(LbData, ui::Fonte::Negrito);
    ui::aplicar(LbData, ui::Aparencia::Destaque);
}

void TFChPagarID::montarBotoes() {
    BtnImprimir = ui::botao("BtnImprimir", "Imprimir", this);
    BtnGravar = ui::botao("BtnGravar", "Gravar  F6", this);
    BtnCancelar = ui::botao("BtnCancelar", "Cancelar  F7", this);
    // Without autoDefault, Enter presses no button; the key filter decides what it does.
    for (QPushButton* b : {BtnImprimir, BtnGravar, BtnCancelar})
        b->setAutoDefault(false);
    ui::ligar(BtnImprimir, &QPushButton::clicked, this, &TFChPagarID::BtnImprimirClick);
    ui::ligar(BtnGravar, &QPushButton::clicked, this, &TFChPagarID::BtnGravarClick);
    ui::ligar(BtnCancelar, &QPushButton::clicked, this, &TFChPagarID::BtnCancelarClick);
}

void TFChPagarID::montarLayout(QLabel* titulo) {
    auto* grade = new QGridLayout;
    grade->setHorizontalSpacing(10);
    grade->setVerticalSpacing(4);
    // The widget goes under its caption and can span columns; CPF/CNPJ spans two.
    const auto campo = [&](int linha, int coluna, const char* rotulo, QWidget* w, int span = 1) {
        grade->addWidget(new QLabel(QString::fromUtf8(rotulo), this), linha, coluna);
        grade->addWidget(w, linha + 1, coluna, 1, span);
    };
    campo(0, 0, "Banco", EdBanco);
    campo(0, 1, "Agência", EdAgencia);
    campo(0, 2, "Conta", EdConta);
    campo(2, 0, "Nº Cheque", EdNrCheque);
    campo(2, 1, "CPF\\CNPJ", EdCPFCNPJ, 2);
    campo(4, 0, "Valor", EdValor);
    campo(4, 1, "Vencimento", EdVenc);
    grade->addWidget(LbData, 5, 2);
    auto* painel = new QGroupBox(QStringLiteral("Cheque Emitido Para"), this);
    auto* lp = new QVBoxLayout(painel);
    lp->addWidget(EdNome);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BtnImprimir);
    botoes->addStretch();
    botoes->addWidget(BtnGravar);
    botoes->addWidget(BtnCancelar);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 12, 16, 12);
    lay->addWidget(titulo);
    lay->addLayout(grade);
    lay->addWidget(painel);
    lay->addSpacing(6);
    lay->addLayout(botoes);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TFChPagarID::montarTeclas() {
    QWidget* ordem[] = {EdBanco, EdAgencia, EdConta,     EdNrCheque, EdCPFCNPJ,  EdValor,
                        EdVenc,  EdNome,    BtnImprimir, BtnGravar,  BtnCancelar};
    // Sets the tab order pair by pair along the array, from the bank box to Cancelar.
    for (size_t i = 0; i + 1 < std::size(ordem); ++i)
        setTabOrder(ordem[i], ordem[i + 1]);
    // Leaving EdConta proposes the next cheque number; leaving EdVenc shows the holiday or
    // weekday.
    EdConta->installEventFilter(this);
    EdVenc->installEventFilter(this);

    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        // Each handler runs through ui::protegido, and the key is consumed whatever happens.
        const auto executar = [](const std::function<void()>& f) {
            ui::protegido(f);
            return true;
        };
        // With Ctrl held, only Ctrl+P is handled, and it prints; any other Ctrl combination passes
        // on.
        if (k->modifiers() & Qt::ControlModifier)
            return k->key() == Qt::Key_P && executar([this] { BtnImprimirClick(); });
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (auto* b = qobject_cast<QPushButton*>(foco))
                return executar([b] { b->click(); });
            ui::focusNext(foco);
            return true;
        case Qt::Key_F2:
            // F2 sets outro_ before saving; BtnGravarClick accepts only when outro_ is set.
            outro_ = true;
            return executar([this] { BtnGravarClick(); });
        case Qt::Key_F6:
            return executar([this] { BtnGravarClick(); });
        case Qt::Key_F7:
            return executar([this] { BtnCancelarClick(); });
        case Qt::Key_Escape:
            return true; // "Cancelar" (F7) or the close button: a typed cheque is not dropped by a stray Esc
        default:
            return false;
        }
    });
}

void TFChPagarID::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    db::Dataset* q = cheques();
    // When the caller left the row in insert or edit, bank and account are overwritten with the
    // saved defaults. They are then copied into the boxes.
    if (q->editing()) {
        q->field(QStringLiteral("BANCO"))->setValue(LerIni(QStringLiteral("VALORPADRAO"), QStringLiteral("BANCO")));
        q->field(QStringLiteral("CONTA"))->setValue(LerIni(QStringLiteral("VALORPADRAO"), QStringLiteral("CONTA")));
    }
    EdBanco->setText(q->field(QStringLiteral("BANCO"))->asString());
    EdConta->setText(q->field(QStringLiteral("CONTA"))->asString());
    LbData->setText(DiaDaSemana(QDate::currentDate()));
    // The payee list is refilled on every show and its text cleared, so no payee is chosen in
    // advance.
    EdNome->clear();
    EdNome->addItems(DmMovimento()->Favorecidos());
    EdNome->setCurrentIndex(-1);
    EdNome->setEditText(QString());
    EdBanco->setFocus();
    EdBanco->selectAll();
}

bool TFChPagarID::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut && isVisible()) {
        const auto motivo = static_cast<QFocusEvent*>(e)->reason();
        // Same rule as the other cheque dialog: focus lost to window deactivation or a popup runs
        // no exit action.
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
            ui::protegido([&] {
                if (o == EdConta)
                    EdContaExit();
                else if (o == EdVenc)
                    EdVencExit();
            });
    }
    return QDialog::eventFilter(o, e);
}

void TFChPagarID::EdContaExit() {
    // The suggestion replaces whatever number was typed, each time the account box loses focus.
    EdNrCheque->setText(DmMovimento()->SugerirNrCheque(EdBanco->text().trimmed(), EdConta->text().trimmed()));
}

void TFChPagarID::EdVencExit() {
    const QString t = EdVenc->text();
    // A blank date is ignored; a date that will not parse is left for the save. A holiday's
    // description replaces the weekday.
    if (QString(t).remove(QLatin1Char('/')).trimmed().isEmpty())
        return;
    QDate data;
    try {
        data = ConverterData(t);
    } catch (const std::exception&) {
        return; // told when the cheque is saved
    }
    TDmAuxiliar* aux = DmAuxiliar();
    aux->VerificaFeriado(data);
    LbData->setText(aux->QVerificaFeriado->isEmpty()
                        ? DiaDaSemana(data)
                        : aux->QVerificaFeriado->field(QStringLiteral("DESCRICAO"))->asString());
}

// The boxes go to the row and the cheque is saved with its payee; false when it was not.
bool TFChPagarID::gravar() {
    db::Dataset* q = cheques();
    // Printed already (and so saved): what was corrected since is saved too, not only the payee.
    if (!q->editing() && gravado_ && !q->isEmpty())
        q->edit();
    // The fields are written only while the row is editing; otherwise only the payee goes to
    // GravarChequeAvulso. An empty value and a blank date ("//") become null, and a bad date
    // throws from ConverterData.
    if (q->editing()) {
        q->field(QStringLiteral("BANCO"))->setValue(EdBanco->text().trimmed());
        q->field(QStringLiteral("AGENCIA"))->setValue(EdAgencia->text().trimmed());
        q->field(QStringLiteral("CONTA"))->setValue(EdConta->text().trimmed());
        q->field(QStringLiteral("NRCHEQUE"))->setValue(EdNrCheque->text().trimmed());
        q->field(QStringLiteral("CPFCNPJ"))->setValue(EdCPFCNPJ->text().trimmed());
        q->field(QStringLiteral("VALOR"))
            ->setValue(EdValor->text().trimmed().isEmpty() ? QVariant() : QVariant(Arredondar(4, EdValor->value())));
        const QString venc = EdVenc->text();
        q->field(QStringLiteral("VENCIMENTO"))
            ->setValue(QString(venc).remove(QLatin1Char('/')).trimmed().isEmpty() ? QVariant()
                                                                                  : QVariant(ConverterData(venc)));
    }
    // gravado_ is set only once GravarChequeAvulso returns, so an exception before that leaves it
    // false and done still cancels.
    DmMovimento()->GravarChequeAvulso(EdNome->currentText());
    gravado_ = true;
    return true;
}

void TFChPagarID::BtnGravarClick() {
    // A refused save (told by the error box) keeps the screen open with the cheque.
    try {
        gravar();
    } catch (...) {
        outro_ = false;
        throw;
    }
    // The button and F6 save and then close with Rejected. Only F2 closes with Accepted. On an
    // exception outro_ is cleared, so a later click or F6 does not accept.
    if (outro_)
        accept();
    else
        done(QDialog::Rejected);
}

void TFChPagarID::BtnImprimirClick() {
    // Printing saves first, so the print screen gets the saved QCheques row as its context. A
    // failed save throws before the screen opens.
    gravar();
    telas::abrir(telas::nomes::TFImprimeCheque, this, cheques());
}

void TFChPagarID::BtnCancelarClick() { reject(); }

void TFChPagarID::done(int r) {
    // Bank and account become the next defaults, however the dialog closes.
    GravarIni(QStringLiteral("VALORPADRAO"), QStringLiteral("BANCO"), EdBanco->text().trimmed());
    GravarIni(QStringLiteral("VALORPADRAO"), QStringLiteral("CONTA"), EdConta->text().trimmed());
    // The cheque is cancelled unless it was saved and has not been put back into edit since.
    // ui::protegido handles any error from the cancel, so the dialog still closes.
    if (!gravado_ || cheques()->editing())
        ui::protegido([] { DmMovimento()->CancelarChequeAvulso(); });
    QDialog::done(r);
}
