#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Where the database is and with which password to open it: writes section "DADOS" of the settings file.
// "Cancelar" ends the program.
class TFRegistra : public QDialog {
    Q_OBJECT
public:
    explicit TFRegistra(QWidget* parent = nullptr);

    QComboBox* EdModo;
    QComboBox* EdUnidade;
    QLineEdit* EdIP;
    QLineEdit* EdUsuario;
    QLineEdit* EdSenha;
    QRadioButton* CbWindows;
    QRadioButton* CbLinux;
    QLineEdit* EdDir;
    // The whole database path ("DADOS"/"DATABASE"): a file of this workstation or "host:path". When filled it
    // takes the place of the path the fields above compose.
    QLineEdit* EdBanco;
    QPushButton* BtnGravar;
    QPushButton* BtnCancelar;

    // Refills the fields from the settings, after a failed connection, the server type included.
    void PreencherDasConfiguracoes();
    // The path the connection will use with what the dialog shows.
    QString CaminhoDoBanco() const;

    void BtnGravarClick();
    void BtnCancelarClick();
    void CbLinuxClick();
    void CbWindowsClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};
