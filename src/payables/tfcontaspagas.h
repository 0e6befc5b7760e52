#pragma once

#include <QDate>
#include <QDialog>

class DbGrid;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
namespace ui {
class ReleituraAdiada;
}

// What was paid against installments: searched by payment date, period or supplier, sorted by any column
// title; a payment can be reversed or corrected from here.
class TFContasPagas : public QDialog {
    Q_OBJECT
public:
    explicit TFContasPagas(QWidget* parent = nullptr);

    DbGrid* Grid;
    QLabel* LbTotal;
    QPushButton* BtnFornecedor;
    QPushButton* BtnData;
    QPushButton* BtnPeriodo;
    QPushButton* BtnAgrupada;
    QPushButton* BtnImprimir;
    QPushButton* BtnSair;
    QMenu* Menu;
    QAction* MnPesquisaAgrupada;
    QAction* MnEstornar;
    QAction* MnAlterar;
    QAction* MnMostraDadosMov;
    QAction* MnImprimir;
    QAction* MnExportar; // Ctrl+Shift+E

    // The current filter and order pieces and the field the list is sorted by.
    QString Filtro;
    QString Ordem;
    QString CampoOrdem;
    // The current search as the user chose it, named in exported lists.
    QString DescricaoFiltro;

    void BtnFornecedorClick();
    void BtnDataClick();
    void BtnPeriodoClick();
    void MnPesquisaAgrupadaClick();
    void MnEstornarClick();
    void MnAlterarClick();
    void MnMostraDadosMovClick();
    void MnImprimirClick();
    void GridTitleClick(const QString& campo);

    // Reads the list again when other workstations pay or reverse.
    ui::ReleituraAdiada* releitura() const { return releitura_; }

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void ligarTeclas();
    QAction* acao(const QString& texto, const QKeySequence& tecla, void (TFContasPagas::*handler)());
    // Replaces the filter, rewrites the list with the current order, gives it the parameters and opens it.
    void pesquisar(const QString& filtro, const QList<QPair<QString, QVariant>>& parametros);
    void abrirLista(const QList<QPair<QString, QVariant>>& parametros);
    void mostrarTotal();
    void escreverTotal(qint64 pagamentos, double total);
    bool temLinha() const;
    void relerPorOutraEstacao();

    ui::ReleituraAdiada* releitura_ = nullptr;
};

// Registers the paid accounts under their name.
void registrarContasPagas();
