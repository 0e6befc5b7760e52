/*
 * Builds and opens the datasets for the company, its branches, users with their table and action
 * rights, the configuration row and the activity log, and turns the configured decimal places into
 * number formats. The constructor makes two side transactions and then every dataset through novo.
 * It links details to masters: QEmpresa to QFiliais, QUsuarios to QTabelasFunc to QAcaoTabela, and
 * QConf to QMensagemsRecados, and it sets insert and edit defaults. criar must run afterwards to
 * open them in order while reporting progress through DataModules. GravarLog and codUsuarioLogado
 * read QUsuarioLogado, which only criar opens, and AcessoGeral rebuilds one user's rights through
 * the QTabelasFunc and QAcaoTabela chain.
 */
#include "data/tdmconf.h"

#include "data/interacao.h"
#include "data/tdm.h"
#include "platform/db/statement.h"

#include <QDate>
#include <QTime>

using db::Dataset;
using db::FieldType;

namespace {

// Post-error handler that novo gives every dataset: the exception text goes to a plain message and
// the post is aborted.
db::PostErrorAction mensagemEAbandona(Dataset&, const std::exception& e) {
    aviso::Mensagem(QString::fromUtf8(e.what()));
    return db::PostErrorAction::Abort;
}

// Same as mensagemEAbandona but shown in the error box; in this file only QConf is given it.
db::PostErrorAction caixaEAbandona(Dataset&, const std::exception& e) {
    aviso::CaixaErro(QString::fromUtf8(e.what()));
    return db::PostErrorAction::Abort;
}

// Insert default for users: STATUS 'A' and LIXEIRA 'N'. The second value keeps a new user inside
// the QUsuarios filter, which admits only LIXEIRA null or 'N', when the list is read again.
void statusAtivo(Dataset& d) {
    d.field(QStringLiteral("STATUS"))->setValue(QStringLiteral("A"));
    d.field(QStringLiteral("LIXEIRA"))->setValue(QStringLiteral("N"));
}

// The mark the rights grids show: allowed, refused, or nothing said yet.
void marcarPermitido(Dataset& d) {
    // Trimmed so that a padded value still matches. Any value other than S or N, null included,
    // leaves MARCA empty.
    const QString p = d.field(QStringLiteral("PERMITIDO"))->asString().trimmed();
    QString marca;
    if (p == QLatin1String("S"))
        marca = QStringLiteral("\u2714");
    else if (p == QLatin1String("N"))
        marca = QStringLiteral("\u2718");
    d.field(QStringLiteral("MARCA"))->setValue(marca);
}

} // namespace

// The module container is the Qt parent, so this object is deleted with it. The two extra
// transactions take the main transaction's parameters but commit on their own. They are created
// before the criar* calls because QLog and the table and action datasets are built on them.
TDmconf::TDmconf(DataModules* modules) : QObject(modules), modules_(modules) {
    setObjectName(QStringLiteral("Dmconf"));
    TDm* dm = modules->dm;
    db::Transaction* tr = dm->Transaction;
    TsLog = new db::Transaction(dm->Database, QStringLiteral("TsLog"), tr->params(), this);
    TsTabelasAcoes = new db::Transaction(dm->Database, QStringLiteral("TsTabelasAcoes"), tr->params(), this);
    criarEmpresa();
    criarUsuarios();
    criarConfiguracoes();
    criarLog();
}

// Every dataset of the module is parented here and so freed with it. Each starts with the
// message-and-abort post handler; callers replace it or set it to null afterwards where needed.
// With t null the dataset runs on the main transaction.
Dataset* TDmconf::novo(const char* name, const QString& sql, db::Transaction* t) {
    auto* d = new Dataset(t ? t : modules_->dm->Transaction, QString::fromLatin1(name), this);
    d->setSql(sql);
    d->onPostError = &mensagemEAbandona;
    return d;
}

