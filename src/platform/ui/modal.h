#pragma once

#include <QMessageBox>
#include <QString>

class QDialog;

namespace ui {

enum class ModalKind { Dialog, Message, YesNo, Question, Warning, Error, Information };

// One modal showing: the dialog about to run (already prepared), and for the boxes their caption and text.
struct ModalRequest {
    ModalKind kind = ModalKind::Dialog;
    QDialog* dialog = nullptr;
    QString title;
    QString text;
};

// Runs modal requests instead of the event loop; a test installs one to answer dialogs without a human.
class ModalHandler {
public:
    virtual ~ModalHandler() = default;
    // The dialog's result code (for message boxes, the standard button).
    virtual int run(ModalRequest& request) = 0;
};
// Returns the previous handler; nullptr restores the real modal loop.
ModalHandler* setModalHandler(ModalHandler* handler);

// Every modal showing of the program goes through here.
int runModal(ModalRequest& request);

inline const QString TituloAtencao = QStringLiteral("Atenção");

} // namespace ui

// Shows a dialog modally; its result code.
int execModal(QDialog* dialog);
// The timed information window: returns after 3 seconds or Esc.
void Mensagem(const QString& texto);
// The yes/no window: true only for "Sim".
bool MensagemSimNao(const QString& texto);
// Standard boxes captioned "Atenção".
QMessageBox::StandardButton Pergunta(const QString& texto,
                                     QMessageBox::StandardButtons botoes = QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::StandardButton padrao = QMessageBox::NoButton);
void Aviso(const QString& texto);
void Erro(const QString& texto);
void Informacao(const QString& texto);
