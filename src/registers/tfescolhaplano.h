#pragma once

#include <QDialog>
#include <QPointer>

class DbGrid;
class QLineEdit;

namespace db {
class Dataset;
}

// Chooser of an entry of the chart of accounts: on OK the look-up list QLocPlano stands on it. One window
// serves the whole run, so the typed description stays from one use to the next.
class TFEscolhaPlano : public QDialog {
    Q_OBJECT
public:
    explicit TFEscolhaPlano(QWidget* parent = nullptr);

    QLineEdit* EdDescricao;
    DbGrid* Grid;

    void EdDescricaoEnter();
    void GridConfirmar();

    // The shared window, created on first use.
    static TFEscolhaPlano* instancia();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ligarLista();
    QPointer<db::Dataset> lista_;
};
