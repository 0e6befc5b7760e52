#pragma once

#include "common/boleto.h"
#include "common/pix.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "Boleto ou PIX": the clerk types or scans the boleto (typed line or barcode, with or without the printed dots)
// or pastes a PIX "copia e cola" code; the dialog says what it read, or which block has a wrong digit. Enter on a
// good reading, or F6, confirms; F5 copies the code back for the bank's site or app.
class TFCodigoConta : public QDialog {
    Q_OBJECT
public:
    // `atual`: the code the installment already keeps (a boleto's digits or a PIX text), shown read.
    explicit TFCodigoConta(const QString& atual, QWidget* parent = nullptr);

    QLineEdit* EdCodigo;
    QLabel* LbResultado;
    QPushButton* BtnConfirmar;
    QPushButton* BtnCopiar;
    QPushButton* BtnCancelar;

    // Reads what was typed; true when it is a good boleto or PIX code.
    bool ler();
    bool ehPix() const { return ehPix_; }
    const boleto::Leitura& leituraBoleto() const { return boleto_; }
    const pix::Codigo& codigoPix() const { return pix_; }
    // The digits of a boleto's typed line, or the PIX text, as the installment keeps it.
    QString codigo() const;

private:
    void confirmar();
    void copiar();
    bool ehPix_ = false;
    boleto::Leitura boleto_;
    pix::Codigo pix_;
    QString lido_; // the text the shown reading came from
};
