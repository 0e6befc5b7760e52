#pragma once

#include "platform/ui/borderlessdialog.h"

#include <memory>

namespace db {
class Dataset;
}
namespace report {
class DatasetPipeline;
}

class DbGrid;
class QMenu;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TFBuilder;

// A print screen of one report type: its models list (the shipped models registered on a new installation),
// "Vídeo" F6, "Impressora" F7, "Configurar" F8, the models menu (Novo, Copiar, Excluir, Importar), the SQL
// definitions of a model, the focus and printer kind remembered per screen. A screen says what its type is and
// fills the host's slots. A screen of fixed templates has no list: it asks the printer kind instead and loads
// the file its choices name. A screen that prints for several callers lists its models once it knows the
// caller (the type then differs from the screen's own name, under which its choices are remembered).
class TelaImpressao : public ui::BorderlessDialog {
    Q_OBJECT
public:
    // The shipped models are registered, in that order, when the type has none yet.
    TelaImpressao(const QString& tipoModelo, const QStringList& modelosPadrao, const QString& titulo, QWidget* parent,
                  const QString& rotuloModelos = QStringLiteral("Modelos"));
    struct ModelosFixos {};
    TelaImpressao(const QString& nomeTela, const QString& titulo, QWidget* parent, ModelosFixos);
    struct TipoDoChamador {};
    TelaImpressao(const QString& nomeTela, const QString& titulo, QWidget* parent, TipoDoChamador,
                  const QString& rotuloModelos = QStringLiteral("Modelos"));
    ~TelaImpressao() override;

    // Fills the host's slots and loads the model chosen in the list; false (after telling why) when there is
    // nothing that may be printed.
    virtual bool PrepararRelatorio() = 0;
    // What every action runs: PrepararRelatorio, then the current model's SQL definitions in the slots the
    // screen left free.
    bool Preparar();
    void ImpVideoClick();
    void ImpImpressoraClick();
    void ImpConfigurarClick();
    void NovoClick();
    void CopiarClick();
    void ImportarClick();
    void ExcluirClick();
    // The SQL definitions of the current model.
    void SqlClick();

    // Null on a screen of fixed templates.
    DbGrid* DBGrid1 = nullptr;
    QMenu* PopModelos = nullptr;
    QPushButton* BtnSql = nullptr;
    QPushButton* BtnVideo;
    QPushButton* BtnImpressora;
    QPushButton* BtnConfigurar;
    QPushButton* BtnSair;
    QRadioButton* RbMatricial;
    QRadioButton* RbOutros;
    // The "Impressora" group, shown on the screens of fixed templates.
    QWidget* PainelImpressora;
    std::unique_ptr<TFBuilder> host;

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    // Loads the model current in the list into the host.
    void carregarModelo();
    // Loads the template of that name from the models folder.
    void carregarArquivo(const QString& nomeModelo);
    // Names the print job after the screen's title.
    void nomearDocumento(const QString& titulo);
    // Puts the SQL in a slot, names its pipeline and opens it.
    static void prepararSlot(db::Dataset* q, report::DatasetPipeline* p, const QStringList& sql, const QString& nome);
    // A slot reading what a list of the program shows: its SQL text and each parameter value by position, so
    // the report has the same rows in the same order.
    static void copiarLista(db::Dataset* origem, db::Dataset* q, report::DatasetPipeline* p, const QString& nome);
    // Title, models list, [the screen's own fields], buttons.
    QVBoxLayout* Layout;
    // Lists the models of a type, registering the shipped one when there is none yet.
    void listarModelos(const QString& tipoModelo, const QStringList& modelosPadrao);
    const QString& tipoModelo() const { return tipo_; }
    // Whether the focus and printer kind are remembered in the settings file.
    bool lembrarEscolhas_ = true;
    // Whether the printer kind is (the focus still is, under lembrarEscolhas_).
    bool lembrarImpressora_ = true;

private:
    void montar(const QString& titulo);
    void montarLista(const QString& rotuloModelos);
    void finalizarLista();
    bool temModelos() const { return DBGrid1 != nullptr; }
    void imprimirEm(const QString& dispositivo);
    // The settings key and object name.
    QString nomeTela_;
    // The models' TIPO.
    QString tipo_;
    bool listados_ = false;
    bool fechado_ = false;
};
