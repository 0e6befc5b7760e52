#include "platform/os/singleinstance.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace os {

namespace {
const QByteArray kActivate = "ativar\n";
}

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent) {
    // Per user and per session (display): a copy on another display cannot be brought forward where this user
    // is looking. The variable lets a test run keep away from a copy a developer has open.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    QString sessao = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (sessao.isEmpty())
        sessao = qEnvironmentVariable("DISPLAY");
    QString nome =
        name.isEmpty() ? qEnvironmentVariable("CONTASPAGAR_COPIA_UNICA", QStringLiteral("contas-pagar")) : name;
    for (const QString& parte : {user, sessao})
        if (!parte.isEmpty())
            nome += QLatin1Char('-') + parte;
    for (QChar& c : nome)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    name_ = nome;
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::start() {
    {
        QLocalSocket probe;
        probe.connectToServer(name_);
        if (probe.waitForConnected(1000)) {
            probe.write(kActivate);
            probe.waitForBytesWritten(1000);
            probe.disconnectFromServer();
            return false;
        }
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        // Left behind by a copy that crashed: nobody answered above, so the name is free to take.
        QLocalServer::removeServer(name_);
        server_->listen(name_);
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    return true;
}

void SingleInstance::onConnection() {
    while (QLocalSocket* s = server_->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            if (s->readAll().contains(kActivate.trimmed()))
                emit activationRequested();
        });
        if (s->bytesAvailable() > 0 && s->readAll().contains(kActivate.trimmed()))
            emit activationRequested();
    }
}

} // namespace os
