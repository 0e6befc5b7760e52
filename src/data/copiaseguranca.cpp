/*
 * Drives database backups and restores through the engine's service interface, checks them against
 * a snapshot summary, and keeps each workstation's settings for the automatic daily backup.
 * fazerCopia and restaurar both build a Medidor from the row counts that resumir gathers. They
 * hand the service a line callback from seguir, which turns each engine line into a Progresso and
 * lets the caller cancel. Failures surface as Falha with text from explicarFalha, and cancellation
 * as Cancelada. fazerAutomatica chains lerConfiguracao, fazerCopia, gravarConfiguracao and
 * apagarAntigas, and backupPelaLinhaDeComando wraps fazerCopia for the command line.
 */
#include "data/copiaseguranca.h"

#include "common/conexao.h"
#include "common/configuracaolocal.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/fbclient.h"
#include "platform/db/servico.h"
#include "platform/db/statement.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>

#include <cmath>

using namespace Qt::StringLiterals;

namespace copia {

namespace {

// Settings-file section shared by lerConfiguracao and gravarConfiguracao; every key they read or
// write sits under it.
const QString kSecao = QStringLiteral("COPIASEGURANCA");
// Backup folder used when the database lives on a server; it is a path on that server machine, not
// on this workstation.
const QString kPastaDoServidor = QStringLiteral("/var/lib/firebird/3.0/backup");

// Opens a connection with the user and password in a; errors from open() propagate to the caller,
// which bancoExiste and descartarBanco rely on.
std::unique_ptr<db::Database> conectar(const Acesso& a, const QString& banco) {
    auto d = std::make_unique<db::Database>();
    d->databaseName = banco;
    d->params = {QStringLiteral("user_name=") + a.usuario, QStringLiteral("password=") + a.senha};
    d->open();
    return d;
}

// Folder and name of a path in the conventions of the machine that holds it (a server may be Windows).
QPair<QString, QString> pastaENome(const QString& caminho) {
    // Takes whichever separator comes last, so both Windows and Unix paths split: "/srv/db/a.fdb"
    // gives {"/srv/db", "a.fdb"}. With no separator, the folder is empty and the whole text is the
    // name.
    const qsizetype barra = std::max(caminho.lastIndexOf(QLatin1Char('/')), caminho.lastIndexOf(QLatin1Char('\\')));
    if (barra < 0)
        return {QString(), caminho};
    return {caminho.left(barra), caminho.mid(barra + 1)};
}

// Picks a backslash only when the path has backslashes and no forward slash, so "D:\\copias" gives
// '\\'; a mixed or plain path gets '/'.
QChar separador(const QString& caminho) {
    return caminho.contains(QLatin1Char('\\')) && !caminho.contains(QLatin1Char('/')) ? QLatin1Char('\\')
                                                                                      : QLatin1Char('/');
}

// Avoids a doubled separator when the folder already ends in one; otherwise it uses the folder's
// own style through separador.
QString juntar(const QString& pasta, const QString& nome) {
    if (pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QLatin1Char('\\')))
        return pasta + nome;
    return pasta + separador(pasta) + nome;
}

// Strips the host and folder, then the last extension, so "srv:/dados/contas.fdb" gives "contas".
// A leading dot (ponto 0) is kept, and an empty result becomes "banco", so generated names never
// start with an underscore.
QString baseDoBanco(const QString& banco) {
    QString nome = pastaENome(db::separarServidor(banco).caminho).second;
    const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
    if (ponto > 0)
        nome = nome.left(ponto);
    return nome.isEmpty() ? QStringLiteral("banco") : nome;
}

// A non-empty host from separarServidor means the path is on another machine, so callers skip
// local file checks and removals for it.
bool noServidor(const QString& banco) { return !db::separarServidor(banco).host.isEmpty(); }

// Rows of every table, to weigh the engine's "N records written" into a percentage.
QHash<QString, qint64> contagens(const Acesso& a) {
    // Row counts keyed by table name. They come from a full resumir, so the column sums are
    // computed too and then discarded. Exceptions propagate, and each caller decides whether they
    // are fatal.
    QHash<QString, qint64> c;
    for (const Tabela& t : resumir(a).tabelas)
        c.insert(t.nome, t.linhas);
    return c;
}

// Follows the engine's lines: "writing data for table X" / "restoring data for table X", then
// "N records written" / "N records restored" every so many rows.
class Medidor {
public:
    // total is the sum of all table rows; zero leaves percentual at -1, meaning unknown.
    explicit Medidor(qint64 total) : total_(total) {}
    Progresso ler(const QString& linha) {
        static const QRegularExpression tabela(QStringLiteral("(writing|restoring) data for table (\\S+)"));
        static const QRegularExpression registros(QStringLiteral("(\\d+) records (written|restored)"));
        // A new table starts: the rows counted for the previous table move into base_, so the
        // running figure keeps growing across tables.
        if (tabela.match(linha).hasMatch()) {
            base_ += atual_;
            atual_ = 0;
        } else if (const auto m = registros.match(linha); m.hasMatch()) {
            // The engine reports a cumulative count for the current table, so the value replaces
            // atual_ instead of being added to it.
            atual_ = m.captured(1).toLongLong();
        }
        Progresso p;
        // Drops the "gbak:" prefix so only the message is shown.
        p.texto = QString(linha).remove(QRegularExpression(QStringLiteral("^gbak:\\s*")));
        if (total_ > 0)
            p.percentual = int(std::min<qint64>(99, (base_ + atual_) * 100 / total_));
        return p;
    }

private:
    qint64 total_;
    qint64 base_ = 0;
    qint64 atual_ = 0;
};

// Builds the service's line callback. It captures progresso and medidor by reference, so both must
// outlive the service call, as they do in fazerCopia and restaurar.
db::LinhaServico seguir(const AoProgresso& progresso, Medidor& medidor, QString* ultima) {
    return [&progresso, &medidor, ultima](const QString& linha) {
        // Keeps the last non-empty line so fazerCopia can read the final byte count from it.
        if (!linha.isEmpty() && ultima)
            *ultima = linha;
        // Without a callback, every line returns true and the service runs to the end.
        if (!progresso)
            return true;
        if (linha.isEmpty())
            return progresso(Progresso{-2, QString()}); // only a chance to cancel
        return progresso(medidor.ler(linha));
    };
}

// Prefers the server's own text from a DbError, since explicarFalha matches keywords in it. It
// falls back to the DbError message, or to what() for other exceptions.
QString textoDe(const std::exception& e) {
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->serverText().isEmpty() ? d->message() : d->serverText();
    return QString::fromUtf8(e.what());
}

// Is there a database under this name? Asked of the engine that would hold it, so it works on a server too.
bool bancoExiste(const Acesso& a, const QString& banco) {
    // A local path is checked on disk directly.
    if (!noServidor(banco))
        return QFileInfo::exists(banco);
    try {
        // A successful connection means the database exists; the temporary connection is released
        // at once.
        conectar(a, banco);
        return true;
    } catch (const db::DbError& e) {
        // Only an unavailable-database error counts as absent. Any other error, such as a refused
        // login, counts as existing, so restaurar will not write over it.
        return e.kind() != db::ErrorKind::DatabaseUnavailable;
    }
}

// Removes a partly restored database. It first asks the engine to drop it; if that fails or
// throws, a local file is deleted directly, and nothing more is done for a server path.
void descartarBanco(const Acesso& a, const QString& banco) {
    try {
        auto d = conectar(a, banco);
        db::fb::Status st;
        d->attachment()->dropDatabase(&st);
        if (!st.failed())
            return;
    } catch (const std::exception&) {
    }
    if (!noServidor(banco) && QFileInfo::exists(banco))
        QFile::remove(banco);
}

} // namespace

