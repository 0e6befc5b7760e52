#include "data/tdm.h"

TDm::TDm(DataModules* modules) : QObject(modules), modules_(modules) {
    setObjectName(QStringLiteral("Dm"));
    Database = new db::Database(this);
    Database->databaseName = caminhoPadrao();
    Transaction = new db::Transaction(Database, QStringLiteral("Transaction"), {QStringLiteral("read_committed"),
                                      QStringLiteral("rec_version"), QStringLiteral("nowait")}, this);
    Database->defaultTransaction = Transaction;
    TsCadSimples = new db::Transaction(Database, QStringLiteral("TsCadSimples"), Transaction->params(), this);
}

TDm::~TDm() {
    // Datasets of other modules are gone by now; pending work is rolled back by the disconnection.
    Database->close();
}

db::Dataset* TDm::novoDataset(const QString& nome, db::Transaction* tr) {
    auto* d = new db::Dataset(tr ? tr : Transaction, nome, this);
    d->onPostError = &TDm::abandonarPost;
    return d;
}

void TDm::criar(const DataModules::Opcoes& opcoes) {
    if (!opcoes.caminho.isEmpty()) {
        Database->databaseName = opcoes.caminho;
        Database->params = opcoes.parametros;
        modules_->texto(QStringLiteral("Conectando com o Banco de Dados"));
        Database->open();
    } else if (opcoes.conectar) {
        opcoes.conectar(*this);
    }
    modules_->texto(QStringLiteral("Conectado."));
    modules_->texto(QStringLiteral("Conectado.."));
    modules_->passo();
    modules_->texto(QStringLiteral("Conectado..."));
    modules_->repintar();
}
