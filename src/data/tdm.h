#pragma once

#include "data/datamodules.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"

#include <QObject>

namespace db {
class EventListener;
}

// The main data module: the connection, the two general transactions and the shared register datasets.
class TDm : public QObject {
    Q_OBJECT
public:
    explicit TDm(DataModules* modules);
    ~TDm() override;

    // Creation handler: connects (or lets start-up handle the failure) and reports progress.
    void criar(const DataModules::Opcoes& opcoes);

    // Used only when the settings compose no path.
    static QString caminhoPadrao() { return QStringLiteral("H:\\Talimar\\Dados\\Talimar.gdb"); }

    db::Database* Database;
    db::Transaction* Transaction;
    db::Transaction* TsCadSimples;

    // Shared registers (simple ones in TsCadSimples, the rest in Transaction).
    db::Dataset* QUf;
    db::Dataset* QCidades;
    db::Dataset* QMoeda;
    db::Dataset* QTipoEnd;
    db::Dataset* QFornecedores;
    db::Dataset* QContatosForn;
    db::Dataset* QNetForn;
    db::Dataset* QBancoForn;
    db::Dataset* QEndForn;
    db::Dataset* QTipoDespesas;
    db::Dataset* QPlanosPgto;
    db::Dataset* QDias;
    db::Dataset* QFuncionarios;
    db::Dataset* QTransportadora;
    db::Dataset* QRamoAtividade;

    // What other workstations changed, as the database announces it when they commit (on a server; on the
    // embedded engine this program is the only one): an OR of these.
    enum Alteracao { Parcelas = 1, Pagamentos = 2, Cheques = 4 };
    // Waiting for the announcements (connected through a server).
    bool escutandoOutrasEstacoes() const;

    // Post errors of this module's datasets are abandoned silently.
    static db::PostErrorAction abandonarPost(db::Dataset&, const std::exception&) { return db::PostErrorAction::Abort; }
    // A dataset of this module in the given transaction, with the module's post-error handling.
    db::Dataset* novoDataset(const QString& nome, db::Transaction* tr = nullptr);

signals:
    // Another workstation committed changes of these kinds (Alteracao); our own commits are left out.
    void alteradoEmOutraEstacao(int alteracoes);

private:
    void criarCadastros();
    void escutarOutrasEstacoes();
    void avisosRecebidos(const QHash<QString, int>& contagens);

    DataModules* modules_;
    db::EventListener* eventos_ = nullptr;
    // This connection's number, which the database adds to a second copy of each announcement.
    QString conexao_;
};
