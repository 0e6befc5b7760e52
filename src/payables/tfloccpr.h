#pragma once

#include <QDialog>

class DbGrid;
class QMenu;

// The payment forms of the movement being entered; one of them can be deleted while the movement is in edit.
class TFLocCPR : public QDialog {
    Q_OBJECT
public:
    explicit TFLocCPR(QWidget* parent = nullptr);

    DbGrid* Grid;
    QMenu* Menu;
    QAction* MnExcluirFaturamento;

    void MnExcluirFaturamentoClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
};
