#pragma once

#include <QDialog>

class DbGrid;
class QLineEdit;
class QMenu;
class QPushButton;

namespace db {
class Dataset;
}

// The supplier list: search by name or company name, new, change, switch active/inactive, and the start of a
// receipt for the current supplier.
class TFPesqForncedor : public QDialog {
    Q_OBJECT
public:
    explicit TFPesqForncedor(QWidget* parent = nullptr);

    QLineEdit* EdNome;
    QLineEdit* EdRazao;
    QPushButton* BtnPesquisar;
    QPushButton* BtnRazao;
    QPushButton* BtnNovo;
    QPushButton* BtnAlterar;
    QPushButton* BtnAtivar;
    QPushButton* BtnSair;
    DbGrid* Grid;
    QMenu* Menu;
    QAction* MnImprimirRecibo;

    void PesquisarNome();
    void PesquisarRazao();
    void BtnNovoClick();
    void BtnAlterarClick();
    void BtnAtivarClick();
    void MnImprimirReciboClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void montarCampos();
    void montarGrade();
    void montarLayout();
    void ligarAcoes();
    void montarTeclas();
    void pesquisar(const QString& condicao);
    db::Dataset* dataset_;
    QString tabela_ = QStringLiteral("FORNECEDORES");
    QString campo_ = QStringLiteral("NOME");
};
