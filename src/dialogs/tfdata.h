#pragma once

#include "platform/ui/borderlessdialog.h"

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

protected:
    void showEvent(QShowEvent* e) override;
};

class QDate;
// Asks for a date: false when cancelled. A date that cannot be read raises before the caller touches anything.
bool PerguntarData(QWidget* parent, QDate& data);
