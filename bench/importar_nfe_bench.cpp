// Importing a folder of supplier NF-e files as "--importar-nfe" does, on a copy of the sample database: N notes
// (default 1,000) from 100 issuers not yet registered (the import registers them), with 0 to 12 duplicatas
// each. Prints the time per file, the slowest file, and what the database holds afterwards.
// Usage: importar_nfe_bench [notas]

#include "common/boleto.h"
#include "common/cpfcnpj.h"
#include "data/datamodules.h"
#include "data/importacaonfe.h"
#include "data/schema.h"
#include "data/tdm.h"
#include "data/tdmconf.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Appends the modulo-11 digit from boleto::modulo11 to the base.
QString comDigito(const QString& base) { return base + QString::number(boleto::modulo11(base)); }

// Builds a CNPJ from an eight-digit root derived from i, the branch 0001 and two computed check
// digits. If no digits can be computed it falls back to "00".
QString cnpjDoEmitente(int i) {
    const QString base = QString::number(40000000 + i * 7919).rightJustified(8, QLatin1Char('0')) + u"0001"_s;
    return base + cpfcnpj::DigitosVerificadores(base, cpfcnpj::Tipo::CNPJ).value_or(u"00"_s);
}

// Builds one authorized nfeProc document for note n. The issuer is n % 100, so 100 issuers repeat.
// There are n % 13 duplicatas (0 to 12), and the total is 100 × (1 + n % 37).
QByteArray nota(int n) {
    const QString cnpj = cnpjDoEmitente(n % 100);
    // The key comes to 6 + 14 + 5 + 9 + 9 = 43 digits, plus the check digit for 44.
    const QString chave = comDigito(u"352611"_s + cnpj + u"55001"_s +
                                    QString::number(n).rightJustified(9, QLatin1Char('0')) + u"112345678"_s);
    const int dups = n % 13;
    const double total = 100.0 * (1 + n % 37);
    QString cobr;
    // Every duplicata but the last is total/dups cut down to cents, and the last takes the
    // remainder so the parts add up to vNF. For n = 3 the total is 400: 133.33, 133.33, then 400 −
    // 266.66 = 133.34.
    for (int i = 1; i <= dups; ++i)
        cobr += u"<dup><nDup>%1</nDup><dVenc>2027-%2-10</dVenc><vDup>%3</vDup></dup>"_s.arg(i, 3, 10, QLatin1Char('0'))
                    .arg(i, 2, 10, QLatin1Char('0'))
                    .arg(QString::number(i == dups ? total - (dups - 1) * std::floor(total / dups * 100) / 100
                                                   : std::floor(total / dups * 100) / 100,
                                         'f', 2));
    // A note with no duplicatas carries no cobr element.
    if (dups)
        cobr = u"<cobr>%1</cobr>"_s.arg(cobr);
    // %1 fills both the Id and chNFe, so each note's key matches its protocol. The final
    // two-argument arg fills %5 and %6 together.
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
           "xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
           "<NFe><infNFe versao=\"4.00\" Id=\"NFe%1\"><ide><mod>55</mod><serie>1</serie><nNF>%2</nNF>"
           "<dhEmi>2026-11-05T10:30:00-03:00</dhEmi></ide><emit><CNPJ>%3</CNPJ><xNome>Fornecedor %4 Ltda</xNome>"
           "<enderEmit><xLgr>Rua %4</xLgr><nro>1</nro><xBairro>Centro</xBairro><xMun>Curitiba</xMun><UF>PR</UF>"
           "<CEP>80010000</CEP></enderEmit><IE>9012345678</IE></emit><dest><CNPJ>12345678000195</CNPJ></dest>"
           "<total><ICMSTot><vNF>%5</vNF></ICMSTot></total>%6</infNFe></NFe>"
           "<protNFe versao=\"4.00\"><infProt><chNFe>%1</chNFe><cStat>100</cStat></infProt></protNFe></nfeProc>"_s
               .arg(chave)
               .arg(n)
               .arg(cnpj)
               .arg(n % 100)
               .arg(QString::number(total, 'f', 2), cobr)
               .toUtf8();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // At least one note, so the per-file average below never divides by zero.
    const int notas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    QTemporaryDir dir;
    const QString banco = dir.filePath(u"nfe.fdb"_s);
    schema::createDatabase(banco, true);
    const QString pasta = dir.filePath(u"notas"_s);
    QDir().mkpath(pasta);
    for (int n = 1; n <= notas; ++n) {
        // Names are zero-padded to five digits (00042.xml), so alphabetical order follows note
        // number up to 99,999.
        QFile f(u"%1/%2.xml"_s.arg(pasta).arg(n, 5, 10, QLatin1Char('0')));
        f.open(QIODevice::WriteOnly);
        f.write(nota(n));
    }
    DataModules modulos;
    DataModules::Opcoes op;
    op.caminho = banco;
    modulos.criar(op);
    // Positions the logged-in-user query on ADMIN before importing.
    modulos.dmconf->QUsuarioLogado->locate(u"LOGIN"_s, u"ADMIN"_s);

    // relogio times the whole folder. arquivo restarts at each result, so each interval runs from
    // the previous result, and the first one includes setup inside importarPasta.
    QElapsedTimer relogio, arquivo;
    relogio.start();
    arquivo.start();
    qint64 pior = 0;
    int importadas = 0;
    QString primeiraRecusa;
    importacaonfe::importarPasta(modulos.dmMovimento, pasta, QString(), [&](const importacaonfe::Resultado& r) {
        pior = std::max(pior, arquivo.nsecsElapsed());
        arquivo.restart();
        // A positive codMovimento counts as imported. Otherwise only the first refusal's reason is
        // kept.
        if (r.codMovimento > 0)
            ++importadas;
        else if (primeiraRecusa.isEmpty())
            primeiraRecusa = r.motivo;
    });
    const double ms = relogio.nsecsElapsed() / 1e6;
    std::printf("%d notes, %d imported in %.0f ms: %.2f ms per file, slowest %.2f ms\n", notas, importadas, ms,
                ms / notas, pior / 1e6);
    if (!primeiraRecusa.isEmpty())
        std::printf("first refusal: %s\n", qPrintable(primeiraRecusa));
    {
        db::Transaction t(modulos.dm->Database);
        for (const char* q : {"SELECT COUNT(*) FROM MOVIMENTOSNFE", "SELECT COUNT(*) FROM FORNECEDORES",
                              "SELECT COUNT(*) FROM PARCELASCONTAS",
                              "SELECT SUM(VALORTOTAL) FROM MOVIMENTOSPRODUTOS M JOIN MOVIMENTOSNFE N ON "
                              "N.CODMOVIMENTO = M.CODMOVIMENTO"})
            std::printf("%-95s %s\n", q, qPrintable(db::executeSql(&t, QString::fromUtf8(q)).at(0).toString()));
        t.commit();
    }
    modulos.destruir();
    std::printf("database file: %.1f MB\n", QFileInfo(banco).size() / 1e6);
    // The exit status is 1 unless every note was imported.
    return importadas == notas ? 0 : 1;
}
