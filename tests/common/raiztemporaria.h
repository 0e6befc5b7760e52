#pragma once

#include <QByteArray>
#include <QTemporaryDir>

// Points the settings root at a fresh folder for the life of the object.
class RaizTemporaria {
public:
    RaizTemporaria() : old_(qgetenv("CONTASPAGAR_RAIZ")), had_(qEnvironmentVariableIsSet("CONTASPAGAR_RAIZ")) {
        qputenv("CONTASPAGAR_RAIZ", dir_.path().toUtf8());
    }
    ~RaizTemporaria() {
        if (had_)
            qputenv("CONTASPAGAR_RAIZ", old_);
        else
            qunsetenv("CONTASPAGAR_RAIZ");
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray old_;
    bool had_;
};
