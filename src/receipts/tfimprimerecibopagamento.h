#pragma once

#include "platform/ui/borderlessdialog.h"

#include <memory>

class DbGrid;
class QMenu;
class QPushButton;
class QRadioButton;
class TFBuilder;

// The receipt of a payment just made: the installments settled ("PARCELAS"), their payments not made by
// cheque ("Dinheiro") and the cheques that paid them ("CHEQUES"), through a receipt model from the list.
class TFImprimeReciboPagamento : public ui::BorderlessDialog {
    Q_OBJECT
public:
    explicit TFImprimeReciboPagamento(QWidget* parent = nullptr);
    ~TFImprimeReciboPagamento() override;

    static QString tipoModelo() { return QStringLiteral("FImprimeReciboPagamento"); }
    static QString modeloPadrao() { return QStringLiteral("RECIBO PAGAMENTO"); }

    // The installments paid, as the main screen's selection gives them: quoted codes separated by commas.
    QString Parcelas;

    void PrepararRelatorio();
    void ImpVideoClick();
    void ImpImpressoraClick();
    void ImpConfigurarClick();
    void NovoClick();
    void CopiarClick();
    void ImportarClick();
    void ExcluirClick();

    DbGrid* DBGrid1;
    QPushButton* BtnVideo;
    QPushButton* BtnImpressora;
    QPushButton* BtnConfigurar;
    QPushButton* BtnSair;
    QRadioButton* RbMatricial;
    QRadioButton* RbOutros;
    QMenu* PopModelos;
    std::unique_ptr<TFBuilder> host;

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool fechado_ = false;
};
