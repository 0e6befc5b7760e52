#pragma once

#include <QDialog>
#include <QMap>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TFBuilder;

namespace ui {
class GradeEditavel;
class CampoVinculado;
} // namespace ui

// "SQL Para Relatórios": which query slots the current model uses and, for each, its SQL, order, grouping,
// pipeline name and master data source (QSqlRelatorios, in the register transaction).
class TFSqlRelatorio : public QDialog {
    Q_OBJECT
public:
    explicit TFSqlRelatorio(TFBuilder* host, QWidget* parent = nullptr);

    QMap<QString, QCheckBox*> Caixas; // by slot name: "QMaster", "Q1" ... "QID6"
    ui::GradeEditavel* DBGrid1;
    QLineEdit* EdOrdem;
    QLineEdit* EdNomeTabela;
    QPlainTextEdit* MmAgrupar;
    QPlainTextEdit* MmSql;
    QPushButton* BtnCopiar;
    QPushButton* BtnGravar;
    QPushButton* BtnCancelar;
    // The pick list of the grid's DATASOURCE column.
    QStringList PickDataSource;

    void Gravar();
    void Cancelar();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void caixaClicada(const QString& slot, bool marcada);
    void mostrarMemos();
    TFBuilder* host_;
    bool mostrando_ = false;
};