void TDmconf::criarEmpresa() {
    QEmpresa = novo("QEmpresa", QStringLiteral("select * from EMPRESA"));
    // Names the table and key column this dataset writes to, then the generator used for that key.
    // The same pair is repeated for each editable dataset below.
    QEmpresa->setUpdateTable(QStringLiteral("EMPRESA"), QStringLiteral("CODEMPRESA"));
    QEmpresa->setGenerator(QStringLiteral("CODEMPRESA"), QStringLiteral("GEN_EMPRESA"));
    QEmpresa->field(QStringLiteral("CODEMPRESA"))->required = true;
    QEmpresa->field(QStringLiteral("CODCIDADE"))->required = true;
    QEmpresa->field(QStringLiteral("CNPJ"))->editMask = QStringLiteral("99.999.999/9999-99;0;_");
    QEmpresa->field(QStringLiteral("FONE"))->editMask = QStringLiteral("(99)c999-9999;1;_");
    QEmpresa->field(QStringLiteral("CEP"))->editMask = QStringLiteral("99.999-999;0;_");

    // Detail of QEmpresa: setMaster fills :CODEMPRESA from the company row QEmpresa stands on, so
    // the branch list follows that row.
    QFiliais = novo("QFiliais", QStringLiteral("select * from FILIAIS WHERE CODEMPRESA=:CODEMPRESA ORDER BY NOME"));
    QFiliais->setUpdateTable(QStringLiteral("FILIAIS"), QStringLiteral("CODFILIAL"));
    QFiliais->setGenerator(QStringLiteral("CODFILIAL"), QStringLiteral("GEN_FILIAIS"));
    QFiliais->setMaster(QEmpresa, {QStringLiteral("CODEMPRESA")});
    QFiliais->field(QStringLiteral("CODFILIAL"))->required = true;
    QFiliais->field(QStringLiteral("NOME"))->required = true;
    QFiliais->field(QStringLiteral("VARIACAODEPRECO"))->displayFormat = QStringLiteral("###,##0.00");
}

