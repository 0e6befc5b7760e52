#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The one-line text question: a caption, a prompt and a box; OK with Enter, Cancel with Esc.
class TFPerguntaTexto : public QDialog {
    Q_OBJECT
public:
    TFPerguntaTexto(const QString& titulo, const QString& pergunta, const QString& inicial, QWidget* parent = nullptr);

    QLabel* LbPergunta;
    QLineEdit* EdTexto;
    QPushButton* BtnOk;
    QPushButton* BtnCancelar;
};

// Asks for a text; true and the typed text in valor when the user confirms.
bool PerguntarTexto(const QString& titulo, const QString& pergunta, QString& valor, QWidget* parent = nullptr);
