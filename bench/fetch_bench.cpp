// Fetch-all of 100,000 rows of a 12-column query: our dataset layer against the bare OO API, in one run.
// Usage: fetch_bench [rows]   (prints times and memory per row)

#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/fbclient.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>

using namespace Firebird;

namespace {

// Both runs use this same text, so they fetch the same twelve columns in the same order.
const char* kSelect = "SELECT ID, CODMOV, CODFORN, DOC, NOME, VENC, EMISSAO, VALOR, PAGO, RESTANTE, OBS, SITUACAO "
                      "FROM ITENS ORDER BY ID";

// Runs the query straight on the client's OO interface over the dataset layer's attachment, in a
// transaction of its own. The timer covers prepare, metadata reads, the fetch loop, close and
// free, but not the transaction start or commit. Returns milliseconds.
double bare(db::Database& database) {
    db::fb::Status st;
    IAttachment* att = database.attachment();
    ITransaction* tr = att->startTransaction(&st, 0, nullptr);
    QElapsedTimer t;
    t.start();
    IStatement* stmt = att->prepare(&st, tr, 0, kSelect, 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    // One message buffer is reused by every fetch, so memory here stays flat however many rows
    // come back.
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    const unsigned n = meta->getCount(&st);
    std::vector<unsigned> offsets(n), types(n), nulls(n);
    for (unsigned i = 0; i < n; ++i) {
        offsets[i] = meta->getOffset(&st, i);
        nulls[i] = meta->getNullOffset(&st, i);
        // Clearing the low bit drops the nullable flag from the type code, so the switch matches
        // the base type constants.
        types[i] = meta->getType(&st, i) & ~1u;
    }
    // Passing the metadata just read makes the rows arrive in exactly the offset layout cached
    // above.
    IResultSet* rs = stmt->openCursor(&st, tr, nullptr, nullptr, meta, 0);
    double checksum = 0;
    long rows = 0;
    while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) {
        // Read every value as a program would, without keeping it.
        for (unsigned i = 0; i < n; ++i) {
            // Each column's null indicator is a short at its null offset, and nonzero means NULL.
            if (*reinterpret_cast<short*>(&buf[nulls[i]]))
                continue;
            const unsigned char* p = &buf[offsets[i]];
            switch (types[i]) {
            case SQL_LONG:
                // Something is added from every column type in the table, so the reads do real
                // work. VARCHAR adds only its two-byte length prefix, CHAR only its first byte,
                // and DATE its raw day number.
                checksum += *reinterpret_cast<const int*>(p);
                break;
            case SQL_DOUBLE:
                checksum += *reinterpret_cast<const double*>(p);
                break;
            case SQL_TYPE_DATE:
                checksum += *reinterpret_cast<const int*>(p);
                break;
            case SQL_VARYING:
                checksum += *reinterpret_cast<const unsigned short*>(p);
                break;
            case SQL_TEXT:
                checksum += p[0];
                break;
            default:
                break;
            }
        }
        ++rows;
    }
    rs->close(&st);
    stmt->free(&st);
    const double ms = t.nsecsElapsed() / 1e6;
    tr->commit(&st);
    meta->release();
    std::printf("  bare OO API : %8.1f ms  (%ld rows, checksum %.0f)\n", ms, rows, checksum);
    return ms;
}

// Opens the same query through db::Dataset and reports the open time and the heap it adds per row
// through bytesPerRow.
double layer(db::Database& database, size_t& bytesPerRow) {
    db::Transaction tr(&database, QStringLiteral("bench"));
    db::Dataset q(&tr, QStringLiteral("QBench"));
    q.setSql(QString::fromLatin1(kSelect));
    // Trimming first and then reading uordblks (bytes in live allocations) before and after open
    // charges everything open allocated to the rows. For example, 20,000,000 bytes over 100,000
    // rows gives 200 bytes/row.
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    QElapsedTimer t;
    t.start();
    q.open();
    const double ms = t.nsecsElapsed() / 1e6;
    const size_t after = mallinfo2().uordblks;
    // A query with no rows reports 0 instead of dividing by zero.
    bytesPerRow = q.recordCount() ? (after - before) / size_t(q.recordCount()) : 0;
    std::printf("  dataset     : %8.1f ms  (%d rows, %zu bytes/row)\n", ms, q.recordCount(), bytesPerRow);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("bench.fdb"));
    db::Database::create(path);
    db::Database database;
    database.databaseName = path;
    database.params = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey")};
    database.open();
    // SET TERM lets the EXECUTE BLOCK keep its inner semicolons, and %1 becomes the row count. For
    // I = 25 the row gets CODMOV 2 (integer division), CODFORN 25 and PAGO 'S'. Only multiples of
    // 20 get 'N'.
    db::runScript(&database,
                  QStringLiteral(R"(
CREATE TABLE ITENS (ID INTEGER NOT NULL PRIMARY KEY, CODMOV INTEGER, CODFORN INTEGER, DOC VARCHAR(20),
  NOME VARCHAR(60), VENC DATE, EMISSAO DATE, VALOR DOUBLE PRECISION, PAGO CHAR(1), RESTANTE DOUBLE PRECISION,
  OBS VARCHAR(100), SITUACAO CHAR(1));
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 0;
BEGIN
  WHILE (I < %1) DO BEGIN
    INSERT INTO ITENS VALUES (:I, :I / 10, MOD(:I, 1000), 'NF ' || :I, 'Fornecedor número ' || MOD(:I, 1000),
      DATEADD(MOD(:I, 365) DAY TO DATE '2026-01-01'), DATE '2025-12-01', 100.0 + MOD(:I, 997) / 7.0,
      IIF(MOD(:I, 20) = 0, 'N', 'S'), MOD(:I, 97) * 1.5, 'Parcela ' || MOD(:I, 12) || ' de 12', 'A');
    I = I + 1;
  END
END^
SET TERM ; ^
)")
                      .arg(rows),
                  QStringLiteral("bench"));

    std::printf("Fetch-all of %d rows x 12 columns (best of 5)\n", rows);
    // Starting this high lets the first round set both minima.
    double bestBare = 1e18, bestLayer = 1e18;
    size_t bytes = 0;
    // Each round runs both paths back to back and keeps the fastest of five. bytes is overwritten
    // each round, so the last round's figure is printed.
    for (int i = 0; i < 5; ++i) {
        bestBare = std::min(bestBare, bare(database));
        bestLayer = std::min(bestLayer, layer(database, bytes));
    }
    // A ratio above 1 means the dataset layer is slower than the bare calls.
    std::printf("best: bare %.1f ms, dataset %.1f ms, ratio %.2f; dataset memory %zu bytes/row\n", bestBare, bestLayer,
                bestLayer / bestBare, bytes);
    return 0;
}