void TDmconf::criarUsuarios() {
    // Rows with any LIXEIRA value other than null or 'N' are left out, so a user moved to the
    // trash disappears from this list.
    QUsuarios = novo("QUsuarios",
                     QStringLiteral("select * from USUARIOS WHERE (LIXEIRA IS NULL OR LIXEIRA='N') ORDER BY LOGIN"));
    QUsuarios->setUpdateTable(QStringLiteral("USUARIOS"), QStringLiteral("CODUSUARIO"));
    QUsuarios->setGenerator(QStringLiteral("CODUSUARIO"), QStringLiteral("GEN_USUARIOS"));
    QUsuarios->afterInsert = statusAtivo;
    // CODUSUARIO, LOGIN and SENHA must be filled before a user row posts.
    for (const char* f : {"CODUSUARIO", "LOGIN", "SENHA"})
        QUsuarios->field(QString::fromLatin1(f))->required = true;

    // Table names are on TsTabelasAcoes, as the header describes, while the rights that point at
    // them stay on the main transaction.
    QTabelas = novo("QTabelas", QStringLiteral("select * from TABELAS ORDER BY DESCRICAO"), TsTabelasAcoes);
    QTabelas->setUpdateTable(QStringLiteral("TABELAS"), QStringLiteral("CODTABELA"));
    QTabelas->setGenerator(QStringLiteral("CODTABELA"), QStringLiteral("GEN_TABELAS"));
    QTabelas->field(QStringLiteral("CODTABELA"))->required = true;
    QTabelas->field(QStringLiteral("DESCRICAO"))->displayLabel = QStringLiteral("Tabela");

    QAcoes = novo("QAcoes", QStringLiteral("select * from TIPOACAO ORDER BY DESCRICAO"), TsTabelasAcoes);
    QAcoes->setUpdateTable(QStringLiteral("TIPOACAO"), QStringLiteral("CODTIPOACAO"));
    QAcoes->setGenerator(QStringLiteral("CODTIPOACAO"), QStringLiteral("GEN_TIPOACAO"));
    QAcoes->field(QStringLiteral("CODTIPOACAO"))->required = true;

    // Rights of the user QUsuarios stands on, bound by CODUSUARIO through setMaster below.
    QTabelasFunc =
        novo("QTabelasFunc", QStringLiteral("select * from TABELASFUNCIONARIOS WHERE CODUSUARIO=:CODUSUARIO"));
    QTabelasFunc->setUpdateTable(QStringLiteral("TABELASFUNCIONARIOS"), QStringLiteral("CODTABELAFUNC"));
    QTabelasFunc->setGenerator(QStringLiteral("CODTABELAFUNC"), QStringLiteral("GEN_TABELASFUNCIONARIOS"));
    QTabelasFunc->setMaster(QUsuarios, {QStringLiteral("CODUSUARIO")});
    QTabelasFunc->field(QStringLiteral("CODTABELAFUNC"))->required = true;
    // LKTABELA is not stored. It shows the DESCRICAO of the QTabelas row whose CODTABELA equals
    // this row's CODTABELA.
    QTabelasFunc
        ->addLookupField(QStringLiteral("LKTABELA"), FieldType::String, QStringLiteral("CODTABELA"), QTabelas,
                         QStringLiteral("CODTABELA"), QStringLiteral("DESCRICAO"))
        ->displayLabel = QStringLiteral("Tabela");
    // A new table right starts as allowed ('S').
    QTabelasFunc->afterInsert = [](Dataset& d) { d.field(QStringLiteral("PERMITIDO"))->setValue(QStringLiteral("S")); };
    // MARCA is a calculated field two characters wide. marcarPermitido fills it from PERMITIDO on
    // each calculation.
    QTabelasFunc->addCalculatedField(QStringLiteral("MARCA"), FieldType::String, 2);
    QTabelasFunc->onCalcFields = &marcarPermitido;

    // Action rights of the table right QTabelasFunc stands on, so they follow that right and,
    // through it, the current user.
    QAcaoTabela = novo("QAcaoTabela", QStringLiteral("select * from ACOESTABELAS WHERE CODTABELAFUNC=:CODTABELAFUNC"));
    QAcaoTabela->setUpdateTable(QStringLiteral("ACOESTABELAS"), QStringLiteral("CODACAOTABELA"));
    QAcaoTabela->setGenerator(QStringLiteral("CODACAOTABELA"), QStringLiteral("GEN_ACOESTABELAS"));
    QAcaoTabela->setMaster(QTabelasFunc, {QStringLiteral("CODTABELAFUNC")});
    QAcaoTabela->field(QStringLiteral("CODACAOTABELA"))->required = true;
    QAcaoTabela->field(QStringLiteral("PERMITIDO"))->displayLabel = QStringLiteral("Permitido");
    QAcaoTabela
        ->addLookupField(QStringLiteral("LKACAO"), FieldType::String, QStringLiteral("CODTIPOACAO"), QAcoes,
                         QStringLiteral("CODTIPOACAO"), QStringLiteral("DESCRICAO"))
        ->displayLabel = QStringLiteral("Ação");
    // A new action right also starts as allowed; MARCA below is derived the same way as for table
    // rights.
    QAcaoTabela->afterInsert = [](Dataset& d) { d.field(QStringLiteral("PERMITIDO"))->setValue(QStringLiteral("S")); };
    QAcaoTabela->addCalculatedField(QStringLiteral("MARCA"), FieldType::String, 2);
    QAcaoTabela->onCalcFields = &marcarPermitido;
}

void TDmconf::criarConfiguracoes() {
    // The configuration row: casas and the Formato* methods read the row it stands on.
    QConf = novo("QConf", QStringLiteral("select * from CONFIGURACOES"));
    QConf->setUpdateTable(QStringLiteral("CONFIGURACOES"), QStringLiteral("CODCONFIGURACOES"));
    QConf->setGenerator(QStringLiteral("CODCONFIGURACOES"), QStringLiteral("GEN_CONFIGURACOES"));
    // Configuration save errors go to the error box, not the plain message.
    QConf->onPostError = &caixaEAbandona;
    // Insert and edit both run completarConf, so a stored row with null flags gets its defaults as
    // soon as it is edited, not only when it is first created.
    QConf->afterInsert = [this](Dataset& d) { completarConf(d); };
    QConf->afterEdit = [this](Dataset& d) { completarConf(d); };

    QConfPlano = novo("QConfPlano", QStringLiteral("select * from CONFPLANOSDECONTAS"));

    QMensagemsRecados = novo("QMensagemsRecados",
                             QStringLiteral("select * from MENSAGENSRECADOS WHERE CODCONFIGURACOES=:CODCONFIGURACOES"));
    // Keyed by CODCONFIGURACOES itself, with no generator, so each row is written under its
    // configuration's code.
    QMensagemsRecados->setUpdateTable(QStringLiteral("MENSAGENSRECADOS"), QStringLiteral("CODCONFIGURACOES"));
    QMensagemsRecados->setMaster(QConf, {QStringLiteral("CODCONFIGURACOES")});
    QMensagemsRecados->field(QStringLiteral("CODCONFIGURACOES"))->required = true;
    // The message-and-abort handler installed by novo is removed for this dataset.
    QMensagemsRecados->onPostError = nullptr;
}

