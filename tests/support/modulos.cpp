/*
 * Test harness for the data modules: Tela replaces the program's shared interaction hooks with
 * recorders for as long as it lives, and ModulosTest gives each test a fresh database with its
 * data modules. SetUp creates the Tela before the data modules, and TearDown releases them in the
 * opposite order.
 */
#include "support/modulos.h"

#include "data/tdm.h"
#include "data/tdmconf.h"
#include "platform/db/statement.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace testing_support {

// Saves the hooks in force and the destructor puts them back, so Tela objects nest only if they
// are destroyed in reverse order.
Tela::Tela() : anterior_(interacao()) {
    Interacao& i = interacao();
    i.mensagem = [this](const QString& t) { mensagens << t; };
    i.caixaInformacao = [this](const QString& t) { caixas << t; };
    i.caixaErro = [this](const QString& t) { caixas << t; };
    // Answers are used front first; with none queued the test fails and the question is answered
    // No.
    i.mensagemSimNao = [this](const QString& t) {
        perguntas << t;
        if (respostas.empty()) {
            ADD_FAILURE() << "unexpected question: " << t.toStdString();
            return false;
        }
        const bool r = respostas.front();
        respostas.pop_front();
        return r;
    };
    i.abrirDialogo = [this](const QString& nome, QObject* ctx) {
        dialogos << nome;
        // No handler set: the test fails and the dialog counts as returning 0.
        if (!dialogo) {
            ADD_FAILURE() << "unexpected dialog: " << nome.toStdString();
            return 0;
        }
        return dialogo(nome, ctx);
    };
}

Tela::~Tela() { interacao() = anterior_; }

std::unique_ptr<DataModules> estacaoNoServidor(const Server& server, const QString& remoto) {
    auto m = std::make_unique<DataModules>();
    DataModules::Opcoes op;
    op.caminho = remoto;
    op.parametros = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + server.password};
    m->criar(op);
    return m;
}

// Processes events in slices of up to 50 ms and gives up, returning false, after ten seconds.
bool esperar(const std::function<bool()>& condicao) {
    QElapsedTimer t;
    t.start();
    while (!condicao()) {
        if (t.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

void ModulosTest::SetUp() {
    caminho = freshSchemaDatabase(comExemplo());
    tela = std::make_unique<Tela>();
    modulos = std::make_unique<DataModules>();
    DataModules::Opcoes op;
    op.caminho = caminho;
    modulos->criar(op);
}

void ModulosTest::TearDown() {
    // The data modules go before the Tela, so the previous hooks come back only after the modules
    // are gone.
    modulos.reset();
    tela.reset();
}

bool ModulosTest::logar(const QString& login) {
    return modulos->dmconf->QUsuarioLogado->locate(QStringLiteral("LOGIN"), login);
}

int ModulosTest::contar(const QString& sqlCount) {
    // A separate connection and transaction on the same database file, so the count does not come
    // through the test's own data modules.
    auto other = connect(caminho);
    db::Transaction t(other.get());
    return db::executeSql(&t, sqlCount).at(0).toInt();
}

} // namespace testing_support
