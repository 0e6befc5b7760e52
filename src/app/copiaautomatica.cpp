/*
 * Runs the automatic backup on a worker thread and reports the outcome through the terminou
 * signal, posted back with this object as context. Two atomics are shared with the worker.
 * rodando_ refuses a second start while one runs. cancelar_ is polled by the progress callback
 * and, once set, stops the result from being emitted. The destructor joins before the members go,
 * because the worker's lambda captures this.
 */
#include "app/copiaautomatica.h"

#include "platform/ui/segundoplano.h"

CopiaAutomatica::CopiaAutomatica(QObject* parent) : QObject(parent) {}

CopiaAutomatica::~CopiaAutomatica() {
    // The flag is set before the join so the progress callback returns false and the worker skips
    // the signal on an object that is being destroyed.
    cancelar_ = true;
    if (thread_.joinable())
        thread_.join();
}

bool CopiaAutomatica::iniciarSeDevida(const copia::Acesso& acesso, const QDateTime& agora) {
    // The check reads the saved configuration at every call; false here means either a backup is
    // already running or none is due.
    if (rodando_ || !copia::automaticaDevida(copia::lerConfiguracao(), agora))
        return false;
    // A previous worker that has already finished is still joinable, and assigning a new
    // std::thread over a joinable one calls std::terminate.
    if (thread_.joinable())
        thread_.join();
    rodando_ = true;
    // acesso and agora are captured by value, so the caller's copies may go away as soon as this
    // returns.
    thread_ = std::thread([this, acesso, agora] {
        bool ok = false;
        QString texto;
        try {
            const copia::ResultadoAutomatica r =
                copia::fazerAutomatica(acesso, agora, [this](const copia::Progresso&) { return !cancelar_; });
            ok = true;
            texto = QString::fromUtf8("Cópia de segurança automática gravada em \"%1\".").arg(r.copia.arquivo);
            if (!r.apagadas.isEmpty())
                texto += QString::fromUtf8(" Cópias antigas apagadas: %1.").arg(r.apagadas.size());
            if (!r.aviso.isEmpty())
                texto += QLatin1Char('\n') + r.aviso;
        } catch (const copia::Cancelada&) {
            texto = QString::fromUtf8("A cópia de segurança automática foi interrompida; nada foi gravado.");
        } catch (const std::exception& e) {
            texto = QString::fromUtf8("A cópia de segurança automática falhou. O banco de dados não foi "
                                      "alterado.\n") +
                    QString::fromUtf8(e.what());
        }
        // rodando_ is cleared before the signal is queued, so a slot reacting to terminou can
        // start another backup.
        rodando_ = false;
        if (!cancelar_)
            ui::naTela(this, [this, ok, texto] { emit terminou(ok, texto); });
    });
    return true;
}

void CopiaAutomatica::aguardar() {
    if (thread_.joinable())
        thread_.join();
}
