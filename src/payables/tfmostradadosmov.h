#pragma once

#include <QDialog>

class DbGrid;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace db {
class Dataset;
}

// Read-only summary of one movement: heading, plan and cash part, discount and surcharge, value and
// description, products, cheques handed over and installments.
class TFMostraDadosMov : public QDialog {
    Q_OBJECT
public:
    explicit TFMostraDadosMov(int codMovimento, QWidget* parent = nullptr);
    ~TFMostraDadosMov() override;

    db::Dataset* QMovimento;
    db::Dataset* QContas;
    db::Dataset* QAcresDesc;
    db::Dataset* QDespesasReceitas;
    db::Dataset* QProdutos;
    db::Dataset* QCheques;
    db::Dataset* QParcelas;
    db::Dataset* QDespesas;

    DbGrid* GridProdutos;
    DbGrid* GridCheques;
    DbGrid* GridParcelas;
    QPlainTextEdit* MemoObs;
    QLabel* LbCodigo; // the current installment's boleto or PIX code
    QAction* MnMostraPgto;
    QAction* MnCopiarCodigo; // F9: the installment's boleto line (digits) or PIX code to the clipboard

    // The text shown for a label of the window ("Código", "Total" ...).
    QString texto(const QString& rotulo) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void criarConsultas();
    QGridLayout* montarCabecalho();
    void montarGrades();
    void montarLayout(QGridLayout* cab);
    void montarAcoes();
    void abrir(int codMovimento);
    void preencher();
    void copiarCodigo();
    QHash<QString, QLineEdit*> caixas_;
};
