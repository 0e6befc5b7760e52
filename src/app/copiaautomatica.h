#pragma once

#include "data/copiaseguranca.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <thread>

// The daily backup of the workstation set up for it: started after the main window shows, on a thread of its
// own with a connection of its own, so the start is never slower; it says when it finishes or fails. Ending
// the program stops it (nothing is left behind).
class CopiaAutomatica : public QObject {
    Q_OBJECT
public:
    explicit CopiaAutomatica(QObject* parent = nullptr);
    ~CopiaAutomatica() override;

    // Starts the backup when it is due; false when it is not.
    bool iniciarSeDevida(const copia::Acesso& acesso, const QDateTime& agora = QDateTime::currentDateTime());
    bool rodando() const { return rodando_; }
    // Waits for the running backup (tests).
    void aguardar();

signals:
    // The text said to the user: what was written and removed, or why it failed.
    void terminou(bool ok, const QString& texto);

private:
    std::thread thread_;
    std::atomic<bool> cancelar_{false};
    std::atomic<bool> rodando_{false};
};
