#pragma once

#include "dialogs/impressao/telaimpressao.h"

#include <memory>

namespace db {
class Dataset;
}
namespace report {
class DatasetPipeline;
}

// Prints what a search screen shows: the caller's list is read in place under the caller's name, through one
// of the models registered under that name; the list keeps its rows and its current row.
class TFRelPesquisa : public TelaImpressao {
    Q_OBJECT
public:
    explicit TFRelPesquisa(QWidget* parent = nullptr);
    ~TFRelPesquisa() override;

    // The screen's own name: the focus of the last run is remembered under it.
    static QString nomeTela() { return QStringLiteral("FRelPesquisa"); }
    // The template shipped for a caller's list: its name with spaces for underscores ("CONTAS PAGAS").
    static QString modeloPadrao(const QString& nome);

    // The list to print and the name the templates know it by (also the type of this caller's models).
    void DefinirFonte(db::Dataset* fonte, const QString& nome);
    const QString& nome() const { return nome_; }
    report::DatasetPipeline* PipeMaster() const { return pipe_.get(); }

    bool PrepararRelatorio() override;

private:
    std::unique_ptr<report::DatasetPipeline> pipe_;
    QString nome_;
};

// Registers the screen under "TFRelPesquisa"; the context carries the list ("FONTE", a db::Dataset) and the
// name ("NOME").
void registrarRelPesquisa();
