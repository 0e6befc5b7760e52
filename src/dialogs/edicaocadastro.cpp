/*
 * Runs a register row's edit dialog. A vertical body holds the subclass's form fields, a stretch
 * and the Gravar/Cancelar row, and a key preview maps F6, F7, Esc and Enter onto those buttons
 * after the subclass's tecla hook has had the key. Saving and cancelling go through the virtual
 * gravar/cancelar and then set fechando_, so the close that follows skips the unsaved-changes
 * question. Any other close, including reject, passes through closeEvent, which asks only when
 * alterado reports changes.
 */
#include "dialogs/edicaocadastro.h"

#include "dialogs/dialogos.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

EdicaoCadastro::EdicaoCadastro(db::Dataset* dataset, const QString& objeto, const QString& titulo, QWidget* parent)
    : QDialog(parent), dataset_(dataset) {
    setObjectName(objeto);
    setWindowTitle(titulo);
    BtnGravar = dialogos::botao(QStringLiteral("BtnGravar"), QStringLiteral("Gravar"), QStringLiteral("F6"), this);
    BtnCancelar =
        dialogos::botao(QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar"), QStringLiteral("F7"), this);
    Corpo = new QVBoxLayout(this);
    Campos = new QFormLayout;
    Corpo->addLayout(Campos);
    Corpo->addStretch(1);
    Corpo->addLayout(dialogos::linhaBotoes({BtnGravar, BtnCancelar}));
    ui::ligar(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    ui::ligar(BtnCancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });

    // The subclass's tecla sees each key first; returning true marks the key as used.
    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        if (tecla(foco, k))
            return true;
        switch (k->key()) {
        case Qt::Key_F6:
            BtnGravar->click();
            return true;
        case Qt::Key_F7:
            BtnCancelar->click();
            return true;
        case Qt::Key_Escape:
            // Esc is reported as used even when escCancela is false, so it then does nothing at
            // all.
            if (escCancela)
                BtnCancelar->click();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A focused button takes Enter as its own click before enterGrava is considered.
            if (auto* b = qobject_cast<QPushButton*>(foco)) {
                b->click();
                return true;
            }
            if (enterGrava) {
                BtnGravar->click();
                return true;
            }
            // Otherwise Enter moves the focus to the next control, like Tab.
            ui::focusNext(foco);
            return true;
        default:
            return false;
        }
    });
}

void EdicaoCadastro::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (primeiro)
        primeiro->setFocus();
}

void EdicaoCadastro::gravar() {
    db::Transaction* tr = dataset_->transaction();
    // A transaction is started when none is open, so the commit below always has one to commit.
    if (!tr->inTransaction())
        tr->startTransaction();
    // edit() is called only when the row is not already appended or in edit, so post always has a
    // pending change to write.
    if (!dataset_->editing())
        dataset_->edit();
    dataset_->post();
    tr->commitRetaining();
}

void EdicaoCadastro::cancelar() {
    db::Transaction* tr = dataset_->transaction();
    if (!tr->inTransaction())
        tr->startTransaction();
    dataset_->cancel();
    tr->rollbackRetaining();
}

bool EdicaoCadastro::alterado() const {
    // An appended row counts as changed even when no field was touched, so closing a new row asks
    // before it is discarded.
    return dataset_->editing() && (dataset_->modified() || dataset_->state() == db::DatasetState::Insert);
}

void EdicaoCadastro::BtnGravarClick() {
    gravar();
    // Set only after gravar returns: if gravar throws, fechando_ stays false and accept is never
    // reached, so the dialog stays open.
    fechando_ = true;
    accept();
}

void EdicaoCadastro::BtnCancelarClick() {
    cancelar();
    fechando_ = true;
    QDialog::reject();
}

void EdicaoCadastro::reject() {
    if (fechando_)
        return QDialog::reject();
    // Any other reject goes through close(), so closeEvent's question applies to it.
    close();
}

void EdicaoCadastro::closeEvent(QCloseEvent* e) {
    if (fechando_)
        return QDialog::closeEvent(e);
    if (!alterado()) {
        // With nothing to save, a pending edit is dropped; protegido reports any failure and the
        // window still closes.
        ui::protegido([this] {
            if (dataset_->editing())
                dataset_->cancel();
        });
        fechando_ = true;
        QDialog::closeEvent(e);
        return;
    }
    // Ignored first: the window closes only through the button handlers below, so Cancel, or a
    // save that fails inside protegido, leaves it open.
    e->ignore();
    const auto r = Pergunta(QStringLiteral("O Arquivo foi alterado! Deseja salvar as alterações?"),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (r == QMessageBox::Yes)
        ui::protegido([this] { BtnGravarClick(); });
    else if (r == QMessageBox::No)
        ui::protegido([this] { BtnCancelarClick(); });
}
