#include "platform/ui/campovinculado.h"

#include "platform/ui/acaoprotegida.h"
#include "platform/ui/valoredit.h"

#include <QLineEdit>

namespace ui {

namespace {
bool semDigitos(const QString& t) {
    for (QChar c : t)
        if (c.isDigit())
            return false;
    return true;
}
} // namespace

CampoVinculado::CampoVinculado(QLineEdit* edit, db::Dataset* dataset, const QString& campo, bool autoEdit)
    : QObject(edit), edit_(edit), dataset_(dataset), campo_(campo), autoEdit_(autoEdit) {
    if (db::Field* f = dataset->findField(campo); f && f->dataType() == db::FieldType::Date && edit->inputMask().isEmpty())
        edit->setInputMask(QStringLiteral("99/99/9999;_"));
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
        if (!mostrando_)
            protegido([this] { gravar(); });
    });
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
    } else if (f && v.isValid() && !v.isNull() && (f->dataType() == db::FieldType::Double || f->dataType() == db::FieldType::Numeric)) {
        edit_->setText(f->displayText());
    } else {
        edit_->setText(v.isNull() ? QString() : f->asString());
    }
    mostrando_ = false;
}

void CampoVinculado::gravar() {
    db::Field* f = campoAtual();
    if (!f || !edit_ || edit_->isReadOnly())
        return;
    const QString texto = edit_->text();
    QVariant valor;
    switch (f->dataType()) {
    case db::FieldType::Date: {
        if (semDigitos(texto))
            break;
        const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            return; // still being typed
        valor = d;
        break;
    }
    case db::FieldType::Double:
    case db::FieldType::Numeric: {
        if (texto.trimmed().isEmpty())
            break;
        bool ok = false;
        const double v = ValorEdit::parse(texto, &ok);
        if (!ok)
            return;
        valor = v;
        break;
    }
    case db::FieldType::Integer:
    case db::FieldType::BigInt: {
        if (texto.trimmed().isEmpty())
            break;
        bool ok = false;
        const qlonglong v = texto.trimmed().toLongLong(&ok);
        if (!ok)
            return;
        valor = v;
        break;
    }
    default:
        if (!texto.isEmpty())
            valor = texto;
    }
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
}

} // namespace ui
