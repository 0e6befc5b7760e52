#pragma once

#include "data/datamodules.h"
#include "data/interacao.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

namespace testing_support {

// Stands in for the person at the screen: records every message and answers questions from a queue
// (no queued answer: the test fails, so no question goes unnoticed).
class Tela {
public:
    Tela();
    ~Tela();
    QStringList mensagens; // timed windows
    QStringList caixas;    // standard boxes (information and error)
    QStringList perguntas; // Yes/No questions asked
    std::deque<bool> respostas;
    // Named dialogs opened by data-module operations: the handler answers for the window.
    std::function<int(const QString&, QObject*)> dialogo;
    QStringList dialogos;

private:
    Interacao anterior_;
};

// A fresh database (schema, optionally the sample rows) with every data module created in start-up order.
class ModulosTest : public ::testing::Test {
protected:
    virtual bool comExemplo() const { return true; }
    void SetUp() override;
    void TearDown() override;
    // Stands the logged-user list on the given login (false when there is no such user).
    bool logar(const QString& login);
    // Counts rows as another workstation sees them.
    int contar(const QString& sqlCount);

    QString caminho;
    std::unique_ptr<DataModules> modulos;
    std::unique_ptr<Tela> tela;
};

// A workstation's data modules over a database of the test server, as the program creates them.
std::unique_ptr<DataModules> estacaoNoServidor(const Server& server, const QString& remoto);

// Runs the event loop until the condition holds, for at most ten seconds.
bool esperar(const std::function<bool()>& condicao);

} // namespace testing_support
