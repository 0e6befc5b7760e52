#pragma once

#include "data/datamodules.h"
#include "platform/db/dataset.h"

#include <QObject>

#include <functional>

// Installation and the person working: company, branches, users and rights, configuration, the logged user and
// the activity log.
class TDmconf : public QObject {
    Q_OBJECT
public:
    explicit TDmconf(DataModules* modules);
    ~TDmconf() override;

    void criar();

    db::Dataset* QEmpresa;
    db::Dataset* QFiliais;
    db::Dataset* QUsuarios;
    db::Dataset* QTabelasFunc;
    db::Dataset* QAcaoTabela;
    db::Dataset* QTabelas;
    db::Dataset* QAcoes;
    db::Dataset* QConf;
    db::Dataset* QConfPlano;
    db::Dataset* QMensagemsRecados;
    db::Dataset* QUsuarioLogado;
    db::Dataset* QLog;
    db::Dataset* QLogado;
    db::Transaction* TsLog;
    // The names of tables and actions are saved or cancelled by their own dialogs, apart from the rights
    // the users screen holds pending in the main transaction.
    db::Transaction* TsTabelasAcoes;

    // One committed log row, independent of the screen's transaction; nothing without a logged user.
    void GravarLog(const QString& descricao);

    // "Aces. Geral" of the users screen: the user of QUsuarios (already written) gets every table, each with
    // the actions its model (CONFIGUSUARIO) lists, in place of the rights he had. Written in the open main
    // transaction; the screen's "Gravar" keeps it, "Cancelar" undoes it. `aCada` hears each table and action.
    struct PassoAcesso {
        int tabela = 0, tabelas = 0;
        QString nomeTabela;
        int acao = 0, acoes = 0;
        QString nomeAcao;
    };
    void AcessoGeral(const std::function<void(const PassoAcesso&)>& aCada = {});
    // The action rights go with their table right: left alone they would be answered for no table.
    void ExcluirAcoesDe(int codTabelaFunc);

    QString FormatoQuantidade() const;
    QString FormatoPrecoVenda() const;
    QString FormatoPrecoCompra() const;
    QString FormatoVendaSinal() const;

    // The logged user's code, or 0 when no one is logged.
    int codUsuarioLogado() const;
    bool temUsuarioLogado() const { return QUsuarioLogado->active() && !QUsuarioLogado->isEmpty(); }

    // Pure format rules, by number of places.
    static QString formatoQuantidade(int casas);
    static QString formatoPreco(int casas);
    static QString formatoSinal(int casas);

private:
    // A dataset of this module, on the main transaction unless another is given.
    db::Dataset* novo(const char* name, const QString& sql, db::Transaction* t = nullptr);
    void criarEmpresa();
    void criarUsuarios();
    void criarConfiguracoes();
    void criarLog();
    int casas(const char* coluna) const;
    void completarConf(db::Dataset& d);

    DataModules* modules_;
};
