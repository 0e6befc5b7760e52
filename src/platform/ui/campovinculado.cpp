#include "platform/ui/campovinculado.h"

#include "platform/db/dberror.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/modal.h"
#include "platform/ui/valoredit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

namespace ui {

CampoVinculado::CampoVinculado(QLineEdit* edit, db::Dataset* dataset, const QString& campo, bool autoEdit)
    : QObject(edit), edit_(edit), dataset_(dataset), campo_(campo), autoEdit_(autoEdit) {
    if (db::Field* f = dataset->findField(campo)) {
        if (f->dataType() == db::FieldType::Date && edit->inputMask().isEmpty()) {
            edit->setInputMask(QStringLiteral("99/99/9999;_"));
        } else if (f->dataType() == db::FieldType::String || f->dataType() == db::FieldType::FixedChar) {
            mascara_ = MascaraEdicao(f->editMask);
            if (!mascara_.vazia())
                mascara_.aplicar(edit);
            else
                // Nothing typed is cut to the column's size: a longer text is refused with the limit.
                edit->setMaxLength(32767);
        }
    }
    const auto mostrar = [this] {
        if (!gravando_)
            atualizar();
        ajustarLeitura();
    };
    connect(dataset, &db::Dataset::rowsReset, this, mostrar);
    connect(dataset, &db::Dataset::currentChanged, this, mostrar);
    connect(dataset, &db::Dataset::stateChanged, this, mostrar);
    connect(dataset, &db::Dataset::rowChanged, this, mostrar);
    connect(edit, &QLineEdit::textChanged, this, [this] {
        if (mostrando_)
            return;
        pendente_ = true;
        protegido([this] { gravar(); });
    });
    // A post takes what the box holds, or stops when it cannot be stored.
    dataset->addPendingWriter(this, [this] {
        // Not while this box's own write is starting the row (append settles the rows first), nor for a box
        // whose screen is not shown.
        if (gravando_ || !pendente_ || !edit_ || edit_->isReadOnly() || !edit_->window()->isVisible() || !campoAtual())
            return;
        const db::Leitura r = leitura();
        if (!r.ok()) {
            recusar(r.erro);
            throw db::AbortError();
        }
        if (dataset_->editing())
            gravar();
    });
    edit->installEventFilter(this);
    atualizar();
    ajustarLeitura();
}

db::Field* CampoVinculado::campoAtual() const {
    if (!dataset_ || !dataset_->active())
        return nullptr;
    db::Field* f = dataset_->findField(campo_);
    return f && f->index() >= 0 ? f : nullptr;
}

void CampoVinculado::setSomenteLeitura(bool on) {
    somenteLeitura_ = on;
    ajustarLeitura();
}

void CampoVinculado::ajustarLeitura() {
    if (!edit_)
        return;
    const bool editavel = dataset_ && dataset_->active() && (autoEdit_ || dataset_->editing());
    edit_->setReadOnly(somenteLeitura_ || !editavel);
}

void CampoVinculado::atualizar() {
    if (!edit_)
        return;
    mostrando_ = true;
    pendente_ = false;
    db::Field* f = campoAtual();
    const bool vazio = !f || (dataset_->isEmpty() && !dataset_->editing());
    const QVariant v = vazio ? QVariant() : f->value();
    auto* valor = qobject_cast<ValorEdit*>(edit_.data());
    if (valor) {
        if (v.isNull())
            valor->clear();
        else
            valor->setValue(v.toDouble());
    } else if (f && f->dataType() == db::FieldType::Date) {
        edit_->setText(v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy")));
    } else if (f && v.isValid() && !v.isNull() &&
               (f->dataType() == db::FieldType::Double || f->dataType() == db::FieldType::Numeric)) {
        edit_->setText(f->displayText());
    } else {
        edit_->setText(v.isNull() ? QString() : f->asString());
    }
    mostrando_ = false;
}

QString CampoVinculado::textoParaGravar() const {
    if (!edit_)
        return {};
    return mascara_.vazia() ? edit_->text() : mascara_.valor(edit_);
}

db::Leitura CampoVinculado::leitura() const {
    db::Field* f = campoAtual();
    if (!f)
        return {};
    return db::lerCampo(*f, textoParaGravar());
}

void CampoVinculado::gravar() {
    db::Field* f = campoAtual();
    if (!f || !edit_ || edit_->isReadOnly())
        return;
    const db::Leitura lida = leitura();
    // Still being typed, or not storable: it stays in the box until the box is left or the row posted.
    if (!lida.ok())
        return;
    const QVariant& valor = lida.valor;
    if (!dataset_->editing()) {
        if (!autoEdit_)
            return;
        gravando_ = true;
        try {
            // Typing into a field of an empty list starts its first row.
            dataset_->editOrAppend();
        } catch (...) {
            gravando_ = false;
            atualizar();
            throw;
        }
    }
    gravando_ = true;
    try {
        if (f->value() != valor)
            f->setValue(valor);
    } catch (...) {
        gravando_ = false;
        throw;
    }
    gravando_ = false;
    pendente_ = false;
}

void CampoVinculado::recusar(const QString& erro) {
    if (!edit_ || recusando_)
        return;
    recusando_ = true;
    Mensagem(erro);
    recusando_ = false;
    if (edit_ && edit_->isVisible()) {
        edit_->setFocus(Qt::OtherFocusReason);
        edit_->selectAll();
    }
}

bool CampoVinculado::eventFilter(QObject* o, QEvent* e) {
    if (o == edit_ && e->type() == QEvent::FocusIn && !edit_->inputMask().isEmpty()) {
        // An empty masked box is typed from its first blank, however the focus came in.
        const bool nadaDigitado = mascara_.vazia() ? db::semDigitos(edit_->text()) : mascara_.valor(edit_).isEmpty();
        if (nadaDigitado)
            edit_->setCursorPosition(0);
    }
    if (o == edit_ && e->type() == QEvent::FocusOut && pendente_ && !recusando_ && !edit_->isReadOnly()) {
        // Another window on top (a message, a list) is no leaving of the box.
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(e)->reason();
        QWidget* foco = QApplication::focusWidget();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason && foco &&
            foco->window() == edit_->window()) {
            const db::Leitura r = leitura();
            if (!r.ok())
                recusar(r.erro);
        }
    }
    return QObject::eventFilter(o, e);
}

} // namespace ui