// Starts from the configured connection's path and its user_name= and password= parameters, with
// the prefixes matched ignoring case. Non-empty ISC_USER and ISC_PASSWORD then override them.
Acesso acessoConfigurado() {
    const Conexao c = MontarConexao(LerConexao(), CaminhoPadraoBanco);
    Acesso a;
    a.banco = c.caminho;
    for (const QString& p : c.parametros) {
        if (p.startsWith(QLatin1String("user_name="), Qt::CaseInsensitive))
            a.usuario = p.mid(10);
        else if (p.startsWith(QLatin1String("password="), Qt::CaseInsensitive))
            a.senha = p.mid(9);
    }
    const auto env = QProcessEnvironment::systemEnvironment();
    if (!env.value(QStringLiteral("ISC_USER")).isEmpty())
        a.usuario = env.value(QStringLiteral("ISC_USER"));
    if (!env.value(QStringLiteral("ISC_PASSWORD")).isEmpty())
        a.senha = env.value(QStringLiteral("ISC_PASSWORD"));
    // An empty password from both sources falls back to the same default that Acesso starts with.
    if (a.senha.isEmpty())
        a.senha = QStringLiteral("masterkey");
    return a;
}

Configuracao lerConfiguracao() {
    Configuracao c;
    // Only "S" turns it on, in any case and with spaces trimmed; anything else, or a missing key,
    // means off.
    c.automatica = LerIni(kSecao, QStringLiteral("AUTOMATICA")).trimmed().toUpper() == QLatin1String("S");
    bool ok = false;
    // A missing, non-numeric, zero or negative MANTER keeps the default from Configuracao.
    const int n = LerIni(kSecao, QStringLiteral("MANTER")).trimmed().toInt(&ok);
    if (ok && n > 0)
        c.manter = n;
    c.pasta = LerIni(kSecao, QStringLiteral("PASTA")).trimmed();
    // An unreadable date gives an invalid QDateTime, which automaticaDevida treats as no backup
    // ever made.
    c.ultima = QDateTime::fromString(LerIni(kSecao, QStringLiteral("ULTIMA")).trimmed(), Qt::ISODate);
    return c;
}

