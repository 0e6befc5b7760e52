#pragma once

#include "platform/ui/borderlessdialog.h"

#include <memory>

class DbGrid;
class QMenu;
class QPushButton;
class QRadioButton;
class TFBuilder;

// Prints a receipt typed on the receipt screen ("Recibo": its RECIBO row) through a model from the list.
class TFRelRecibo : public ui::BorderlessDialog {
    Q_OBJECT
public:
    explicit TFRelRecibo(QWidget* parent = nullptr);
    ~TFRelRecibo() override;

    static QString tipoModelo() { return QStringLiteral("FRelRecibo"); }
    static QString modeloPadrao() { return QStringLiteral("RECIBO"); }

    // The receipt to print.
    int CodRecibo = 0;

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
