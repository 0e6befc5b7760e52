/*
 * Builds and evolves the program's database from SQL scripts compiled into the Qt resources under
 * :/schema/. createDatabase creates the file, runs the base scripts and then upgrade. upgrade
 * applies each numbered step from atualizacoes/ whose number VERSAOESQUEMA has not recorded, then
 * grants the new objects to the installation's users. A failure during creation drops the
 * half-made database. databaseVersion and currentVersion compare a database with this build, and
 * the command-line entry shares credenciaisCriacao and textoDoErro with privilegios.
 */
#include "data/schema.h"

#include "common/configuracaolocal.h"
#include "common/utilitarios.h"
#include "data/privilegios.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/fbclient.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>

namespace schema {

namespace {

QString readScript(const QString& name) {
    // A missing resource raises a Script DbError; the content is read as UTF-8.
    QFile f(QStringLiteral(":/schema/") + name);
    if (!f.open(QIODevice::ReadOnly))
        db::DbError::raise(db::ErrorKind::Script, QStringLiteral("Script %1 não encontrado no programa.").arg(name));
    return QString::fromUtf8(f.readAll());
}

// Upgrade steps are "atualizacoes/NNN_assunto.sql"; NNN is the version the step brings the database to.
QList<QPair<int, QString>> upgradeSteps() {
    QList<QPair<int, QString>> steps;
    // Files without a leading number and an underscore are ignored.
    static const QRegularExpression re(QStringLiteral("^(\\d+)_.*\\.sql$"));
    const QStringList files = QDir(QStringLiteral(":/schema/atualizacoes")).entryList(QDir::Files, QDir::Name);
    for (const QString& f : files) {
        const auto m = re.match(f);
        if (m.hasMatch())
            steps.append({m.captured(1).toInt(), QStringLiteral("atualizacoes/") + f});
    }
    // Name order would put 10_x.sql before 9_x.sql; sorting the pairs by number puts 9 first.
    std::sort(steps.begin(), steps.end());
    return steps;
}

// Drops a half-made database through the engine that made it: a file on a server cannot be deleted from here.
void descartar(const QString& path, const QString& user, const QString& password) {
    using namespace Firebird;
    db::fb::Status st;
    // The DPB carries only the user and password, enough for a plain attach.
    db::fb::Ref<IXpbBuilder> dpb(db::fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
    dpb->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_password, password.toUtf8().constData());
    db::fb::Ref<IProvider> prov(db::fb::master()->getDispatcher());
    // The dispatcher reaches a local file or host:path alike, so dropDatabase removes the database
    // on whichever machine holds it.
    IAttachment* att =
        prov->attachDatabase(&st, path.toUtf8().constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    if (!st.failed() && att) {
        att->dropDatabase(&st);
        if (st.failed())
            att->release();
    }
    // A local file still present after the drop attempt is removed directly.
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

bool temTabelaDeVersao(db::Database* database) {
    db::Transaction tr(database, QStringLiteral("versao"));
    // Checks the catalog first, so a database made by other means reports version 0 instead of
    // failing on a missing table.
    return !db::executeSql(&tr, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'VERSAOESQUEMA'"))
                .empty();
}

} // namespace

int currentVersion() {
    const auto steps = upgradeSteps();
    // The highest step number, at least 1: with steps 2, 3 and 7 the build is at version 7; with
    // no steps it is at 1.
    return steps.isEmpty() ? 1 : std::max(1, steps.last().first);
}

int databaseVersion(db::Database* database) {
    if (!temTabelaDeVersao(database))
        return 0;
    db::Transaction tr(database, QStringLiteral("versao"));
    const auto row = db::executeSql(&tr, QStringLiteral("SELECT MAX(VERSAO) FROM VERSAOESQUEMA"));
    // MAX over an empty table returns one NULL row, which reads as 0.
    return row.empty() || row[0].isNull() ? 0 : row[0].toInt();
}

void refreshStatistics(db::Database* database) {
    db::Transaction tr(database, QStringLiteral("estatisticas"));
    // Every index's statistics are recomputed in one transaction and committed together.
    const auto indices = db::selectSql(
        &tr, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    for (const auto& i : indices)
        db::executeSql(&tr, QStringLiteral("SET STATISTICS INDEX \"%1\"").arg(i.at(0).toString()));
    tr.commit();
}

int upgrade(db::Database* database) {
    // Version 0 means no version table, so no step ever runs on a database this program did not
    // make.
    if (databaseVersion(database) == 0)
        return 0;
    // Each step is recorded by its number: a step that reaches a branch after a higher one was applied still
    // runs (the steps are written to run on any version before theirs).
    QSet<int> applied;
    {
        db::Transaction tr(database, QStringLiteral("versao"));
        for (const auto& row : db::selectSql(&tr, QStringLiteral("SELECT VERSAO FROM VERSAOESQUEMA")))
            applied.insert(row.at(0).toInt());
        tr.commit();
    }
    bool novos = false;
    // Steps run in number order; each script runs first and its number is inserted in a separate
    // transaction afterwards, so a script that fails leaves its step unrecorded and the next
    // upgrade tries it again.
    for (const auto& [target, file] : upgradeSteps()) {
        if (applied.contains(target))
            continue;
        novos = true;
        db::runScript(database, readScript(file), file);
        db::Transaction tr(database, QStringLiteral("versao"));
        db::executeSql(&tr, QStringLiteral("INSERT INTO VERSAOESQUEMA (VERSAO, DATA) VALUES (?, CURRENT_TIMESTAMP)"),
                       {target});
        tr.commit();
    }
    // The installation's own users get the new objects as well.
    if (novos)
        for (const QString& u : privilegios::usuariosComPrivilegios(database))
            privilegios::conceder(database, u);
    // Read again, so the result is what the table now records.
    return databaseVersion(database);
}

void createDatabase(const QString& path, bool withSample, const QString& user, const QString& password) {
    // Creates an empty database first; the scripts below fill it through a new connection.
    db::Database::create(path, user, password);
    db::Database database;
    database.databaseName = path;
    database.params = QStringList{QStringLiteral("user_name=") + user, QStringLiteral("password=") + password};
    try {
        for (const char* name : {"tabelas.sql", "objetos.sql", "seed.sql"})
            db::runScript(&database, readScript(QString::fromLatin1(name)), QString::fromLatin1(name));
        if (withSample)
            db::runScript(&database, readScript(QStringLiteral("exemplo.sql")), QStringLiteral("exemplo.sql"));
        // upgrade then applies any numbered step the base scripts left unrecorded.
        upgrade(&database);
    } catch (...) {
        // Half a schema is worse than none: the next start would take it for a real database.
        database.close();
        descartar(path, user, password);
        // The original exception goes on to the caller once the database is gone.
        throw;
    }
    database.close();
}

Credenciais credenciaisCriacao() {
    const auto env = QProcessEnvironment::systemEnvironment();
    // Starts from SYSDBA with the decoded password of the settings file; a non-empty ISC_USER or
    // ISC_PASSWORD each replace their part on their own, and an empty password falls back to the
    // server's default.
    Credenciais c{QStringLiteral("SYSDBA"),
                  Decodificar(LerIni(QStringLiteral("DADOS"), QStringLiteral("SENHA")), ChaveConfiguracao)};
    if (!env.value(QStringLiteral("ISC_USER")).isEmpty())
        c.usuario = env.value(QStringLiteral("ISC_USER"));
    if (!env.value(QStringLiteral("ISC_PASSWORD")).isEmpty())
        c.senha = env.value(QStringLiteral("ISC_PASSWORD"));
    if (c.senha.isEmpty())
        c.senha = QStringLiteral("masterkey");
    return c;
}

QString textoDoErro(const std::exception& e) {
    QString texto = QString::fromUtf8(e.what());
    // Exceptions that are not a DbError give their what() text alone.
    const auto* erro = dynamic_cast<const db::DbError*>(&e);
    if (!erro)
        return texto;
    const QString servidor = erro->serverText().trimmed();
    // The server's text is added only when the message does not already contain it, so it is never
    // shown twice.
    if (!servidor.isEmpty() && !texto.contains(servidor))
        texto += QLatin1Char('\n') + servidor;
    if (db::DbError::classify(erro->codes()) == db::ErrorKind::LoginFailed)
        texto += QStringLiteral("\nConfira o usuário e a senha do servidor: as variáveis ISC_USER e ISC_PASSWORD ou "
                                "a senha gravada no TALIMAR.Ini.");
    return texto;
}

ResultadoCriacao criarPelaLinhaDeComando(const QStringList& argumentos) {
    const int at = int(argumentos.indexOf(QStringLiteral("--criar-banco")));
    // A path that starts with -- counts as missing: "--criar-banco --exemplo" gives the usage text
    // and exit code 2.
    if (at < 0 || at + 1 >= argumentos.size() || argumentos[at + 1].startsWith(QLatin1String("--")))
        return {2, QStringLiteral("Uso: contas-pagar --criar-banco <arquivo ou servidor:caminho> [--exemplo]\n"
                                  "No servidor a senha vem de ISC_PASSWORD (e o usuário de ISC_USER) ou da senha "
                                  "gravada no TALIMAR.Ini.")};
    const QString caminho = argumentos[at + 1];
    const Credenciais c = credenciaisCriacao();
    try {
        // --exemplo anywhere in the arguments asks for sample data; the exit codes are 0 on
        // success, 1 on failure and 2 on bad usage.
        createDatabase(caminho, argumentos.contains(QStringLiteral("--exemplo")), c.usuario, c.senha);
    } catch (const std::exception& e) {
        return {1, textoDoErro(e)};
    }
    return {0, QStringLiteral("Banco de dados criado: ") + caminho};
}

} // namespace schema