void gravarConfiguracao(const Configuracao& c) {
    GravarIni(kSecao, QStringLiteral("AUTOMATICA"), c.automatica ? QStringLiteral("S") : QStringLiteral("N"));
    // Stored as at least 1, matching the floor that apagarAntigas applies.
    GravarIni(kSecao, QStringLiteral("MANTER"), QString::number(std::max(1, c.manter)));
    GravarIni(kSecao, QStringLiteral("PASTA"), c.pasta);
    // An invalid date is not written, so a previously stored ULTIMA stays.
    if (c.ultima.isValid())
        GravarIni(kSecao, QStringLiteral("ULTIMA"), c.ultima.toString(Qt::ISODate));
}

// A server database gets the fixed server folder. A local one gets "copias" beside the database
// file, so /dados/contas.fdb gives /dados/copias.
QString pastaPadrao(const QString& banco) {
    if (noServidor(banco))
        return kPastaDoServidor;
    return QFileInfo(banco).absoluteDir().filePath(QStringLiteral("copias"));
}

QString pastaEfetiva(const Configuracao& c, const QString& banco) {
    return c.pasta.isEmpty() ? pastaPadrao(banco) : c.pasta;
}

// Base "contas" at 07:35:09 gives "contas_yyyy-MM-dd_07h35m09s.fbk", with the date filled in.
// apagarAntigas matches exactly this shape.
QString nomeDaCopia(const QString& banco, const QDateTime& quando) {
    return baseDoBanco(banco) + QLatin1Char('_') + quando.toString(QStringLiteral("yyyy-MM-dd_HH'h'mm'm'ss's'")) +
           QStringLiteral(".fbk");
}

