#pragma once

#include "dialogs/impressao/telaimpressao.h"

#include <QDate>

#include <memory>

class QLineEdit;
class QSpinBox;

// Prints one cheque to pay through a cheque model chosen from the list: the cheque's row ("Cheque"), the
// amount and date in words ("Dados") and the date's parts ("DataCheque").
class TFImprimeCheque : public TelaImpressao {
    Q_OBJECT
public:
    explicit TFImprimeCheque(QWidget* parent = nullptr);
    ~TFImprimeCheque() override;

    static QString tipoModelo() { return QStringLiteral("FImprimeCheque"); }
    // The model a new installation prints with, shipped in the models folder.
    static QString modeloPadrao() { return QStringLiteral("CHEQUE PADRAO"); }

    // Set by the caller before showing.
    int CodCheque = 0;
    double Valor = 0;
    // Takes CODCHEQUE and VALOR from what the caller stands on (a dataset, or an object with those properties).
    void lerCheque(QObject* contexto);

    // The line of the "Dados" pipeline: amount words with the fill, and the date words, each field quoted so
    // that a comma typed in the fill stays in its field. Empty when the amount has no words (out of range).
    static QString linhaDados(double valor, const QString& preenchimento, int repeticoes, const QDate& data);

    // Fills the host and loads the current model. False, after the message, when the amount cannot be
    // written in words: such a cheque is not printed.
    bool PrepararRelatorio() override;

    QLineEdit* EdText;
    QSpinBox* EdRepetir;

    // The date printed on the cheque: the day of printing.
    QDate hoje() const { return dataImpressao_.isValid() ? dataImpressao_ : QDate::currentDate(); }
    void setDataImpressao(const QDate& d) { dataImpressao_ = d; }

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QDate dataImpressao_;
    bool gravado_ = false;
};
