#pragma once

#include "data/fluxocaixa.h"
#include "platform/report/pagestore.h"

#include <QDialog>

class DbGrid;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// "Fluxo de Caixa": a chart of what leaves in the next 13 weeks, 90 days or 12 months (open installments
// and own cheques to pay, stacked, the overdue amount as the first bar, a line of the running total) with
// the same figures in a table under it. A click on a bar (or Enter on a row of the table) lists what makes
// it up. Filters: branch, supplier, chart of accounts. The chart goes to PNG, PDF or the print preview.
class TFFluxoCaixa : public QDialog {
    Q_OBJECT
public:
    explicit TFFluxoCaixa(QWidget* parent = nullptr);

    QComboBox* CbEscala;
    QComboBox* CbFilial;
    QLabel* LbFornecedor;
    QPushButton* BtnFornecedor;
    QPushButton* BtnLimparFornecedor;
    QComboBox* CbPlano;
    QChartView* Grafico;
    QTableWidget* Tabela;
    QLabel* LbPosteriores;
    QPushButton* BtnPng;
    QPushButton* BtnPdf;
    QPushButton* BtnImprimir;
    QPushButton* BtnSair;

    const fluxocaixa::Projecao& projecao() const { return projecao_; }
    fluxocaixa::Filtro filtro() const;
    void Atualizar();
    void BtnFornecedorClick();
    // The installments and cheques of one period (index in projecao().faixas), in a window of their own.
    void MostrarFaixa(int indice);
    // The chart as a picture, and the page printed and saved as PDF (chart and table).
    QImage imagem(const QSize& tamanho = QSize(1600, 700)) const;
    report::PageStore paginas() const;
    void salvarPng(const QString& arquivo = {});
    void salvarPdf(const QString& arquivo = {});
    void imprimir();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void montarGrafico();
    void montarTabela();
    QString descricaoFiltro() const;
    QString perguntarArquivo(const QString& titulo, const QString& filtro, const QString& sufixo);

    fluxocaixa::Projecao projecao_;
    QString codFornecedor_;
};

// Registers the screen under its name.
void registrarFluxoCaixa();
