/*
 * Prints one purchase movement. The code on QMovimentos' current row picks the movement. The SQL
 * of most data sets is read from text files in the reports folder, and each data set is put into a
 * host slot under the name the templates use. Then the template matching the printer kind and
 * document kind is loaded. The master SQL gets a filter on the movement code appended, so it is
 * first checked for clauses that would clash with that filter. An empty master after loading stops
 * the print with a warning.
 */
#include "reports/tfrelcompra.h"

#include "data/datamodules.h"
#include "data/tdmmovimento.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/os/paths.h"
#include "platform/report/sqlcheck.h"
#include "platform/db/queries.h"
#include "platform/ui/modal.h"
#include "dialogs/impressao/tfbuilder.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Errors travel as std::runtime_error carrying the message, so a failure in lerSql or
// prepararDados ends PrepararRelatorio before any template is loaded.
[[noreturn]] void falhar(const QString& texto) { throw std::runtime_error(texto.toStdString()); }

// Splits on LF or CRLF, so a file saved with either ending gives the same lines with no stray
// carriage returns.
QStringList linhas(const QString& texto) { return texto.split(QRegularExpression(QStringLiteral("\\r?\\n"))); }

} // namespace

TFRelCompra::TFRelCompra(QWidget* parent)
    : TelaImpressao(QStringLiteral("FRelCompra"), QStringLiteral("Compra"), parent, TelaImpressao::ModelosFixos{}) {
    setWindowTitle(QStringLiteral("Imprimir Compra"));
    // This screen starts on the matrix printer and the fiscal note every time; nothing is remembered.
    lembrarEscolhas_ = false;

    auto* grupo = new QGroupBox(QStringLiteral("Compra"), this);
    grupo->setObjectName(QStringLiteral("PainelCompra"));
    PainelCompra = grupo;
    RbFatura = new QRadioButton(QStringLiteral("&Fatura"), grupo);
    RbFatura->setObjectName(QStringLiteral("RbFatura"));
    RbNF = new QRadioButton(QStringLiteral("&Nota Filscal"), grupo);
    RbNF->setObjectName(QStringLiteral("RbNF"));
    auto* radios = new QHBoxLayout(grupo);
    radios->addWidget(RbFatura);
    radios->addWidget(RbNF);
    radios->addStretch(1);

    // The two choices side by side, under the title.
    Layout->removeWidget(PainelImpressora);
    auto* escolhas = new QHBoxLayout;
    escolhas->addWidget(PainelImpressora, 1);
    escolhas->addWidget(PainelCompra, 1);
    Layout->insertLayout(1, escolhas);
    // These are the same defaults showEvent sets, so a newly built screen and a reopened one start
    // alike.
    RbMatricial->setChecked(true);
    RbNF->setChecked(true);
    resize(460, 170);
}

void TFRelCompra::showEvent(QShowEvent* e) {
    // The base runs first and the defaults are forced afterwards, so whatever the base sets on
    // show is overridden every time.
    TelaImpressao::showEvent(e);
    RbMatricial->setChecked(true);
    RbNF->setChecked(true);
}

QString TFRelCompra::modeloEscolhido() const {
    const bool matricial = RbMatricial->isChecked();
    // NF takes precedence, and Fatura is the fallback when NF is not checked. For example, matrix
    // with NF gives "RP 001 - COMPRA NF - MATRICIAL", and another printer without NF gives "RP 001
    // - COMPRA - OUTROS".
    if (RbNF->isChecked())
        return matricial ? QStringLiteral("RP 001 - COMPRA NF - MATRICIAL")
                         : QStringLiteral("RP 001 - COMPRA NF - OUTROS");
    return matricial ? QStringLiteral("RP 001 - COMPRA - MATRICIAL") : QStringLiteral("RP 001 - COMPRA - OUTROS");
}

QString TFRelCompra::lerSql(const QString& arquivo) {
    const QString caminho = QDir(os::reportsFolder()).filePath(arquivo);
    QFile f(caminho);
    if (!f.exists())
        falhar(QStringLiteral("Arquivo SQL do relatório não encontrado: %1").arg(caminho));
    if (!f.open(QIODevice::ReadOnly))
        falhar(QStringLiteral("Não foi possível ler %1: %2").arg(caminho, f.errorString()));
    QString texto = QString::fromUtf8(f.readAll());
    // A UTF-8 byte order mark decodes to U+FEFF and would otherwise sit in front of the first
    // keyword.
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    // A closing semicolon would end the statement before the lines the program adds.
    texto = texto.trimmed();
    // For example, "SELECT ... ;;" followed by blank lines becomes "SELECT ..." after the trim and
    // two chops.
    while (texto.endsWith(QLatin1Char(';')))
        texto = texto.chopped(1).trimmed();
    // This is checked after stripping, so a file holding only blanks and semicolons counts as
    // empty.
    if (texto.isEmpty())
        falhar(QStringLiteral("O arquivo SQL do relatório está vazio: %1").arg(caminho));
    return texto;
}

