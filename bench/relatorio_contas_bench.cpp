// The payables print as the main screen runs it, from a database: N open installments (default 10,000) over
// 200 suppliers, the open list ordered by supplier, the print screen copying it into the report host, and the
// shipped "CONTAS A PAGAR POR FORNECEDOR" template (a group per supplier with totals, "page x of y", so the
// rows are gone through twice) written to PDF without a window.
// Usage: relatorio_contas_bench [installments]
//   Run it with 2500, 10000 and 40000: the memory the report adds over the open list stays flat, pages are
//   never held.

#include "data/datamodules.h"
#include "data/schema.h"
#include "data/tdmmovimento.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "dialogs/impressao/tfbuilder.h"
#include "reports/tfrelcontaspagar.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Movements of 10 installments each, all open, suppliers in turn.
const char* kSeed = R"(
INSERT INTO UF (CODUF, DESCRICAO, SIGLA) VALUES (1, 'Paraná', 'PR');
INSERT INTO CIDADES (CODCIDADE, CODUF, DESCRICAO) VALUES (1, 1, 'Londrina');
INSERT INTO EMPRESA (CODEMPRESA, CODCIDADE, NOMEFANTASIA, RAZAOSOCIAL) VALUES (1, 1, 'Boa Vista', 'Madeireira Boa Vista Ltda');
INSERT INTO FILIAIS (CODFILIAL, CODEMPRESA, NOME) VALUES (1, 1, 'Matriz');
INSERT INTO PLANOSDECONTAS (CODIGOCONTABIL, DESCRICAO, TIPO, FINANCEIRO) VALUES ('4.01.005', 'Compra de Matéria-Prima', 'P', 'S');
UPDATE CONFIGURACOES SET FILIALPADRAO = 1, CONTADESPESA = '4.01.005';
INSERT INTO PLANOSPAGAMENTO (CODPLANOPGTO, DESCRICAO, ACRESCIMO, STATUS, TIPO) VALUES (1, '10 vezes', 0, 'A', 'A');
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE M INTEGER = 1;
DECLARE K INTEGER;
DECLARE P INTEGER;
BEGIN
  WHILE (I <= 200) DO BEGIN
    INSERT INTO FORNECEDORES (CODFORNECEDOR, NOME, STATUS, LIXEIRA)
      VALUES (:I, 'Fornecedor ' || LPAD(:I, 4, '0') || ' Ltda', 'A', 'N');
    I = I + 1;
  END
  WHILE (M <= %1) DO BEGIN
    INSERT INTO MOVIMENTOSPRODUTOS (CODMOVIMENTO, CODIGOCONTABIL, CODFILIAL, DATA, TIPO, VALORTOTAL, TOTALGERAL, SITUACAO)
      VALUES (:M, '4.01.005', 1, DATEADD(-MOD(:M, 300) DAY TO CURRENT_DATE), 'DP', 1000, 1000, 'A');
    INSERT INTO FORNMOVIMENTO (CODMOVIMENTO, CODFORNECEDOR) VALUES (:M, 1 + MOD(:M, 200));
    INSERT INTO DOCUMENTOMOV (CODMOVIMENTO, NRDOCUMENTO) VALUES (:M, 'NF' || :M);
    INSERT INTO CONTASPAGARRECEBER (CODCONTA, CODMOVIMENTO, CODPLANOPGTO) VALUES (:M, :M, 1);
    K = 1;
    WHILE (K <= 10) DO BEGIN
      P = (M - 1) * 10 + K;
      INSERT INTO PARCELASCONTAS (CODPARCELA, CODCONTA, NRPARCELA, VALORPARCELA, VENCIMENTO, DOCUMENTO, PAGO)
        VALUES (:P, :M, :K, 100 + MOD(:P, 997) * 1.37, DATEADD(30 * :K - MOD(:M, 300) DAY TO CURRENT_DATE),
                'NF' || :M || '/' || :K, 'N');
      K = K + 1;
    END
    M = M + 1;
  END
END^
SET TERM ; ^
)";

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    qputenv("CONTASPAGAR_RELATORIOS", QByteArray(CP_MODELOS_DIR));
    QApplication app(argc, argv);
    const int parcelas = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    qputenv("CONTASPAGAR_RAIZ", dir.path().toUtf8());
    const QString path = QDir(dir.path()).filePath(S("relatorio.fdb"));
    schema::createDatabase(path, false);
    {
        db::Database seed;
        seed.databaseName = path;
        seed.params = {S("user_name=SYSDBA"), S("password=masterkey")};
        seed.open();
        db::runScript(&seed, S(kSeed).arg((parcelas + 9) / 10), S("seed"));
    }

    DataModules modulos;
    DataModules::Opcoes op;
    op.caminho = path;
    modulos.criar(op);
    TDmMovimento* mv = modulos.dmMovimento;
    mv->FiltrarContasPagar(QString(), S("ORDER BY PC.FORNECEDOR, PC.VENCIMENTO"));
    mv->QContasPagar->open();
    const long lista = peakKb();

    TFRelContasPagar tela;
    QElapsedTimer timer;
    timer.start();
    tela.PrepararRelatorio();
    tela.host->Report->templateFileName = TFBuilder::arquivoModelo(S("CONTAS A PAGAR POR FORNECEDOR"));
    tela.host->Report->loadFromFile();
    const qint64 preparar = timer.restart();
    const QString pdf = QDir(dir.path()).filePath(S("contas.pdf"));
    const int paginas = tela.host->Report->printToPdf(pdf);
    const qint64 imprimir = timer.elapsed();
    std::printf("%d open installments listed: %d pages; report data read in %.2f s, PDF written in %.2f s "
                "(%.1f MB); peak memory %.1f MB, of which %.1f MB the open list and the program, %.1f MB the "
                "report\n",
                mv->QContasPagar->recordCount(), paginas, preparar / 1000.0, imprimir / 1000.0,
                QFileInfo(pdf).size() / 1048576.0, peakKb() / 1024.0, lista / 1024.0, (peakKb() - lista) / 1024.0);
    return 0;
}