void TDmconf::criarLog() {
    // Lists every active user not in the trash. The logged user is whichever row the dataset
    // stands on, and temUsuarioLogado and codUsuarioLogado read that row. The active-employee
    // condition is inside the LEFT JOIN's ON, so users with no employee or an inactive one still
    // appear.
    QUsuarioLogado =
        novo("QUsuarioLogado",
             QStringLiteral("SELECT U.CODFUNCIONARIO, U.CODUSUARIO, U.LOGIN, U.SENHA FROM USUARIOS U LEFT JOIN "
                            "FUNCIONARIOS F ON (U.CODFUNCIONARIO = F.CODFUNCIONARIO AND F.STATUS='A') WHERE "
                            "(U.LIXEIRA='N' OR U.LIXEIRA IS NULL) AND U.STATUS ='A' ORDER BY U.LOGIN"));

    // Only ever appended to: selecting no row keeps a log entry from reading the whole, ever-growing table.
    QLog = novo("QLog", QStringLiteral("select * from LOG WHERE CODLOG IS NULL"), TsLog);
    QLog->setUpdateTable(QStringLiteral("LOG"), QStringLiteral("CODLOG"));
    // CODLOG comes from GEN_LOG. CODLOG, CODUSUARIO and DATA are required, and afterInsert fills
    // the last two.
    QLog->setGenerator(QStringLiteral("CODLOG"), QStringLiteral("GEN_LOG"));
    for (const char* f : {"CODLOG", "CODUSUARIO", "DATA"})
        QLog->field(QString::fromLatin1(f))->required = true;
    // Stamps each new log row with the logged user and the current date and time. GravarLog
    // appends only when someone is logged, so CODUSUARIO is not 0 there.
    QLog->afterInsert = [this](Dataset& d) {
        d.field(QStringLiteral("CODUSUARIO"))->setValue(codUsuarioLogado());
        d.field(QStringLiteral("DATA"))->setValue(QDate::currentDate());
        d.field(QStringLiteral("HORA"))->setValue(QTime::currentTime());
    };

    // Opened by criar with no update table or generator set.
    QLogado = novo("QLogado", QStringLiteral("select * from USUARIOSLOGADOS"));
}

// Closes each listed dataset before the child objects are deleted with this one.
TDmconf::~TDmconf() {
    for (Dataset* d : {QEmpresa, QFiliais, QUsuarios, QTabelasFunc, QAcaoTabela, QTabelas, QAcoes, QConf,
                       QMensagemsRecados, QLogado, QConfPlano})
        d->close();
}

