#pragma once

#include <QObject>
#include <QStringList>

#include <exception>
#include <functional>

class ProgressoInicio;
class TDm;
class TDmconf;
class TDmUtils;
class TDmLk;
class TDmAuxiliar;
class TDmConsultas;
class TDmMovimento;

// Owns the data modules for one run (or one test), created in the start-up order and destroyed in reverse.
// Code reaches them through Dm(), Dmconf(), ... which read the current set.
class DataModules : public QObject {
    Q_OBJECT
public:
    struct Opcoes {
        // Database path and parameter lines; when the path is empty, `conectar` composes the connection.
        QString caminho;
        QStringList parametros{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey")};
        // The start-up's connection procedure (settings file, composition, failure question).
        std::function<void(TDm&)> conectar;
        ProgressoInicio* progresso = nullptr;
        // At start-up a module that fails to open is reported here and the next one is still created;
        // without it the failure escapes.
        std::function<void(const std::exception&)> aoFalhar;
    };

    explicit DataModules(QObject* parent = nullptr);
    ~DataModules() override;

    // Creates and opens every module in order; a module's failure to open escapes after the ones before it
    // exist, as start-up expects.
    void criar(const Opcoes& opcoes);
    void destruir();

    static DataModules* atual();

    TDm* dm = nullptr;
    TDmconf* dmconf = nullptr;
    TDmUtils* dmUtils = nullptr;
    TDmLk* dmLk = nullptr;
    TDmAuxiliar* dmAuxiliar = nullptr;
    TDmConsultas* dmConsultas = nullptr;
    TDmMovimento* dmMovimento = nullptr;
    ProgressoInicio* progresso = nullptr;

    // Splash helpers for the modules' creation handlers.
    void texto(const QString& t);
    void passo();
    void repintar();
};

TDm* Dm();
TDmconf* Dmconf();
TDmUtils* DmUtils();
TDmLk* DmLk();
TDmAuxiliar* DmAuxiliar();
TDmConsultas* DmConsultas();
TDmMovimento* DmMovimento();
