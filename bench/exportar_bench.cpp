// Exporting the open list as the main screen's "Exportar" does: N open installments (default 50,000), the list
// open as "Todos" shows it, then its twelve columns written to XLSX and to CSV by reading the query again in
// one pass. Prints the time of each and the memory it adds over the open list (resident set sampled every
// 500 rows).
// Usage: exportar_bench [installments]

#include "data/datamodules.h"
#include "data/exportacao.h"
#include "data/schema.h"
#include "data/tdmmovimento.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/script.h"
#include "semente_abertas.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

long atualKb() {
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int parcelas = argc > 1 ? std::atoi(argv[1]) : 50000;
    QTemporaryDir dir;
    qputenv("CONTASPAGAR_RAIZ", dir.path().toUtf8());
    const QString path = QDir(dir.path()).filePath(u"exportar.fdb"_s);
    schema::createDatabase(path, false);
    {
        db::Database seed;
        seed.databaseName = path;
        seed.params = {u"user_name=SYSDBA"_s, u"password=masterkey"_s};
        seed.open();
        // Accented names and amounts with four places, as the export has to round them.
        db::runScript(&seed, sementeAbertas((parcelas + 9) / 10, u" Madeireira São João Ltda"_s, u"1.3711"_s),
                      u"seed"_s);
    }

    DataModules modulos;
    DataModules::Opcoes op;
    op.caminho = path;
    modulos.criar(op);
    TDmMovimento* mv = modulos.dmMovimento;
    mv->FiltrarContasPagar(QString(), u"ORDER BY PC.VENCIMENTO"_s);
    QElapsedTimer timer;
    timer.start();
    mv->QContasPagar->open();
    const qint64 abrir = timer.elapsed();
    std::printf("%d open installments listed in %.2f s; resident %.1f MB with the list open\n",
                mv->QContasPagar->recordCount(), abrir / 1000.0, atualKb() / 1024.0);

    const QList<exportacao::Coluna> colunas{
        {u"CODFORNECEDOR"_s, u"Cód."_s},   {u"FORNECEDOR"_s, u"Fornecedor"_s},
        {u"CODMOVIMENTO"_s, u"Cód.Mov"_s}, {u"VENCIMENTO"_s, u"Vencimento"_s},
        {u"NRPARCELA"_s, u"Parc."_s},      {u"VALORPARCELA"_s, u"Valor"_s},
        {u"DOCUMENTO"_s, u"Documento"_s},  {u"TOTALPAGO"_s, u"Pago"_s},
        {u"RESTANTE"_s, u"Restante"_s},    {u"PLANODECONTAS"_s, u"Plano de Contas"_s},
        {u"FILIAL"_s, u"Filial"_s},        {u"NRDOCUMENTOMOV"_s, u"Nr. Doc."_s}};
    std::printf("| format | rows | time (s) | file (MB) | memory added at peak (MB) |\n|---|---|---|---|---|\n");
    for (const char* formato : {"xlsx", "csv"}) {
        const QString arquivo = QDir(dir.path()).filePath(u"abertas."_s + QLatin1String(formato));
        const long antes = atualKb();
        long maior = antes;
        timer.restart();
        // Resident memory sampled every 500 rows as the export goes.
        const qint64 n = exportacao::Exportar(mv->QContasPagar, colunas, u"Contas a Pagar — Todas em aberto"_s, arquivo,
                                              [&](qint64, qint64) { maior = std::max(maior, atualKb()); });
        maior = std::max(maior, atualKb());
        const qint64 ms = timer.elapsed();
        std::printf("| %s | %lld | %.2f | %.1f | %.1f |\n", formato, static_cast<long long>(n), ms / 1000.0,
                    QFileInfo(arquivo).size() / 1048576.0, (maior - antes) / 1024.0);
    }
    return 0;
}
