#pragma once

#include "platform/ui/borderlessdialog.h"

#include <memory>

class DbGrid;
class QMenu;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TFBuilder;

// A print screen of one report type: its models list (the shipped model registered on a new installation),
// "Vídeo" F6, "Impressora" F7, "Configurar" F8, the models menu (Novo, Copiar, Excluir, Importar), the focus and
// printer kind remembered per screen. A screen says what its type is and fills the host's slots.
class TelaImpressao : public ui::BorderlessDialog {
    Q_OBJECT
public:
    TelaImpressao(const QString& tipoModelo, const QString& modeloPadrao, const QString& titulo, QWidget* parent,
                  const QString& rotuloModelos = QStringLiteral("Modelos"));
    ~TelaImpressao() override;

    // Fills the host's slots and loads the model chosen in the list; false (after telling why) when there is
    // nothing that may be printed.
    virtual bool PrepararRelatorio() = 0;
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
    // Loads the model current in the list into the host.
    void carregarModelo();
    // Title, models list, [the screen's own fields], buttons.
    QVBoxLayout* Layout;
    // Whether the focus and printer kind are remembered in the settings file.
    bool lembrarEscolhas_ = true;

private:
    void imprimirEm(const QString& dispositivo);
    QString tipo_;
    bool fechado_ = false;
};
