/*
 * TDm owns the application's connection, its two transactions and the datasets of the simple
 * registers: states, cities, currencies, suppliers with their details, expense types, payment
 * plans, employees, carriers and lines of business. The constructor builds all of them unopened;
 * each dataset gets its SQL, update table, key generator, fields and hooks, and detail datasets
 * follow their master's key. criar later opens the connection, either from a given path or through
 * a function the caller supplies, and reports start-up progress through DataModules. Each time the
 * Database emits opened, TDm listens for the server's announcements and emits
 * alteradoEmOutraEstacao when another workstation changed parcels, payments or cheques.
 */
#include "data/tdm.h"

#include "common/conexao.h"
#include "data/movimento_campos.h"
#include "data/tdmconf.h"
#include "platform/db/eventos.h"
#include "platform/db/statement.h"

#include <QDebug>

using namespace campos;
using db::Dataset;
using db::FieldType;

namespace {

// Shared afterInsert hook: a new row starts active (A) and outside the recycle bin (N), for
// registers that have both columns.
void ativoForaDaLixeira(Dataset& d) {
    d.field(QStringLiteral("STATUS"))->setValue(QStringLiteral("A"));
    d.field(QStringLiteral("LIXEIRA"))->setValue(QStringLiteral("N"));
}

} // namespace