// Lowercases the server text and tests keyword groups in a fixed order, where the first match
// wins. The raw text is always appended. The folder in messages is the part of arquivo before its
// last separator.
QString explicarFalha(const QString& servidor, const QString& arquivo) {
    const QString t = servidor.toLower();
    const QString pasta = pastaENome(arquivo).first;
    QString porque;
    // Order matters: a message mentioning both disk space and permission is reported as a
    // disk-space problem.
    if (t.contains(QLatin1String("disk space")) || t.contains(QLatin1String("no space left")) ||
        t.contains(QLatin1String("disk full")))
        porque = u"Não há espaço livre no disco de \"%1\"."_s.arg(pasta);
    else if (t.contains(QLatin1String("already exists")))
        porque = u"Já existe um banco de dados \"%1\". A restauração nunca grava sobre um banco existente: "
                 "escolha outro nome."_s.arg(arquivo);
    else if (t.contains(QLatin1String("user name and password")) || t.contains(QLatin1String("login")))
        porque = u"O usuário ou a senha do banco de dados não foram aceitos pelo servidor."_s;
    else if (t.contains(QLatin1String("unable to complete network request")) ||
             t.contains(QLatin1String("failed to establish a connection")) ||
             t.contains(QLatin1String("connection refused")) || t.contains(QLatin1String("connection shutdown")) ||
             t.contains(QLatin1String("error reading data from the connection")))
        porque = u"O servidor do banco de dados não pôde ser alcançado (confira se ele está ligado e se a rede "
                 "chega até ele)."_s;
    else if (t.contains(QLatin1String("permission")) || t.contains(QLatin1String("no permission")) ||
             t.contains(QLatin1String("not authorized")))
        porque = u"Sem permissão para gravar em \"%1\"."_s.arg(pasta);
    else if (t.contains(QLatin1String("cannot open backup file")) || t.contains(QLatin1String("can't open")))
        porque = u"Não foi possível abrir o arquivo \"%1\": a pasta não existe ou o Firebird (o usuário "
                 "\"firebird\" do servidor) não tem permissão para gravar nela."_s.arg(arquivo);
    else if (t.contains(QLatin1String("expected backup")) || t.contains(QLatin1String("not a valid")) ||
             t.contains(QLatin1String("unexpected end of file")) || t.contains(QLatin1String("wrong type")))
        porque = u"O arquivo \"%1\" não é uma cópia de segurança válida ou está incompleto."_s.arg(arquivo);
    else if (t.contains(QLatin1String("i/o error")) || t.contains(QLatin1String("no such file")))
        porque = u"O arquivo \"%1\" não foi encontrado ou não pode ser lido."_s.arg(arquivo);
    else
        porque = u"O Firebird recusou a operação."_s;
    return porque + u"\nResposta do Firebird: "_s + servidor.trimmed();
}