void TDmconf::criar() {
    // Opens one dataset. When passo is set it also moves the progress one step and repaints.
    // Counting the calls below, criar moves the progress 11 times: 4 through abrir, 1 by hand, 2
    // more through abrir, 3 after QConf, and 1 at the end.
    const auto abrir = [this](Dataset* d, bool passo) {
        d->open();
        if (passo) {
            modules_->passo();
            modules_->repintar();
        }
    };
    modules_->texto(QStringLiteral("Buscando informações sobre a Empresa"));
    // Each master opens before its details: company before branches, users before rights, rights
    // before actions.
    abrir(QEmpresa, true);
    modules_->texto(QStringLiteral("Abrindo Filiais"));
    abrir(QFiliais, true);
    modules_->texto(QStringLiteral("Abrindo Usuários.."));
    abrir(QUsuarios, true);
    modules_->texto(QStringLiteral("Abrindo Tabelas de Func..."));
    abrir(QTabelasFunc, true);
    modules_->texto(QStringLiteral("Abrindo Ações....."));
    // This open takes no step of its own; the step, repaint and label that follow stand for it.
    abrir(QAcaoTabela, false);
    modules_->passo();
    modules_->texto(QStringLiteral("Abrindo Tabelas......"));
    modules_->repintar();
    modules_->texto(QStringLiteral("Abrindo Tabelas......"));
    abrir(QTabelas, true);
    modules_->texto(QStringLiteral("Abrindo Açoes......."));
    abrir(QAcoes, true);
    modules_->texto(QStringLiteral("Abrindo Conf........"));
    // QConf and QConfPlano take no step; the step after QMensagemsRecados covers the configuration
    // group.
    abrir(QConf, false);
    abrir(QConfPlano, false);
    abrir(QMensagemsRecados, true);
    abrir(QLogado, true);
    // Opened last. Until it is open temUsuarioLogado is false, GravarLog writes nothing and
    // codUsuarioLogado returns 0.
    abrir(QUsuarioLogado, true);
    modules_->passo();
    modules_->repintar();
}

// Reads the row QUsuarioLogado stands on, so moving that dataset changes the user this returns.
int TDmconf::codUsuarioLogado() const {
    return temUsuarioLogado() ? QUsuarioLogado->field(QStringLiteral("CODUSUARIO"))->asInteger() : 0;
}

// QLog's query matches no row, so opening it reads nothing. The append runs afterInsert (user,
// date, time), the description is set, and the row is posted. TsLog is then committed with
// retaining so the same transaction serves the next entry, and QLog is closed after every entry.
void TDmconf::GravarLog(const QString& descricao) {
    if (!temUsuarioLogado())
        return;
    if (!QLog->active())
        QLog->open();
    QLog->append();
    // The column holds 100 characters; a longer description is cut, as the field always did.
    QLog->field(QStringLiteral("DESCRICAO"))->setValue(descricao.left(100));
    QLog->post();
    TsLog->commitRetaining();
    QLog->close();
}

// Fills only null columns, so values already set survive an edit. The six flags become 'N',
// COLUNAS40COL becomes 40 and CODPROD40COL becomes 'C'.
void TDmconf::completarConf(Dataset& d) {
    for (const char* c : {"ECF", "VALIDARCPF", "VALIDARCNPJ", "ATUCOMPRAAUTO", "VRATUESTOQUEAUTO", "BLOQCLIPORLIMITE"})
        if (d.field(QString::fromLatin1(c))->isNull())
            d.field(QString::fromLatin1(c))->setValue(QStringLiteral("N"));
    if (d.field(QStringLiteral("COLUNAS40COL"))->isNull())
        d.field(QStringLiteral("COLUNAS40COL"))->setValue(40);
    if (d.field(QStringLiteral("CODPROD40COL"))->isNull())
        d.field(QStringLiteral("CODPROD40COL"))->setValue(QStringLiteral("C"));
}

// Returns -1 when the configuration is closed, has no row, or the column is null. -1 is outside
// every range the format functions accept, so each Formato* method then returns an empty string.
int TDmconf::casas(const char* coluna) const {
    if (!QConf->active() || QConf->isEmpty())
        return -1;
    const db::Field* f = QConf->field(QString::fromLatin1(coluna));
    return f->isNull() ? -1 : f->asInteger();
}

// 0 places gives "#,0". From 1 to 6 the decimals are optional '#', e.g. 3 gives "###,##0.###". Any
// other count gives an empty string.
QString TDmconf::formatoQuantidade(int n) {
    if (n == 0)
        return QStringLiteral("#,0");
    if (n >= 1 && n <= 6)
        return QStringLiteral("###,##0.") + QString(n, QLatin1Char('#'));
    return {};
}

// 2 to 6 places, always shown, e.g. 2 gives "###,##0.00". 0, 1, negatives and values above 6 give
// an empty string.
QString TDmconf::formatoPreco(int n) {
    return n >= 2 && n <= 6 ? QStringLiteral("###,##0.") + QString(n, QLatin1Char('0')) : QString();
}

