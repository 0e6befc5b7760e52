#include "reports/tfrelpesquisa.h"

#include "dialogs/nomestelas.h"
#include "dialogs/entregas.h"
#include "dialogs/telas.h"
#include "platform/db/dataset.h"
#include "platform/report/pipeline.h"
#include "platform/db/queries.h"
#include "platform/ui/modal.h"
#include "dialogs/impressao/tfbuilder.h"

TFRelPesquisa::TFRelPesquisa(QWidget* parent)
    : TelaImpressao(nomeTela(), QStringLiteral("Imprimir"), parent, TipoDoChamador{}) {
    setWindowTitle(QStringLiteral("Imprimir"));
    // Only the focus is remembered here; the printer kind belongs to other screens.
    lembrarImpressora_ = false;
    // The caller's live list: read where it stands and left open on its row.
    pipe_ = std::make_unique<report::DatasetPipeline>(QString(), nullptr);
    pipe_->closeAtEnd = false;
    host->Report->addPipeline(pipe_.get());
    host->Report->mainPipeline = pipe_.get();
}

// The host goes with the base, after this pipeline: nothing runs the report in between.
TFRelPesquisa::~TFRelPesquisa() = default;

QString TFRelPesquisa::modeloPadrao(const QString& nome) {
    QString m = nome;
    return m.replace(QLatin1Char('_'), QLatin1Char(' '));
}

void TFRelPesquisa::DefinirFonte(db::Dataset* fonte, const QString& nome) {
    pipe_->setDataset(fonte);
    pipe_->setName(nome);
    nome_ = nome;
    listarModelos(nome, {modeloPadrao(nome)});
}

bool TFRelPesquisa::PrepararRelatorio() {
    db::BusyCursor cursor;
    carregarModelo();
    nomearDocumento(nome_);
    return true;
}

void registrarRelPesquisa() {
    telas::registrar(telas::nomes::TFRelPesquisa, [](QWidget* p, QObject* c) {
        TFRelPesquisa f(p);
        if (const entregas::Fonte* fonte = entregas::de<entregas::Fonte>(c))
            f.DefinirFonte(fonte->dataset, fonte->nome);
        return execModal(&f);
    });
}
