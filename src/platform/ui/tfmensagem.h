#pragma once

#include <QDialog>

class QLabel;
class QTextEdit;
class QTimer;

// The timed information window: up for 3 seconds, or until Esc.
class TFMensagem : public QDialog {
    Q_OBJECT
public:
    explicit TFMensagem(QWidget* parent = nullptr);

    // The text one line below the top of the memo.
    void preparar(const QString& texto);

    QLabel* LbTitulo;
    QTextEdit* LbMsg;
    QLabel* LbAguarde;
    QLabel* LbSair;
    QTimer* Timer1;

    static constexpr int Duracao = 3000;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;
    void paintEvent(QPaintEvent* e) override;
};

// The one instance, created on first use and kept for the whole run.
TFMensagem* FMensagem();
