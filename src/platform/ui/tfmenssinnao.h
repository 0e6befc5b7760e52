#pragma once

#include <QDialog>

class QTextEdit;
class QPushButton;

// The yes/no question window: F6 answers "Sim", Esc "Não".
class TFMensSinNao : public QDialog {
    Q_OBJECT
public:
    explicit TFMensSinNao(QWidget* parent = nullptr);

    void preparar(const QString& texto);

    QTextEdit* MemoMensagem;
    QPushButton* BtnSim;
    QPushButton* BtnNao;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// The one instance, created on first use and kept for the whole run.
TFMensSinNao* FMensSinNao();
