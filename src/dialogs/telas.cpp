/*
 * Keeps a process-wide table that maps screen names to opening functions. registrar adds an entry
 * or replaces one, registrada tests whether a name has one, and limpar empties the table. abrir
 * calls the stored function with the parent and context and returns its result. For a name with no
 * entry, abrir shows the later-version message, using a readable caption where descricao knows the
 * name, and returns 0.
 */
#include "dialogs/telas.h"

#include "platform/ui/modal.h"

#include <QHash>

void EmProximaVersao(const QString& funcao) {
    Mensagem(QStringLiteral("%1: esta função estará disponível em uma próxima versão.").arg(funcao));
}

namespace telas {

namespace {
// A function-local static, so the table exists on first use whatever order the subsystems register
// in at start-up.
QHash<QString, Abrir>& registro() {
    static QHash<QString, Abrir> r;
    return r;
}

// Captions for the message of a screen not in this version.
QString descricao(const QString& nome) {
    static const QHash<QString, QString> nomes{
        {QStringLiteral("TFPesqForncedor"), QStringLiteral("Fornecedores")},
        {QStringLiteral("TFDespesasReceitas"), QStringLiteral("Despesas")},
        {QStringLiteral("TFPesqChPagar"), QStringLiteral("Cheques a Pagar")},
        {QStringLiteral("TFChPagarID"), QStringLiteral("Cadastro de cheque")},
        {QStringLiteral("TFContasPagas"), QStringLiteral("Contas Pagas")},
        {QStringLiteral("TFMenuConfiguracoes"), QStringLiteral("Configurações")},
        {QStringLiteral("TFUsuarios"), QStringLiteral("Usuários")},
        {QStringLiteral("TFEmpresa"), QStringLiteral("Empresa")},
        {QStringLiteral("TFPagamentoVarias"), QStringLiteral("Pagamento de várias parcelas")},
        {QStringLiteral("TFPagamentoEmConta"), QStringLiteral("Pagamento em conta")},
        {QStringLiteral("TFConfigGrids"), QStringLiteral("Configurar Grade")},
        {QStringLiteral("TFPesqContasPagarAgrupada"), QStringLiteral("Pesquisa Agrupada")},
        {QStringLiteral("TFImprimeReciboPagamento"), QStringLiteral("Recibo do pagamento")},
        {QStringLiteral("TFImprimeCheque"), QStringLiteral("Impressão de cheque")},
    };
    // An unknown name falls back to itself, so the message still names something.
    return nomes.value(nome, nome);
}
} // namespace

// insert replaces an existing entry, so registering a name twice keeps only the last function.
void registrar(const QString& nome, Abrir abrir) { registro().insert(nome, std::move(abrir)); }

bool registrada(const QString& nome) { return registro().contains(nome); }

int abrir(const QString& nome, QWidget* parent, QObject* contexto) {
    const auto it = registro().constFind(nome);
    if (it == registro().constEnd()) {
        EmProximaVersao(descricao(nome));
        // 0 means nothing opened; a registered screen that itself returns 0 looks the same to the
        // caller.
        return 0;
    }
    return (*it)(parent, contexto);
}

void limpar() { registro().clear(); }

} // namespace telas