// Positive and negative sections with the same digits, e.g. 3 gives "0.000;-0.000". Outside 2 to 6
// the result is empty.
QString TDmconf::formatoSinal(int n) {
    if (n < 2 || n > 6)
        return {};
    const QString f = QStringLiteral("0.") + QString(n, QLatin1Char('0'));
    return f + QStringLiteral(";-") + f;
}

// CASASDECIMAISVENDA feeds both the sale price format and the signed sale format, so one setting
// changes both.
QString TDmconf::FormatoQuantidade() const { return formatoQuantidade(casas("CASASDECIMAISQTD")); }
QString TDmconf::FormatoPrecoVenda() const { return formatoPreco(casas("CASASDECIMAISVENDA")); }
QString TDmconf::FormatoPrecoCompra() const { return formatoPreco(casas("CASASDECIMAISCOMPRA")); }
QString TDmconf::FormatoVendaSinal() const { return formatoSinal(casas("CASASDECIMAISVENDA")); }

// A plain statement on the main transaction, outside QAcaoTabela, so it is undone with everything
// else if that transaction rolls back.
void TDmconf::ExcluirAcoesDe(int codTabelaFunc) {
    db::executeSql(modules_->dm->Transaction, QStringLiteral("DELETE FROM ACOESTABELAS WHERE CODTABELAFUNC = ?"),
                   {codTabelaFunc});
}

// First empties the current user's rights: for each right, its action rows are deleted by
// statement and then the right itself. Then, for every table in description order, it appends one
// right, which afterInsert marks 'S', and posts it. While that right is QTabelasFunc's current
// row, it appends one action row per CODTIPOACAO that CONFIGUSUARIO lists for the table.
void TDmconf::AcessoGeral(const std::function<void(const PassoAcesso&)>& aCada) {
    db::Dataset* tf = QTabelasFunc;
    db::Dataset* at = QAcaoTabela;
    tf->first();
    // Tested on isEmpty, not eof, so the loop ends only when the user has no right left.
    while (!tf->isEmpty()) {
        ExcluirAcoesDe(tf->field(QStringLiteral("CODTABELAFUNC"))->asInteger());
        tf->deleteRecord();
    }
    db::Transaction* tr = modules_->dm->Transaction;
    const auto tabelas =
        db::selectSql(tr, QStringLiteral("select CODTABELA, DESCRICAO from TABELAS order by descricao"));
    PassoAcesso passo;
    // tabela counts 1 up to tabelas, while acao restarts at 0 for each table. For example, with
    // three tables where the second has two actions, the listener hears tabela 2 with acao 1 and
    // then acao 2, of acoes 2.
    passo.tabelas = int(tabelas.size());
    for (const auto& tabela : tabelas) {
        const int codTabela = tabela[0].toInt();
        ++passo.tabela;
        passo.nomeTabela = tabela[1].toString();
        tf->append();
        tf->field(QStringLiteral("CODTABELA"))->setValue(codTabela);
        tf->post();
        const auto acoes = db::selectSql(
            tr, QStringLiteral("select CODTIPOACAO from CONFIGUSUARIO WHERE CODTABELA=:CODTABELA"), {codTabela});
        passo.acao = 0;
        passo.acoes = int(acoes.size());
        for (const auto& acao : acoes) {
            const int codAcao = acao[0].toInt();
            at->append();
            at->field(QStringLiteral("CODTIPOACAO"))->setValue(codAcao);
            at->post();
            ++passo.acao;
            // Finding the name moves QAcoes to the action's row. A code missing from QAcoes
            // reports an empty name.
            passo.nomeAcao = QAcoes->locate(QStringLiteral("CODTIPOACAO"), codAcao)
                                 ? QAcoes->field(QStringLiteral("DESCRICAO"))->asString()
                                 : QString();
            if (aCada)
                aCada(passo);
        }
        // A table with no listed actions is still reported once, with acao and acoes both 0, so
        // the listener hears every table.
        if (aCada && acoes.empty())
            aCada(passo);
    }
    // Leaves the rights list on its first row.
    tf->first();
}