TDm::TDm(DataModules* modules) : QObject(modules), modules_(modules) {
    setObjectName(QStringLiteral("Dm"));
    // The Database, the transactions and every dataset are Qt children of this TDm.
    Database = new db::Database(this);
    Database->databaseName = caminhoPadrao();
    // read_committed with rec_version and nowait: reads see committed rows, and a locked row fails
    // at once instead of waiting.
    Transaction = new db::Transaction(
        Database, QStringLiteral("Transaction"),
        {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")}, this);
    Database->defaultTransaction = Transaction;
    // Same parameters as Transaction but a separate transaction, so the small look-up registers
    // commit or roll back apart from suppliers, employees and the other registers on Transaction.
    TsCadSimples = new db::Transaction(Database, QStringLiteral("TsCadSimples"), Transaction->params(), this);
    criarCadastros();
    // Listening starts on each opened signal, because the connection id it needs exists only while
    // the Database is open.
    connect(Database, &db::Database::opened, this, &TDm::escutarOutrasEstacoes);
}

void TDm::criarCadastros() {
    // Each register is a dataset on the given transaction whose edits go to one table keyed by one
    // column, with new keys drawn from the named generator.
    const auto cadastro = [this](const char* nome, const char* sql, db::Transaction* tr, const char* tabela,
                                 const char* chave, const char* gerador) {
        Dataset* d = novoDataset(QString::fromLatin1(nome), tr);
        d->setSql(QString::fromUtf8(sql));
        d->setUpdateTable(QString::fromLatin1(tabela), QString::fromLatin1(chave));
        d->setGenerator(QString::fromLatin1(chave), QString::fromLatin1(gerador));
        return d;
    };

    QUf = cadastro("QUf", "select * from UF ORDER BY DESCRICAO", TsCadSimples, "UF", "CODUF", "GEN_UF");
    definir(QUf, {{"CODUF", Int, 0, "Código"},
                  {"DESCRICAO", Txt, 30, "Descrição", true},
                  {"SIGLA", Txt, 2, "Sigla", true},
                  {"STATUS", Fix, 1},
                  {"LIXEIRA", Fix, 1}});
    QUf->afterInsert = ativoForaDaLixeira;

    QCidades = cadastro("QCidades", "select * from CIDADES ORDER BY DESCRICAO", TsCadSimples, "CIDADES", "CODCIDADE",
                        "GEN_CIDADES");
    definir(QCidades, {{"CODCIDADE", Int, 0, "Código", true},
                       {"CODUF", Int, 0, "U.F."},
                       {"DESCRICAO", Txt, 30, "Descrição"},
                       {"STATUS", Fix, 1, "Status"},
                       {"LIXEIRA", Fix, 1}});
    QCidades->afterInsert = ativoForaDaLixeira;
    // The states list of the look-up module is not there yet; the register's own list gives the same initials.
    QCidades
        ->addLookupField(QStringLiteral("LKUF"), FieldType::String, QStringLiteral("CODUF"), QUf,
                         QStringLiteral("CODUF"), QStringLiteral("SIGLA"))
        ->displayLabel = QStringLiteral("U.F.");
    QCidades->beforeOpen = [this](Dataset&) { QUf->open(); };

    QMoeda =
        cadastro("QMoeda", "select * from MOEDAS ORDER BY DESCRICAO", TsCadSimples, "MOEDAS", "CODMOEDA", "GEN_MOEDAS");
    definir(QMoeda, {{"CODMOEDA", Int, 0, "Código", true},
                     {"DESCRICAO", Txt, 20, "Descrição", true},
                     {"EQUIVALENCIA", Flt, 0, "Valor", true, "###,##0.000"},
                     {"STATUS", Fix, 1, "Status"},
                     {"SIMBOLO", Txt, 5, "Símbolo", true}});
    // The table has no recycle flag.
    QMoeda->afterInsert = [](Dataset& d) { d.field(QStringLiteral("STATUS"))->setValue(QStringLiteral("A")); };

    QTipoEnd = cadastro("QTipoEnd", "select * from TIPOSENDERECOS ORDER BY DESCRICAO", TsCadSimples, "TIPOSENDERECOS",
                        "CODTIPOENDERECO", "GEN_TIPOSENDERECOS");
    definir(QTipoEnd, {{"CODTIPOENDERECO", Int, 0, nullptr, true}, {"DESCRICAO", Txt, 15, nullptr, true}});

    // Suppliers and their four detail registers share Transaction, so committing it covers a
    // supplier together with its detail rows.
    QFornecedores = cadastro("QFornecedores", "select * from FORNECEDORES ORDER BY NOME", Transaction, "FORNECEDORES",
                             "CODFORNECEDOR", "GEN_FORNECEDORES");
    definir(QFornecedores, {{"CODFORNECEDOR", Int, 0, "Código", true},
                            {"NOME", Txt, 70, "Nome Fantazia", true},
                            {"RAZAOSOCIAL", Txt, 70, "Razão Social"},
                            {"CGCCPF", Txt, 20, "CNPJ\\CPF"},
                            {"RGIE", Txt, 20, "RG\\IE"},
                            {"STATUS", Fix, 1},
                            {"OBSERVACOES", Txt, 70},
                            {"LIXEIRA", Fix, 1}});
    QFornecedores->afterInsert = ativoForaDaLixeira;

    // Each detail selects by :CODFORNECEDOR and is tied to QFornecedores by that column, so it
    // holds only the current supplier's rows.
    const auto detalheForn = [&](const char* nome, const char* sql, const char* tabela, const char* chave,
                                 const char* gerador) {
        Dataset* d = cadastro(nome, sql, Transaction, tabela, chave, gerador);
        d->setMaster(QFornecedores, {QStringLiteral("CODFORNECEDOR")});
        return d;
    };
    QContatosForn = detalheForn("QContatosForn", "select * from CONTATOSFORN WHERE CODFORNECEDOR=:CODFORNECEDOR",
                                "CONTATOSFORN", "CODCONTATOFORN", "GEN_CONTATOSFORN");
    definir(QContatosForn, {{"CODCONTATOFORN", Int},
                            {"CODFORNECEDOR", Int},
                            {"DDD", Txt, 2},
                            {"PREFIXO", Txt, 4, "Prefixo", true},
                            {"SUFIXO", Txt, 4, "Sufixo", true},
                            {"OBS", Txt, 30, "Observações"}});
    QNetForn = detalheForn("QNetForn", "select * from INTERNETFORN WHERE CODFORNECEDOR=:CODFORNECEDOR", "INTERNETFORN",
                           "CODINTERNETFORN", "GEN_INTERNETFORN");
    definir(QNetForn, {{"CODINTERNETFORN", Int}, {"CODFORNECEDOR", Int}, {"DESCRICAO", Txt, 40, "Descrição", true}});
    QBancoForn = detalheForn("QBancoForn", "select * from BANCOFORNECEDOR where CODFORNECEDOR=:CODFORNECEDOR",
                             "BANCOFORNECEDOR", "CODBANCOFORN", "GEN_BANCOFORNECEDOR");
    definir(QBancoForn, {{"CODBANCOFORN", Int},
                         {"CODFORNECEDOR", Int},
                         {"TITULAR", Txt, 30, "Titular"},
                         {"AGENCIA", Txt, 10, "Agência"},
                         {"BANCO", Txt, 3, "Banco", true},
                         {"CONTA", Txt, 10, "Conta", true},
                         {"NOMEBANCO", Txt, 50, "Nome do Banco"}});
    QEndForn = detalheForn("QEndForn", "select * from ENDERECOSFORN WHERE CODFORNECEDOR=:CODFORNECEDOR",
                           "ENDERECOSFORN", "CODENDFORN", "GEN_ENDERECOSFORN");
    definir(QEndForn, {{"CODENDFORN", Int},
                       {"CODTIPOENDERECO", Int},
                       {"CODCIDADE", Int},
                       {"CODFORNECEDOR", Int},
                       {"LOGRADOURO", Txt, 30, "Logradouro", true},
                       {"NR", Txt, 5, "Nr"},
                       {"BAIRRO", Txt, 30, "Bairro"},
                       {"COMPLEMENTO", Txt, 30, "Complemento"},
                       {"CEP", Fix, 8}});

    QTipoDespesas = cadastro("QTipoDespesas", "select * from TIPODESPESA ORDER BY DESCRICAO", Transaction,
                             "TIPODESPESA", "CODTIPODESPESA", "GEN_TIPODESPESA");
    definir(QTipoDespesas, {{"CODTIPODESPESA", Int, 0, "Código", true}, {"DESCRICAO", Txt, 40, "Descrição", true}});

    QPlanosPgto = cadastro("QPlanosPgto", "select * from PLANOSPAGAMENTO ORDER BY DESCRICAO", TsCadSimples,
                           "PLANOSPAGAMENTO", "CODPLANOPGTO", "GEN_PLANOSPAGAMENTO");
    definir(QPlanosPgto, {{"CODPLANOPGTO", Int, 0, "Código", true},
                          {"DESCRICAO", Txt, 40, "Descrição", true},
                          {"ACRESCIMO", Flt, 0, "%"},
                          {"STATUS", Txt, 1},
                          {"TIPO", Fix, 1, "A\\C"}});
    // A calculated field, not stored in the table: onCalcFields fills it from TIPO for each row.
    QPlanosPgto->addCalculatedField(QStringLiteral("TIPOTEXTO"), FieldType::String, 10)->displayLabel =
        QStringLiteral("Tipo");
    // A gives Acréscimo, D gives Desconto, and any other value, blank included, gives an empty
    // text.
    QPlanosPgto->onCalcFields = [](Dataset& d) {
        const QString tipo = d.field(QStringLiteral("TIPO"))->asString().trimmed();
        QString texto;
        if (tipo == QLatin1String("A"))
            texto = QStringLiteral("Acréscimo");
        else if (tipo == QLatin1String("D"))
            texto = QStringLiteral("Desconto");
        d.field(QStringLiteral("TIPOTEXTO"))->setValue(texto);
    };
    // Only STATUS is set, as this register has no LIXEIRA field.
    QPlanosPgto->afterInsert = [](Dataset& d) { d.field(QStringLiteral("STATUS"))->setValue(QStringLiteral("A")); };

    // On TsCadSimples like its master QPlanosPgto, and limited by :CODPLANOPGTO to the days of the
    // current plan.
    QDias = cadastro("QDias", "select * from DIAS WHERE CODPLANOPGTO=:CODPLANOPGTO", TsCadSimples, "DIAS", "CODDIA",
                     "GEN_DIAS");
    QDias->setMaster(QPlanosPgto, {QStringLiteral("CODPLANOPGTO")});
    definir(
        QDias,
        {{"CODDIA", Int, 0, nullptr, true}, {"CODPLANOPGTO", Int, 0, nullptr, true}, {"DIAS", Int, 0, "Dias", true}});
    // Days after the movement: ten years at most, so that digits run together ("306090") are caught.
    QDias->field(QStringLiteral("DIAS"))->minValue = 0;
    QDias->field(QStringLiteral("DIAS"))->maxValue = 3650;

    // Both lookups of QEndForn need their source open; the beforeOpen below opens QCidades and
    // QTipoEnd, and opening QCidades in turn opens QUf.
    QEndForn
        ->addLookupField(QStringLiteral("LKCIDADE"), FieldType::String, QStringLiteral("CODCIDADE"), QCidades,
                         QStringLiteral("CODCIDADE"), QStringLiteral("DESCRICAO"))
        ->displayLabel = QStringLiteral("Cidade");
    QEndForn
        ->addLookupField(QStringLiteral("LKTIPO"), FieldType::String, QStringLiteral("CODTIPOENDERECO"), QTipoEnd,
                         QStringLiteral("CODTIPOENDERECO"), QStringLiteral("DESCRICAO"))
        ->displayLabel = QStringLiteral("Tipo");
    QEndForn->beforeOpen = [this](Dataset&) {
        QCidades->open();
        QTipoEnd->open();
    };

    // Only rows of type FU or with no type are listed, so other kinds kept in FUNCIONARIOS stay
    // out of this register.
    QFuncionarios =
        cadastro("QFuncionarios", "select * from FUNCIONARIOS WHERE (TIPO='FU' OR TIPO IS NULL) ORDER BY NOME",
                 Transaction, "FUNCIONARIOS", "CODFUNCIONARIO", "GEN_FUNCIONARIOS");
    definir(QFuncionarios, {{"CODFUNCIONARIO", Int, 0, "Código", true},
                            {"CODFILIAL", Int},
                            {"CODCIDADE", Int},
                            {"CODCARGOINICIAL", Int},
                            {"CADCARGOATUAL", Int},
                            {"CODDEPARTAMENTO", Int},
                            {"NOME", Txt, 40, "Nome", true},
                            {"DATAADMISSAO", Dat, 0, nullptr, false, nullptr, "!99/99/9999;1;_"},
                            {"RG", Txt, 15},
                            {"CPF", Txt, 11, nullptr, false, nullptr, "999.999.999-99;0;_"},
                            {"ENDERECO", Txt, 40},
                            {"NR", Txt, 5},
                            {"BAIRRO", Txt, 30},
                            {"COMPLEMENTO", Txt, 30},
                            {"CEP", Txt, 8, nullptr, false, nullptr, "99.999-999;0;_"},
                            {"DESCONTOMAX", Flt, 0, nullptr, false, "###,##0.00%"},
                            {"COMISSAO", Flt, 0, nullptr, false, "###,##0.00%"},
                            {"SALARIO", Flt, 0, nullptr, false, "R$ ###,##0.00"},
                            {"STATUS", Fix, 1},
                            {"LIXEIRA", Fix, 1},
                            {"CTPS", Txt, 30},
                            {"TIPO", Txt, 2},
                            {"NRIDENTIFICACAO", Txt, 40}});
    // A new employee takes the company's city and the configured default branch, but only when the
    // configuration module exists and those datasets are open with a row; otherwise both fields
    // stay empty.
    QFuncionarios->afterInsert = [this](Dataset& d) {
        ativoForaDaLixeira(d);
        TDmconf* conf = modules_->dmconf;
        if (!conf)
            return;
        if (conf->QEmpresa->active() && !conf->QEmpresa->isEmpty())
            d.field(QStringLiteral("CODCIDADE"))->setValue(conf->QEmpresa->value(QStringLiteral("CODCIDADE")));
        if (conf->QConf->active() && !conf->QConf->isEmpty())
            d.field(QStringLiteral("CODFILIAL"))->setValue(conf->QConf->value(QStringLiteral("FILIALPADRAO")));
    };

    QTransportadora = cadastro("QTransportadora", "select * from TRANSPORTADORAS ORDER BY NOMEFANTAZIA", Transaction,
                               "TRANSPORTADORAS", "CODTRANSPORTADORA", "GEN_TRANSPORTADORAS");
    definir(QTransportadora, {{"CODTRANSPORTADORA", Int, 0, "Código", true},
                              {"NOMEFANTAZIA", Txt, 70, "Nome Fantazia", true},
                              {"RAZAOSOCIAL", Txt, 70},
                              {"CNPJ", Txt, 14, nullptr, false, nullptr, "99.999.999/9999-99;0;_"},
                              {"IE", Txt, 15},
                              {"ENDERECO", Txt, 70},
                              {"BAIRRO", Txt, 30},
                              {"CEP", Fix, 8, nullptr, false, nullptr, "99.999-999;0;_"},
                              {"CODCIDADE", Int},
                              {"FONE", Txt, 15, nullptr, false, nullptr, "(99) c999-9999;0;_"},
                              {"FAX", Txt, 15, nullptr, false, nullptr, "(99) c999-9999;0;_"},
                              {"CONTATO", Txt, 40},
                              {"CELULAR", Txt, 15, nullptr, false, nullptr, "(99) 9999-9999;1;_"},
                              {"STATUS", Fix, 1}});
    QTransportadora->afterInsert = [](Dataset& d) { d.field(QStringLiteral("STATUS"))->setValue(QStringLiteral("A")); };

    QRamoAtividade = cadastro("QRamoAtividade", "select * from RAMOATIVIDADE ORDER BY DESCRICAO", TsCadSimples,
                              "RAMOATIVIDADE", "CODRAMOATIVIDADE", "GEN_RAMOATIVIDADE");
    definir(QRamoAtividade, {{"CODRAMOATIVIDADE", Int, 0, "Código", true}, {"DESCRICAO", Txt, 50, "Descrição", true}});
}

TDm::~TDm() {
    // Datasets of other modules are gone by now; pending work is rolled back by the disconnection.
    Database->close();
}

namespace {

// The announcements the database posts (schema/atualizacoes/005_eventos.sql), and what each one means.
const std::pair<const char*, TDm::Alteracao> Avisos[] = {
    {"CP_PARCELAS", TDm::Parcelas}, {"CP_PAGAMENTOS", TDm::Pagamentos}, {"CP_CHEQUES", TDm::Cheques}};

} // namespace

// True only when a listener exists, which happens only on a server path, and it reports ready.
bool TDm::escutandoOutrasEstacoes() const { return eventos_ && eventos_->ready(); }

// Runs on each opened signal; the earlier listener is deleted first, so a reconnect never leaves
// two listening.
void TDm::escutarOutrasEstacoes() {
    delete eventos_;
    eventos_ = nullptr;
    // Only a server has other workstations.
    if (ClassificarCaminho(Database->databaseName) != TipoCaminho::Servidor)
        return;
    try {
        {
            // CURRENT_CONNECTION identifies this attachment; it is the suffix of the events this
            // connection posts about its own changes.
            db::Transaction tr(Database, QStringLiteral("conexao"));
            conexao_ =
                db::executeSql(&tr, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).at(0).toString();
            tr.commit();
        }
        QStringList nomes;
        // Two names per announcement, the general one and one with this connection's id, e.g.
        // CP_PARCELAS and CP_PARCELAS/123.
        for (const auto& [nome, alteracao] : Avisos)
            nomes << QString::fromLatin1(nome) << QString::fromLatin1(nome) + QLatin1Char('/') + conexao_;
        eventos_ = new db::EventListener(Database, nomes, this);
        // Connected before start, so no delivery comes before a receiver exists.
        connect(eventos_, &db::EventListener::posted, this, &TDm::avisosRecebidos);
        eventos_->start();
    } catch (const std::exception& e) {
        // The lists still work; they only wait for the user's next action to be read again.
        qWarning() << "Avisos de outras estações indisponíveis:" << e.what();
    }
}

// contagens maps each event name to how many times it was posted. With CP_PAGAMENTOS at 3 and its
// copy with this connection's id at 1, two postings came from elsewhere and Pagamentos is set; at
// 2 and 2 every posting was this workstation's own.
void TDm::avisosRecebidos(const QHash<QString, int>& contagens) {
    int alteracoes = 0;
    // The Alteracao values are joined with |, so one signal can carry several kinds of change at
    // once.
    for (const auto& [nome, alteracao] : Avisos) {
        const QString geral = QString::fromLatin1(nome);
        // What this connection posted comes twice; the rest came from others. An echo delivered apart from
        // its general copy only costs a redundant reading.
        if (contagens.value(geral) > contagens.value(geral + QLatin1Char('/') + conexao_))
            alteracoes |= alteracao;
    }
    if (alteracoes)
        emit alteradoEmOutraEstacao(alteracoes);
}

db::Dataset* TDm::novoDataset(const QString& nome, db::Transaction* tr) {
    // A null transaction means Transaction, and every dataset of this module sends its post errors
    // to abandonarPost.
    auto* d = new db::Dataset(tr ? tr : Transaction, nome, this);
    d->onPostError = &TDm::abandonarPost;
    return d;
}

void TDm::criar(const DataModules::Opcoes& opcoes) {
    // A non-empty path wins over the conectar function; with neither, the Database is left as it
    // was and only the progress texts run.
    if (!opcoes.caminho.isEmpty()) {
        Database->databaseName = opcoes.caminho;
        Database->params = opcoes.parametros;
        modules_->texto(QStringLiteral("Conectando com o Banco de Dados"));
        Database->open();
    } else if (opcoes.conectar) {
        opcoes.conectar(*this);
    }
    // The three texts, one step and a repaint advance the start-up progress once the connection is
    // up.
    modules_->texto(QStringLiteral("Conectado."));
    modules_->texto(QStringLiteral("Conectado.."));
    modules_->passo();
    modules_->texto(QStringLiteral("Conectado..."));
    modules_->repintar();
}