// Resolves destino into a full .fbk path and, when local, creates and checks the folder. It
// refuses an existing file, counts rows for progress and runs the service backup. It then requires
// the engine's closing byte count and, locally, a file of exactly that size.
Copia fazerCopia(const Acesso& a, const QString& destino, const AoProgresso& progresso, const QDateTime& quando) {
    const bool servidor = noServidor(a.banco);
    QString arquivo = destino.trimmed();
    // An empty destino uses the default folder, which then gets a generated name.
    if (arquivo.isEmpty())
        arquivo = pastaPadrao(a.banco);
    // Anything not ending in .fbk is treated as a folder, so "/backups" becomes "/backups/"
    // followed by the nomeDaCopia name.
    if (!arquivo.endsWith(QLatin1String(".fbk"), Qt::CaseInsensitive))
        arquivo = juntar(arquivo, nomeDaCopia(a.banco, quando));
    // Taken before the local path is made absolute, so messages show the folder as it was given.
    const QString pasta = pastaENome(arquivo).first;
    if (!servidor) {
        // Only a local path is resolved against this workstation's current directory.
        arquivo = QFileInfo(arquivo).absoluteFilePath();
        // The folder made here: a missing one would only read as "cannot open".
        if (!QDir().mkpath(QFileInfo(arquivo).absolutePath()))
            throw Falha(u"Não foi possível criar a pasta \"%1\": sem permissão."_s.arg(pasta));
        // Checked after mkpath, so an existing but read-only folder is reported before the engine
        // is called.
        if (!QFileInfo(QFileInfo(arquivo).absolutePath()).isWritable())
            throw Falha(u"Sem permissão para gravar na pasta \"%1\"."_s.arg(QFileInfo(arquivo).absolutePath()));
    }
    // Made for server paths too, using this workstation's file system.
    if (QFileInfo::exists(arquivo))
        throw Falha(u"O arquivo \"%1\" já existe e não será substituído."_s.arg(arquivo));

    QHash<QString, qint64> linhas;
    try {
        // Opening the live database here checks the connection before any backup file is created.
        // Its error is reported with the first line of explicarFalha's reason and the raw server
        // text.
        linhas = contagens(a);
    } catch (const std::exception& e) {
        throw Falha(u"Não foi possível abrir o banco de dados \"%1\" para a cópia.\n"_s.arg(a.banco) +
                    explicarFalha(textoDe(e), a.banco).section(QLatin1Char('\n'), 0, 0) +
                    u"\nResposta do Firebird: "_s + textoDe(e));
    }
    // Sum of all table rows, the denominator of the percentage.
    qint64 total = 0;
    for (qint64 n : linhas)
        total += n;
    Medidor medidor(total);
    QString ultima;
    try {
        // The temporary service lives only for this call, so the references captured by seguir's
        // callback stay valid.
        db::Servico(a.banco, a.usuario, a.senha).backup(arquivo, seguir(progresso, medidor, &ultima));
    } catch (const db::ServicoCancelado&) {
        // Only a local partial file can be removed from here.
        if (!servidor)
            QFile::remove(arquivo);
        throw Cancelada();
    } catch (const std::exception& e) {
        if (!servidor)
            QFile::remove(arquivo);
        throw Falha(u"A cópia de segurança falhou.\n"_s + explicarFalha(textoDe(e), arquivo));
    }
    // The engine's last word: "closing file, committing, and finishing. N bytes written".
    static const QRegularExpression fim(QStringLiteral("(\\d+) bytes written"));
    const auto m = fim.match(ultima);
    // bytes is 0 when the last line lacks the count, and that case throws on the next line.
    Copia c{arquivo, m.hasMatch() ? m.captured(1).toLongLong() : 0};
    if (!m.hasMatch())
        throw Falha(u"A cópia de segurança não terminou como devia: \"%1\"."_s.arg(ultima));
    // Local only: the file on disk must match the engine's reported size exactly.
    if (!servidor && QFileInfo(arquivo).size() != c.bytes)
        throw Falha(u"A cópia \"%1\" tem outro tamanho que o gravado pelo Firebird."_s.arg(arquivo));
    if (progresso)
        progresso(Progresso{100, u"Cópia gravada: %1"_s.arg(arquivo)});
    return c;
}

// Reads each user table's row count and column sums inside one read-only concurrency transaction
// with nowait, which is committed at the end. Any error propagates to the caller.
Resumo resumir(const Acesso& a) {
    auto d = conectar(a, a.banco);
    // One snapshot: counts and sums of the same moment, even while other workstations write.
    db::Transaction tr(d.get(), QStringLiteral("resumo"),
                       {QStringLiteral("concurrency"), QStringLiteral("nowait"), QStringLiteral("read")});
    // Per table, the stored (non-computed) columns matched by the type and negative-scale filter,
    // in column-position order; these are the columns summed below.
    QMap<QString, QStringList> dinheiro;
    for (const auto& r : db::selectSql(
             &tr,
             QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
                            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                            "WHERE F.RDB$COMPUTED_BLR IS NULL AND (F.RDB$FIELD_TYPE = 27 OR "
                            "(F.RDB$FIELD_TYPE IN (7, 8, 16) AND F.RDB$FIELD_SCALE < 0)) "
                            "ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION")))
        dinheiro[r.at(0).toString()] << r.at(1).toString();
    Resumo resumo;
    // User tables only: system flag 0, not views, relation type 0. They are sorted by name, which
    // fixes the order of Resumo.tabelas.
    const auto tabelas = db::selectSql(
        &tr, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                            "AND RDB$VIEW_BLR IS NULL AND COALESCE(RDB$RELATION_TYPE, 0) = 0 ORDER BY 1"));
    for (const auto& r : tabelas) {
        Tabela t;
        t.nome = r.at(0).toString();
        // One query per table, for example SELECT COUNT(*), SUM("VALOR") FROM "CONTAS". Quoting
        // keeps case-sensitive and unusual names intact.
        QString sql = QStringLiteral("SELECT COUNT(*)");
        const QStringList colunas = dinheiro.value(t.nome);
        for (const QString& c : colunas)
            sql += QStringLiteral(", SUM(\"%1\")").arg(c);
        sql += QStringLiteral(" FROM \"%1\"").arg(t.nome);
        const auto v = db::executeSql(&tr, sql);
        t.linhas = v.at(0).toLongLong();
        for (int i = 0; i < colunas.size(); ++i)
            t.somas.append({colunas[i], v.at(size_t(i) + 1).isNull() ? 0.0 : v.at(size_t(i) + 1).toDouble()});
        resumo.tabelas.append(t);
    }
    tr.commit();
    return resumo;
}

