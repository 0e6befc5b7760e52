#pragma once

#include "platform/ui/borderlessdialog.h"

#include <QDate>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for one date. The caller reads EdData's text and converts it; the text is remembered for next time.
class TFData : public ui::BorderlessDialog {
    Q_OBJECT
public:
    explicit TFData(QWidget* parent = nullptr);

    QLabel* LbTitulo;
    QLabel* LbDigite;
    QLineEdit* EdData;
    QPushButton* ImSalvar;
    QPushButton* ImCancelar;

    void done(int r) override;
    // The date shown first instead of the remembered one (a deposit starts on today).
    QDate inicial;

protected:
    void showEvent(QShowEvent* e) override;
};

// Asks for a date: false when cancelled. A date that cannot be read raises before the caller touches anything.
bool PerguntarData(QWidget* parent, QDate& data, const QDate& inicial = {});
