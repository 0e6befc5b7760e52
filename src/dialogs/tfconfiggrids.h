#pragma once

#include <QDialog>

class DbGrid;
class QListWidget;
class QPushButton;

// Shows or hides a grid's columns by their titles. The window that owns the grid saves its layout when it
// closes, so the choice outlives a restart.
class TFConfigGrids : public QDialog {
    Q_OBJECT
public:
    explicit TFConfigGrids(DbGrid* grade, QWidget* parent = nullptr);

    QListWidget* CheckListBox1;
    QPushButton* BtnConfirmar;
    QPushButton* BtnCancelar;

    void BtnConfirmarClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    DbGrid* grade_;
};
