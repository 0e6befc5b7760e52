/*
 * Drives the engine's services manager for backup, restore and validation. separarServidor splits
 * a connection string into host and path. executar attaches to the manager on that host and lets
 * the caller fill in the start request. It then starts the action and polls for output lines,
 * handing each one to the caller's callback until the engine has no more. A callback that answers
 * false triggers the cancel function once, and after that no more lines reach it. backup supplies
 * a cancel function that deletes, through the monitoring tables, the attachments opened for the
 * backup; restore and validar pass none.
 */
#include "platform/db/servico.h"

#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/fbclient.h"
#include "platform/db/statement.h"

#include <QRegularExpression>
#include <QSet>

#include <ibase.h>

using namespace Firebird;
using db::fb::Ref;

namespace db {

// The host is either a bracketed address or at least two characters, which keeps a drive letter
// local. "srv/3050:/dados/base.fdb" gives host "srv/3050" and path "/dados/base.fdb", while
// "C:\dados\base.fdb" does not match and is all path.
Servidor separarServidor(const QString& caminho) {
    static const QRegularExpression re(
        QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[^/\\\\:\\s]{2,})(/[^/\\\\:\\s]+)?:(\\S.*)$"));
    const auto m = re.match(caminho.trimmed());
    // With no match, the text comes back untrimmed as the path, with an empty host.
    if (!m.hasMatch())
        return {QString(), caminho};
    return {m.captured(1) + m.captured(2), m.captured(3)};
}

Servico::Servico(const QString& banco, const QString& usuario, const QString& senha)
    : banco_(banco), usuario_(usuario), senha_(senha) {}

namespace {

QString nomeDoGerente(const QString& host) {
    // An empty host names the local services manager.
    return host.isEmpty() ? QStringLiteral("service_mgr") : host + QStringLiteral(":service_mgr");
}

// Attachments the engine made for a service have no client process; the ones there before ours started are
// somebody else's.
QSet<qint64> anexosSemProcesso(Database& monitor) {
    Transaction tr(&monitor, QStringLiteral("monitor"));
    QSet<qint64> ids;
    // Selects only non-system attachments with no remote process, leaving out the monitor's own
    // connection.
    for (const auto& r : selectSql(&tr, QStringLiteral("SELECT MON$ATTACHMENT_ID FROM MON$ATTACHMENTS "
                                                       "WHERE MON$REMOTE_PROCESS IS NULL AND MON$SYSTEM_FLAG = 0 "
                                                       "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION")))
        ids.insert(r.at(0).toLongLong());
    tr.commit();
    return ids;
}

} // namespace

void Servico::executar(const QString& host, const std::function<void(void*)>& montar, const LinhaServico& linha,
                       const std::function<void()>& cancelar) {
    fb::Status st;
    Ref<IXpbBuilder> spb(fb::util()->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0));
    spb->insertString(&st, isc_spb_user_name, usuario_.toUtf8().constData());
    spb->insertString(&st, isc_spb_password, senha_.toUtf8().constData());
    st.check();
    Ref<IProvider> prov(fb::master()->getDispatcher());
    IService* svc = prov->attachServiceManager(&st, nomeDoGerente(host).toUtf8().constData(), spb->getBufferLength(&st),
                                               spb->getBuffer(&st));
    st.check();
    // Detaches on every way out of executar, exceptions included, and calls release only when the
    // detach fails.
    struct Fim {
        IService* s;
        ~Fim() {
            fb::Status st2;
            s->detach(&st2);
            if (st2.failed())
                s->release();
        }
    } fim{svc};

