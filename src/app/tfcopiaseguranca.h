#pragma once

#include <QDialog>

#include <atomic>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

// "Cópia de Segurança": a backup now (with progress and cancel), this workstation's automatic backup, and
// the restore of a backup into a new database, verified before the settings point at it. Its panel is a page
// of the settings menu.
class TFCopiaSeguranca : public QDialog {
    Q_OBJECT
public:
    explicit TFCopiaSeguranca(QWidget* parent = nullptr);
    ~TFCopiaSeguranca() override;

    QWidget* PnGeral;
    QLabel* LbBanco;
    QLineEdit* EdPasta;
    QCheckBox* CkAutomatica;
    QSpinBox* EdManter;
    QLabel* LbUltima;
    QPushButton* BtnCopiar;
    QLineEdit* EdArquivo;
    QPushButton* BtnEscolherArquivo;
    QLineEdit* EdNovoBanco;
    QPushButton* BtnRestaurar;
    QProgressBar* Gauge1;
    QLabel* LbProgresso;
    QPushButton* BtnCancelar;
    QPlainTextEdit* MemoResultado;

    void BtnCopiarClick();
    void BtnRestaurarClick();
    void BtnCancelarClick();
    // A backup or a restore is running: the menu stays open.
    bool ocupado() const { return ocupado_; }

private:
    void montarPagina();
    void ligarPagina();
    void gravarConfiguracao();
    void mostrarUltima();
    void comecar(const QString& texto);
    void terminar();
    bool progresso(int percentual, const QString& texto);

    bool ocupado_ = false;
    std::atomic<bool> cancelar_{false};
};
