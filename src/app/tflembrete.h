#pragma once

#include "data/lembrete.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

// The reminder after login: what is overdue and what falls due in the next business days, with the totals of
// each group and per branch. Enter (or "Abrir lista") accepts: the main list then shows these installments;
// "Não mostrar hoje" closes it for the rest of the day; Esc just closes.
class TFLembrete : public QDialog {
    Q_OBJECT
public:
    TFLembrete(const lembrete::Resumo& resumo, const QString& login, QWidget* parent = nullptr);

    QLabel* LbVencidas;
    QLabel* LbAVencer;
    QSpinBox* EdDias;
    QTableWidget* GridParcelas;
    QTableWidget* GridFiliais;
    QPushButton* BtnAbrir;
    QPushButton* BtnNaoMostrar;
    QPushButton* BtnFechar;

    const lembrete::Resumo& resumo() const { return resumo_; }
    // Reads again with another number of days (remembered in the settings file).
    void mudarDias(int dias);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void mostrar();
    lembrete::Resumo resumo_;
    QString login_;
};