// Runs the service's validation and keeps only lines containing one of the keywords, in any case;
// an empty list means nothing matched.
QStringList validar(const Acesso& a) {
    static const QRegularExpression erro(QStringLiteral("error|warning|corrupt|wrong|missing|orphan"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList erros;
    for (const QString& l : db::Servico(a.banco, a.usuario, a.senha).validar())
        if (erro.match(l).hasMatch())
            erros << l;
    return erros;
}

// Indexes obtido by name and walks esperado, removing each matched table so the leftovers are
// extra tables. The final sort makes the output independent of hash order.
QStringList diferencas(const Resumo& esperado, const Resumo& obtido) {
    QStringList d;
    QHash<QString, const Tabela*> outro;
    for (const Tabela& t : obtido.tabelas)
        outro.insert(t.nome, &t);
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    for (const Tabela& t : esperado.tabelas) {
        const Tabela* o = outro.value(t.nome);
        if (!o) {
            d << u"%1: a tabela não existe"_s.arg(t.nome);
            continue;
        }
        if (o->linhas != t.linhas)
            d << u"%1: %2 linhas em vez de %3"_s.arg(t.nome).arg(o->linhas).arg(t.linhas);
        for (const auto& [coluna, soma] : t.somas) {
            // A column missing from obtido counts as 0; if a name appears twice, the last one
            // wins.
            double outra = 0;
            for (const auto& [c, v] : o->somas)
                if (c == coluna)
                    outra = v;
            // Compared in whole cents: 10.004 and 10.001 both round to 1000 and match, while 10.00
            // and 10.01 do not.
            if (std::llround(outra * 100) != std::llround(soma * 100))
                d << u"%1.%2: soma %3 em vez de %4"_s.arg(t.nome, coluna, br.toString(outra, 'f', 2),
                                                          br.toString(soma, 'f', 2));
        }
        // Whatever remains in outro after this loop exists only in obtido.
        outro.remove(t.nome);
    }
    for (auto it = outro.cbegin(); it != outro.cend(); ++it)
        d << u"%1: tabela a mais"_s.arg(it.key());
    d.sort();
    return d;
}

// Lists only tables with rows, each with its sums in Brazilian number format. It then adds the
// table and empty-table counts, and a validation line only when validado is set.
QString textoDoResumo(const Resumo& r) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QStringList l;
    for (const Tabela& t : r.tabelas) {
        if (t.linhas == 0)
            continue;
        QString linha = u"%1: %2 linhas"_s.arg(t.nome, br.toString(t.linhas));
        for (const auto& [c, v] : t.somas)
            linha += u", %1 = %2"_s.arg(c, br.toString(v, 'f', 2));
        l << linha;
    }
    int vazias = 0;
    for (const Tabela& t : r.tabelas)
        vazias += t.linhas == 0;
    l << u"%1 tabelas, %2 delas vazias."_s.arg(r.tabelas.size()).arg(vazias);
    if (r.validado)
        l << (r.errosValidacao.isEmpty()
                  ? u"Validação do Firebird: nenhum erro."_s
                  : u"Validação do Firebird encontrou erros:\n"_s + r.errosValidacao.join(QLatin1Char('\n')));
    return l.join(QLatin1Char('\n'));
}

// Keeps the live database's folder, separator style and extension (.fdb when it has none) and adds
// "_restaurado_" and the timestamp. The host prefix is restored for a server, so
// "srv:/d/contas.fdb" gives "srv:/d/contas_restaurado_" plus the timestamp plus ".fdb".
QString nomeDoRestaurado(const QString& banco, const QDateTime& quando) {
    const db::Servidor srv = db::separarServidor(banco);
    const auto [pasta, nome] = pastaENome(srv.caminho);
    QString extensao = QStringLiteral(".fdb");
    const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
    if (ponto > 0)
        extensao = nome.mid(ponto);
    // No folder means the current directory.
    QString caminho = juntar(pasta.isEmpty() ? QStringLiteral(".") : pasta,
                             baseDoBanco(banco) + QStringLiteral("_restaurado_") +
                                 quando.toString(QStringLiteral("yyyy-MM-dd_HH'h'mm'm'ss's'")) + extensao);
    if (!srv.host.isEmpty())
        caminho = srv.host + QLatin1Char(':') + caminho;
    return caminho;
}

// Checks that the target is new and differs from the live database, then restores through a
// service opened on the live database's address. On failure the target is dropped; on success the
// new database is summarised and validated as the result.
Resumo restaurar(const Acesso& a, const QString& arquivo, const QString& novoBanco, const AoProgresso& progresso) {
    const QString destino = novoBanco.trimmed();
    if (destino.isEmpty())
        throw Falha(u"Informe o nome do novo banco de dados."_s);
    // Requires the same host, ignoring case. Local paths are then compared as absolute paths,
    // server paths as exact case-sensitive text.
    const auto mesmo = [](const QString& x, const QString& y) {
        const db::Servidor sx = db::separarServidor(x), sy = db::separarServidor(y);
        if (sx.host.compare(sy.host, Qt::CaseInsensitive) != 0)
            return false;
        return sx.host.isEmpty() ? QFileInfo(sx.caminho).absoluteFilePath() == QFileInfo(sy.caminho).absoluteFilePath()
                                 : sx.caminho == sy.caminho;
    };
    if (mesmo(destino, a.banco))
        throw Falha(u"A restauração nunca grava sobre o banco de dados em uso: escolha outro nome."_s);
    // The new database is reached with the same credentials as the live one.
    Acesso novo = a;
    novo.banco = destino;
    if (bancoExiste(novo, destino))
        throw Falha(u"Já existe um banco de dados \"%1\". A restauração nunca grava sobre um banco existente: "
                    "escolha outro nome."_s.arg(destino));
    // The backup file is checked on disk only when both databases are local; otherwise it is left
    // to the engine to find.
    if (!noServidor(a.banco) && !noServidor(destino) && !QFileInfo::exists(arquivo))
        throw Falha(u"O arquivo \"%1\" não foi encontrado."_s.arg(arquivo));
    // A zero total here makes Medidor report -1, an unknown percentage.
    qint64 total = 0;
    try {
        for (qint64 n : contagens(a))
            total += n;
    } catch (const std::exception&) {
        // The live database may be the broken one: the restore goes on without a percentage.
    }
    Medidor medidor(total);
    try {
        db::Servico(a.banco, a.usuario, a.senha).restore(arquivo, destino, seguir(progresso, medidor, nullptr));
    } catch (const std::exception& e) {
        // Removes whatever partial database the engine created before the failure is reported.
        descartarBanco(novo, destino);
        throw Falha(u"A restauração falhou; o banco em uso não foi alterado.\n"_s + explicarFalha(textoDe(e), arquivo));
    }
    // 99 marks the checking step; 100 is sent only after the check succeeds.
    if (progresso)
        progresso(Progresso{99, u"Conferindo o banco restaurado..."_s});
    Resumo r;
    try {
        r = resumir(novo);
        r.errosValidacao = validar(novo);
        r.validado = true;
    } catch (const std::exception& e) {
        throw Falha(u"O banco restaurado \"%1\" não pôde ser conferido.\n"_s.arg(destino) +
                    explicarFalha(textoDe(e), destino));
    }
    if (progresso)
        progresso(Progresso{100, u"Banco restaurado: %1"_s.arg(destino)});
    return r;
}

// Writes the new path as DATABASE under DADOS in the settings file; nothing is reopened here.
void usarBancoRestaurado(const QString& novoBanco) {
    GravarIni(QStringLiteral("DADOS"), QStringLiteral("DATABASE"), novoBanco);
}

// Due when enabled and the last backup is unknown, at least 24 hours old, or in the future, since
// a clock set back would otherwise block backups. For example, last at 08:00 and now 07:59 the
// next day gives 86340 s, so it is not due.
bool automaticaDevida(const Configuracao& c, const QDateTime& agora) {
    return c.automatica && (!c.ultima.isValid() || c.ultima.secsTo(agora) >= 24 * 3600 || c.ultima > agora);
}

// The zero-padded timestamp makes name order equal time order, so the first names are the oldest.
// At least one backup always stays. A name that fails to delete is dropped from the list and not
// retried.
QStringList apagarAntigas(const QString& pasta, const QString& banco, int manter) {
    QDir dir(pasta);
    const QString padrao =
        baseDoBanco(banco) +
        QStringLiteral("_[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]_[0-9][0-9]h[0-9][0-9]m[0-9][0-9]s.fbk");
    // Only files with exactly this database's name shape match, so differently named files in a
    // shared folder are left alone.
    QStringList nomes = dir.entryList({padrao}, QDir::Files, QDir::Name);
    QStringList apagadas;
    while (nomes.size() > std::max(1, manter)) {
        const QString nome = nomes.takeFirst();
        if (dir.remove(nome))
            apagadas << nome;
    }
    return apagadas;
}

// Reads the settings, backs up to the effective folder with agora as the timestamp, and records
// agora as ULTIMA. That happens only when fazerCopia returns, since it throws on failure. Pruning
// comes last.
ResultadoAutomatica fazerAutomatica(const Acesso& a, const QDateTime& agora, const AoProgresso& progresso) {
    Configuracao c = lerConfiguracao();
    const QString pasta = pastaEfetiva(c, a.banco);
    ResultadoAutomatica r;
    r.copia = fazerCopia(a, pasta, progresso, agora);
    c.ultima = agora;
    gravarConfiguracao(c);
    // Old ones go only when the new one is whole, and only where this workstation sees the very file the
    // engine wrote (a folder of the same name on another machine is not that folder).
    const QFileInfo novo(r.copia.arquivo);
    // The file seen from here must exist with the engine's exact byte count before anything is
    // deleted; otherwise only aviso is set.
    if (novo.exists() && novo.size() == r.copia.bytes)
        r.apagadas = apagarAntigas(novo.absolutePath(), a.banco, c.manter);
    else
        r.aviso = u"As cópias antigas ficam na pasta \"%1\" do servidor: esta estação não a alcança para "
                  "apagar as mais velhas."_s.arg(pasta);
    return r;
}

// Returns 2 with usage text for bad arguments, 1 with the exception text on failure, and 0 with
// the path and size on success.
ResultadoLinha backupPelaLinhaDeComando(const QStringList& argumentos) {
    const int at = int(argumentos.indexOf(QStringLiteral("--backup")));
    // The value after --backup must exist and must not be another option.
    if (at < 0 || at + 1 >= argumentos.size() || argumentos[at + 1].startsWith(QLatin1String("--")))
        return {2, u"Uso: contas-pagar --backup <pasta ou arquivo.fbk> [--banco <arquivo ou servidor:caminho>]\n"
                   "O banco é o do TALIMAR.Ini; no servidor a pasta é do servidor. Usuário e senha de "
                   "ISC_USER e ISC_PASSWORD ou do TALIMAR.Ini."_s};
    Acesso a = acessoConfigurado();
    const int b = int(argumentos.indexOf(QStringLiteral("--banco")));
    // --banco with no following value is ignored, and the configured database stays.
    if (b >= 0 && b + 1 < argumentos.size())
        a.banco = argumentos[b + 1];
    try {
        const Copia c = fazerCopia(a, argumentos[at + 1]);
        return {0, u"Cópia de segurança gravada: %1 (%2 bytes)"_s.arg(c.arquivo).arg(c.bytes)};
    } catch (const std::exception& e) {
        return {1, QString::fromUtf8(e.what())};
    }
}

} // namespace copia
