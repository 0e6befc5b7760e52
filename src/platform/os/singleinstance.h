#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace os {

// One running copy per user and session (display), through a named local socket: the first copy listens, a second
// one tells it to come forward and is told to end.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Without a name, the program's: "contas-pagar", or CONTASPAGAR_COPIA_UNICA where a test run sets it.
    explicit SingleInstance(const QString& name = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only copy (it now answers later starts); false when another copy was found and
    // asked to come forward, so the caller must end.
    bool start();
    QString serverName() const { return name_; }

signals:
    void activationRequested();

private:
    void onConnection();

    QString name_;
    QLocalServer* server_ = nullptr;
};

} // namespace os
