#pragma once

#include <QDialog>

class DbGrid;
class QLabel;
namespace db {
class Dataset;
}

// Where a cheque came from: one of four windows over an origin list of the query module, shown without
// waiting in its own corner of the screen so that several origins never cover each other.
class TFOrigemCheque : public QDialog {
    Q_OBJECT
public:
    enum class Tipo { ParcelaForn, MovForn, ParcelaCli, MovCli };
    TFOrigemCheque(Tipo tipo, db::Dataset* origem, QWidget* parent = nullptr);

    DbGrid* Grid = nullptr; // installment kinds only
    QList<QLabel*> Valores;

    // Ctrl+D: the movement's details, from the grid only while its movement-code column is selected.
    void MostrarDadosMov();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void atualizar();
    Tipo tipo_;
    db::Dataset* origem_;
    QStringList campos_;
};

// The four windows under their names ("TFOrigemCHParcelaForn", ...), and closing those left open (the
// cheque searches close them when they close).
void registrarJanelasOrigem();
void fecharJanelasOrigem();