    Ref<IXpbBuilder> inicio(fb::util()->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0));
    // The builder goes through as void*, and each caller casts it back and checks its own status.
    montar(inicio.get());
    st.check();
    svc->start(&st, inicio->getBufferLength(&st), inicio->getBuffer(&st));
    st.check();

    // One line at a time, waiting at most a second, so a request to stop is seen while the engine works.
    const unsigned char pedir[] = {isc_info_svc_timeout, 4, 0, 1, 0, 0, 0, isc_info_end};
    const unsigned char itens[] = {isc_info_svc_line};
    // The lengths of the services protocol are 16 bits.
    std::vector<unsigned char> buf(16 * 1024);
    bool cancelado = false;
    for (;;) {
        svc->query(&st, sizeof pedir, pedir, sizeof itens, itens, unsigned(buf.size()), buf.data());
        if (st.failed()) {
            // After a stop request, a failed query is reported as ServicoCancelado instead of
            // raising the server status.
            if (cancelado)
                throw ServicoCancelado();
            st.raise();
        }
        bool vazia = false, esperou = false;
        // Timeout and not-ready markers only note that the engine is still working. An unknown
        // item ends the parsing of this buffer.
        for (const unsigned char* p = buf.data(); p < buf.data() + buf.size() && *p != isc_info_end;) {
            const unsigned char item = *p++;
            if (item == isc_info_svc_timeout || item == isc_info_data_not_ready) {
                esperou = true;
                continue;
            }
            if (item == isc_info_truncated)
                continue;
            if (item != isc_info_svc_line)
                break;
            // Each line is a two-byte length followed by that many UTF-8 bytes. A zero length
            // marks an empty answer.
            const auto n = static_cast<unsigned>(isc_portable_integer(p, 2));
            p += 2;
            if (n == 0) {
                vazia = true;
                continue;
            }
            const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(p), int(n)).trimmed();
            p += n;
            if (!cancelado && linha && !linha(texto) && cancelar) {
                cancelado = true;
                cancelar();
            }
        }
        // The loop ends only when an empty answer came without a timeout marker. An empty answer
        // after a timeout means the engine is still at work.
        if (vazia && !esperou)
            break;
        // The callback is called with an empty string after every poll, so the caller can ask to
        // stop even while no line arrives.
        if (!cancelado && linha && !linha(QString()) && cancelar) {
            cancelado = true;
            cancelar();
        }
    }
    // Asked to stop after the engine had finished: the work is whole and stays.
}

void Servico::backup(const QString& arquivo, const LinhaServico& linha, int linhasPorAviso) {
    const Servidor s = separarServidor(banco_);
    // The engine stops a backup whose attachment goes away, and removes its partial file: that is the only
    // way to stop one the services manager has.
    Database monitor;
    monitor.databaseName = banco_;
    monitor.params = {QStringLiteral("user_name=") + usuario_, QStringLiteral("password=") + senha_};
    QSet<qint64> antes;
    // The monitor connection is opened only when a callback exists, because cancelar can only be
    // reached through one.
    if (linha) {
        monitor.open();
        antes = anexosSemProcesso(monitor);
    }
    const auto cancelar = [&] {
        Transaction tr(&monitor, QStringLiteral("cancelar"));
        // Deletes only the attachments that appeared after the list taken before the backup
        // started, treating them as the backup's own.
        for (qint64 id : anexosSemProcesso(monitor))
            if (!antes.contains(id))
                executeSql(&tr, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"), {id});
        tr.commit();
    };
    executar(
        s.host,
        [&](void* b) {
            auto* x = static_cast<IXpbBuilder*>(b);
            fb::Status st;
            x->insertTag(&st, isc_action_svc_backup);
            x->insertString(&st, isc_spb_dbname, s.caminho.toUtf8().constData());
            x->insertString(&st, isc_spb_bkp_file, arquivo.toUtf8().constData());
            // linhasPorAviso goes to the engine as the verbose interval for progress lines.
            x->insertInt(&st, isc_spb_verbint, linhasPorAviso);
            st.check();
        },
        linha, cancelar);
}

void Servico::restore(const QString& arquivo, const QString& novoBanco, const LinhaServico& linha, int linhasPorAviso) {
    const Servidor origem = separarServidor(banco_);
    const Servidor destino = separarServidor(novoBanco);
    // A new database given without a host is restored on the source's host.
    executar(destino.host.isEmpty() ? origem.host : destino.host,
             [&](void* b) {
                 auto* x = static_cast<IXpbBuilder*>(b);
                 fb::Status st;
                 x->insertTag(&st, isc_action_svc_restore);
                 x->insertString(&st, isc_spb_bkp_file, arquivo.toUtf8().constData());
                 x->insertString(&st, isc_spb_dbname, destino.caminho.toUtf8().constData());
                 x->insertInt(&st, isc_spb_verbint, linhasPorAviso);
                 // Never over an existing database.
                 x->insertInt(&st, isc_spb_options, isc_spb_res_create);
                 st.check();
             },
             linha, {});
}

QStringList Servico::validar(const LinhaServico& linha) {
    const Servidor s = separarServidor(banco_);
    QStringList linhas;
    executar(
        s.host,
        [&](void* b) {
            auto* x = static_cast<IXpbBuilder*>(b);
            fb::Status st;
            x->insertTag(&st, isc_action_svc_validate);
            x->insertString(&st, isc_spb_dbname, s.caminho.toUtf8().constData());
            st.check();
        },
        [&](const QString& t) {
            if (!t.isEmpty())
                linhas << t;
            return linha ? linha(t) : true;
        },
        {});
    return linhas;
}

} // namespace db
