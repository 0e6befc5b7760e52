/*
 * Routes every modal showing through runModal, which hands the request to an installed
 * ModalHandler or else runs the dialog's own event loop. The box helpers build a QMessageBox
 * captioned "Atenção" with Portuguese button captions, and Mensagem and MensagemSimNao prepare the
 * program's message windows first. Each one describes itself in a ModalRequest, so a handler can
 * tell the kinds apart.
 */
#include "platform/ui/modal.h"

#include "platform/ui/application.h"
#include "platform/ui/atividade.h"

#include "platform/ui/tfmensagem.h"
#include "platform/ui/tfmenssinnao.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>

namespace ui {

namespace {
// Returned by reference so that setModalHandler can swap it with std::exchange and hand back the
// previous handler.
ModalHandler*& handler() {
    static ModalHandler* h = nullptr;
    return h;
}
} // namespace

ModalHandler* setModalHandler(ModalHandler* h) { return std::exchange(handler(), h); }

int runModal(ModalRequest& request) {
    // Ending: no new question or window waits for an answer.
    if (terminateRequested())
        return QDialog::Rejected;
    // Held for the whole showing, whether a handler or exec answers it.
    Atividade::Modal emCurso(request.dialog);
    if (handler())
        return handler()->run(request);
    return request.dialog->exec();
}

namespace {

int box(ModalKind kind, QMessageBox::Icon icon, const QString& texto, QMessageBox::StandardButtons botoes,
        QMessageBox::StandardButton padrao) {
    QMessageBox box(icon, TituloAtencao, texto, botoes, QApplication::activeWindow());
    const std::pair<QMessageBox::StandardButton, const char*> nomes[] = {{QMessageBox::Yes, "Sim"},
                                                                         {QMessageBox::No, "Não"},
                                                                         {QMessageBox::Cancel, "Cancelar"},
                                                                         {QMessageBox::Ok, "OK"}};
    // Only the four captions listed are replaced, and only for the buttons the box has.
    for (const auto& [b, nome] : nomes)
        if (QAbstractButton* w = box.button(b))
            w->setText(QString::fromUtf8(nome));
    // NoButton leaves the choice of default to QMessageBox.
    if (padrao != QMessageBox::NoButton)
        box.setDefaultButton(padrao);
    ModalRequest r{kind, &box, TituloAtencao, texto};
    return runModal(r);
}

} // namespace

} // namespace ui

int execModal(QDialog* dialog) {
    ui::ModalRequest r{ui::ModalKind::Dialog, dialog, dialog->windowTitle(), {}};
    return ui::runModal(r);
}

void Mensagem(const QString& texto) {
    TFMensagem* w = FMensagem();
    w->preparar(texto);
    QApplication::beep();
    ui::ModalRequest r{ui::ModalKind::Message, w, ui::TituloAtencao, texto};
    ui::runModal(r);
}

bool MensagemSimNao(const QString& texto) {
    TFMensSinNao* w = FMensSinNao();
    w->preparar(texto);
    ui::ModalRequest r{ui::ModalKind::YesNo, w, w->windowTitle(), texto};
    // Any other result, including the Rejected returned while the program is ending, reads as no.
    return ui::runModal(r) == QDialog::Accepted;
}

QMessageBox::StandardButton Pergunta(const QString& texto, QMessageBox::StandardButtons botoes,
                                     QMessageBox::StandardButton padrao) {
    // While the program is ending, runModal returns Rejected, which is 0 like NoButton, so the
    // caller sees no button chosen.
    return QMessageBox::StandardButton(ui::box(ui::ModalKind::Question, QMessageBox::Question, texto, botoes, padrao));
}

void Aviso(const QString& texto) {
    ui::box(ui::ModalKind::Warning, QMessageBox::Warning, texto, QMessageBox::Ok, QMessageBox::Ok);
}

void Erro(const QString& texto) {
    ui::box(ui::ModalKind::Error, QMessageBox::Critical, texto, QMessageBox::Ok, QMessageBox::Ok);
}

void Informacao(const QString& texto) {
    ui::box(ui::ModalKind::Information, QMessageBox::Information, texto, QMessageBox::Ok, QMessageBox::Ok);
}
