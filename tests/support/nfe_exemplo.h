/*
 * Builds made-up NF-e XML for the tests. Modelo holds the values a test varies, chaveDaNota makes
 * an access key with its modulo 11 check digit, and xml assembles a note from a Modelo. The
 * billing block, the duplicates and the processed wrapper with its protocol all depend on Modelo's
 * fields.
 */
#pragma once

#include "common/boleto.h"

#include <QByteArray>
#include <QString>

// A supplier's NF-e made up for the tests, in the layout the program reads; no real company's note.

namespace testing_support {

// The defaults give a processed note of 300.00 with a bill and three duplicates of 100.00.
struct Modelo {
    QString emitente = QString::fromUtf8("<CNPJ>11222333000181</CNPJ>");
    QString chave = QString::fromUtf8("35261111222333000181550010000012341123456780");
    int duplicatas = 3;
    double total = 300.00;
    bool comFatura = true;
    bool processada = true; // nfeProc with its protocol, or a bare NFe
    QString versao = QString::fromUtf8("4.00");
    QString destinatario = QString::fromUtf8("99888777000166");
    QString numero = QString::fromUtf8("1234");
};

// A valid access key of the sample issuer for note number `numero` (its modulo 11 digit computed).
inline QString chaveDaNota(int numero) {
    // Twenty-five fixed digits, the number padded to nine and nine more fixed digits make 43, e.g.
    // 1234 becomes "000001234"; the appended check digit makes 44.
    const QString base = QString::fromUtf8("3526111122233300018155001") +
                         QString::number(numero).rightJustified(9, QLatin1Char('0')) + QString::fromUtf8("112345678");
    return base + QString::number(boleto::modulo11(base));
}

inline QByteArray xml(const Modelo& m) {
    QString dups;
    // Duplicate i is numbered with three digits, due on the 10th of month i of 2027, and worth the
    // total divided evenly to two decimals, e.g. 300.00 over 3 gives "001", "2027-01-10",
    // "100.00".
    for (int i = 1; i <= m.duplicatas; ++i)
        dups += QString::fromUtf8("<dup><nDup>%1</nDup><dVenc>2027-%2-10</dVenc><vDup>%3</vDup></dup>")
                    .arg(i, 3, 10, QLatin1Char('0'))
                    .arg(i, 2, 10, QLatin1Char('0'))
                    .arg(QString::number(m.total / m.duplicatas, 'f', 2));
    // The billing block is left out only when there are no duplicates and no bill; the bill
    // repeats the total as original and net value, with a zero discount.
    const QString cobr =
        m.duplicatas || m.comFatura
            ? QString::fromUtf8("<cobr>%1%2</cobr>")
                  .arg(m.comFatura ? QString::fromUtf8("<fat><nFat>1234</nFat><vOrig>%1</vOrig><vDesc>0.00</vDesc>"
                                                       "<vLiq>%1</vLiq></fat>")
                                         .arg(QString::number(m.total, 'f', 2))
                                   : QString(),
                       dups)
            : QString();
    // The multi-argument arg fills %1 to %7 in order: version, key, issuer element, total (used
    // both for products and for the note), billing, recipient and number. The issuer is inserted
    // as raw XML.
    const QString nfe =
        QString::fromUtf8(
            "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"%1\" Id=\"NFe%2\">"
            "<ide><cUF>35</cUF><natOp>Venda de mercadoria</natOp><mod>55</mod><serie>1</serie><nNF>%7</nNF>"
            "<dhEmi>2026-11-05T10:30:00-03:00</dhEmi><tpNF>1</tpNF></ide>"
            "<emit>%3<xNome>Madeireira Boa Vista &amp; Filhos Ltda</xNome><xFant>Boa Vista</xFant>"
            "<enderEmit><xLgr>Rua das Araucárias</xLgr><nro>120</nro><xBairro>Centro</xBairro><cMun>4106902</cMun>"
            "<xMun>Curitiba</xMun><UF>PR</UF><CEP>80010000</CEP><fone>4133221100</fone></enderEmit>"
            "<IE>9012345678</IE><CRT>3</CRT></emit>"
            "<dest><CNPJ>%6</CNPJ><xNome>Empresa Exemplo</xNome></dest>"
            "<total><ICMSTot><vProd>%4</vProd><vNF>%4</vNF></ICMSTot></total>%5</infNFe></NFe>")
            .arg(m.versao, m.chave, m.emitente, QString::number(m.total, 'f', 2), cobr, m.destinatario, m.numero);
    // An unprocessed note is the bare NFe element, with no XML declaration.
    if (!m.processada)
        return nfe.toUtf8();
    // The processed form wraps the same note with a protocol that repeats its key and carries
    // status 100.
    return QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
                             "xmlns=\"http://www.portalfiscal.inf.br/nfe\">%1<protNFe versao=\"4.00\"><infProt>"
                             "<chNFe>%2</chNFe><cStat>100</cStat></infProt></protNFe></nfeProc>")
        .arg(nfe, m.chave)
        .toUtf8();
}

} // namespace testing_support