void TFRelCompra::prepararDados(TFBuilder& host, int codigo) {
    TDmMovimento* m = DmMovimento();
    // Every file is read before any slot changes: a missing one stops the step with its name.
    const QString mestre = lerSql(arquivoMestre());
    // A non-empty result names the clause that appending a WHERE would collide with. The message
    // cites both the file and that clause.
    if (const QString c = report::clauseBlockingAppendedWhere(mestre); !c.isEmpty())
        falhar(QStringLiteral("O SQL do arquivo \"%1\" já tem %2. A impressão da compra acrescenta ao fim a linha "
                              "\"WHERE M.CODMOVIMENTO ='%3'\": o arquivo deve selecionar o movimento com o "
                              "apelido M e terminar sem WHERE, GROUP BY, HAVING, ORDER BY ou UNION.")
                   .arg(arquivoMestre(), c)
                   .arg(codigo));
    // One slot to fill: its query, its pipeline, the SQL lines and the name the template reads.
    struct Passo {
        db::Dataset* query;
        report::DatasetPipeline* pipe;
        QStringList sql;
        QString nome;
    };
    // The vector's order is the order of the prepararSlot calls. Acres_Desc, Obs and Totais reuse
    // the SQL of DmMovimento's own queries instead of files.
    const std::vector<Passo> passos{
        {host.QMaster, host.PipeMaster, linhas(mestre) << QStringLiteral("WHERE M.CODMOVIMENTO ='%1'").arg(codigo),
         QStringLiteral("Movimentacao")},
        {host.Q1, host.Pipe1, linhas(lerSql(QStringLiteral("RP 0001 - Itens Movimentos Sql.txt"))),
         QStringLiteral("Produtos")},
        {host.Q2, host.Pipe2, linhas(lerSql(QStringLiteral("RP 0001 - Parcelas Movimento Sql.txt"))),
         QStringLiteral("Parcelas")},
        {host.Q3, host.Pipe3, linhas(lerSql(QStringLiteral("RP 0001 - Despesas Movimentos Sql.txt"))),
         QStringLiteral("Despesas")},
        {host.Q4, host.Pipe4, linhas(lerSql(QStringLiteral("RP 0001 - Formas Pgto Mov Sql.txt"))),
         QStringLiteral("Formas_PGTO")},
        {host.Q5, host.Pipe5, linhas(lerSql(QStringLiteral("RP 0001 - Fornecedor Movimento Sql.txt"))),
         QStringLiteral("Fornecedor")},
        {host.Q7, host.Pipe7, m->QDadosMov->sql(), QStringLiteral("Acres_Desc")},
        {host.Q8, host.Pipe8, linhas(lerSql(QStringLiteral("RP 0001 - Doc Movimento.txt"))), QStringLiteral("DocMov")},
        {host.Q9, host.Pipe9, m->QObsMov->sql(), QStringLiteral("Obs")},
        {host.Q10, host.Pipe10, m->QTotalMov->sql(), QStringLiteral("Totais")},
        {host.Q11, host.PIPE11, linhas(lerSql(QStringLiteral("RP 0001 - FRETE MOVIMENTO.txt"))),
         QStringLiteral("Frete")},
    };
    // The details' CODMOVIMENTO is left unset: the host takes it from the master's row.
    for (const Passo& p : passos)
        prepararSlot(p.query, p.pipe, p.sql, p.nome);
}

bool TFRelCompra::PrepararRelatorio() {
    db::Dataset* mov = DmMovimento()->QMovimentos;
    // With the list closed or empty there is no current row to read the code from, so a warning
    // replaces the print.
    if (!mov->active() || mov->isEmpty()) {
        Aviso(QStringLiteral("Não há movimento para imprimir."));
        return false;
    }
    // The current row's code, which goes into the master's WHERE.
    const int codigo = mov->field(QStringLiteral("CODMOVIMENTO"))->asInteger();
    {
        db::BusyCursor cursor;
        prepararDados(*host, codigo);
        carregarArquivo(modeloEscolhido());
        nomearDocumento(QStringLiteral("Compra"));
    }
    if (host->QMaster->isEmpty()) {
        // Not saved yet, or deleted by another workstation: an empty page would look like a printed purchase.
        Aviso(QStringLiteral("O movimento %1 não foi encontrado no banco de dados. Grave o movimento antes de "
                             "imprimir.")
                  .arg(codigo));
        return false;
    }
    return true;
}
