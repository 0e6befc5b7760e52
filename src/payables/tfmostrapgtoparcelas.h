#pragma once

#include <QDialog>
#include <QPointer>

class DbGrid;
class QMenu;

namespace db {
class Dataset;
}

// Payments of the installment on which its caller's list stands: those without cheque and the cheques used.
// One such window at a time; it follows the caller's list as it moves.
class TFMostraPgtoParcelas : public QDialog {
    Q_OBJECT
public:
    explicit TFMostraPgtoParcelas(QWidget* parent = nullptr);
    ~TFMostraPgtoParcelas() override;

    db::Dataset* QPgtoDinheiro;
    db::Dataset* QCheques;
    DbGrid* GridDinheiro;
    DbGrid* GridCheques;
    QMenu* Menu;
    QAction* MnOrigens;

    // Follows the list whose current row has CODPARCELA.
    void seguir(db::Dataset* parcelas);
    // Creates the window when it is not open, hands it the list, shows it and brings it to the front.
    static TFMostraPgtoParcelas* mostrar(db::Dataset* parcelas, QWidget* parent);
    // Closes the window when it is open.
    static void fechar();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void reabrir();
    QPointer<db::Dataset> fonte_;
    QMetaObject::Connection ligacoes_[2];
};
