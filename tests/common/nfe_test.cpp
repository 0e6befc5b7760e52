// Supplier notes (NF-e XML) read into a payable; the files are made here, none comes from a real company.
#include "common/nfe.h"
#include "common/boleto.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

struct Modelo {
    QString emitente = S("<CNPJ>11222333000181</CNPJ>");
    QString chave = S("35261111222333000181550010000012341123456780");
    int duplicatas = 3;
    double total = 300.00;
    bool comFatura = true;
    bool processada = true; // nfeProc with its protocol, or a bare NFe
    QString versao = S("4.00");
};

QByteArray xml(const Modelo& m) {
    QString dups;
    for (int i = 1; i <= m.duplicatas; ++i)
        dups += S("<dup><nDup>%1</nDup><dVenc>2027-%2-10</dVenc><vDup>%3</vDup></dup>")
                    .arg(i, 3, 10, QLatin1Char('0'))
                    .arg(i, 2, 10, QLatin1Char('0'))
                    .arg(QString::number(m.total / m.duplicatas, 'f', 2));
    const QString cobr = m.duplicatas || m.comFatura
                             ? S("<cobr>%1%2</cobr>")
                                   .arg(m.comFatura ? S("<fat><nFat>1234</nFat><vOrig>%1</vOrig><vDesc>0.00</vDesc>"
                                                        "<vLiq>%1</vLiq></fat>")
                                                          .arg(QString::number(m.total, 'f', 2))
                                                    : QString(),
                                        dups)
                             : QString();
    const QString nfe =
        S("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"%1\" Id=\"NFe%2\">"
          "<ide><cUF>35</cUF><natOp>Venda de mercadoria</natOp><mod>55</mod><serie>1</serie><nNF>1234</nNF>"
          "<dhEmi>2026-11-05T10:30:00-03:00</dhEmi><tpNF>1</tpNF></ide>"
          "<emit>%3<xNome>Madeireira Boa Vista &amp; Filhos Ltda</xNome><xFant>Boa Vista</xFant>"
          "<enderEmit><xLgr>Rua das Araucárias</xLgr><nro>120</nro><xBairro>Centro</xBairro><cMun>4106902</cMun>"
          "<xMun>Curitiba</xMun><UF>PR</UF><CEP>80010000</CEP><fone>4133221100</fone></enderEmit>"
          "<IE>9012345678</IE><CRT>3</CRT></emit>"
          "<dest><CNPJ>99888777000166</CNPJ><xNome>Empresa Exemplo</xNome></dest>"
          "<total><ICMSTot><vProd>%4</vProd><vNF>%4</vNF></ICMSTot></total>%5</infNFe></NFe>")
            .arg(m.versao, m.chave, m.emitente, QString::number(m.total, 'f', 2), cobr);
    if (!m.processada)
        return nfe.toUtf8();
    return S("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
             "xmlns=\"http://www.portalfiscal.inf.br/nfe\">%1<protNFe versao=\"4.00\"><infProt>"
             "<chNFe>%2</chNFe><cStat>100</cStat></infProt></protNFe></nfeProc>")
        .arg(nfe, m.chave)
        .toUtf8();
}

nfe::Nota ler(const QByteArray& dados) {
    QBuffer b;
    b.setData(dados);
    b.open(QIODevice::ReadOnly);
    return nfe::ler(&b);
}

TEST(NFe, TheNoteBecomesSupplierExpenseAndInstallments) {
    const struct {
        int duplicatas;
        bool processada;
        bool comFatura;
    } casos[] = {{0, true, false}, {1, true, true}, {12, false, true}, {3, true, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.duplicatas);
        Modelo m;
        m.duplicatas = c.duplicatas;
        m.processada = c.processada;
        m.comFatura = c.comFatura;
        m.total = 1200.00;
        const nfe::Nota n = ler(xml(m));
        ASSERT_TRUE(n.valida) << n.erro.toStdString();
        EXPECT_EQ(n.chave, m.chave);
        EXPECT_EQ(n.numero, S("1234"));
        EXPECT_EQ(n.serie, S("1"));
        EXPECT_EQ(n.emissao, QDate(2026, 11, 5));
        EXPECT_EQ(n.emitente.documento, S("11222333000181"));
        EXPECT_FALSE(n.emitente.cpf);
        EXPECT_EQ(n.emitente.nome, S("Madeireira Boa Vista & Filhos Ltda"));
        EXPECT_EQ(n.emitente.fantasia, S("Boa Vista"));
        EXPECT_EQ(n.emitente.logradouro, S("Rua das Araucárias"));
        EXPECT_EQ(n.emitente.cidade, S("Curitiba"));
        EXPECT_EQ(n.emitente.uf, S("PR"));
        EXPECT_EQ(n.emitente.cep, S("80010000"));
        EXPECT_EQ(n.emitente.inscricaoEstadual, S("9012345678"));
        EXPECT_EQ(n.destinatario, S("99888777000166"));
        EXPECT_DOUBLE_EQ(n.valorAPagar, 1200.00);
        ASSERT_EQ(n.duplicatas.size(), c.duplicatas);
        if (c.duplicatas) {
            EXPECT_EQ(n.duplicatas.last().numero, QString::number(c.duplicatas).rightJustified(3, QLatin1Char('0')));
            EXPECT_EQ(n.duplicatas.last().vencimento, QDate(2027, c.duplicatas, 10));
            EXPECT_DOUBLE_EQ(n.duplicatas.first().valor, 1200.00 / c.duplicatas);
        }
    }
}

TEST(NFe, ACpfIssuerIsKeptAsSuch) {
    Modelo m;
    m.emitente = S("<CPF>52998224725</CPF>");
    const nfe::Nota n = ler(xml(m));
    ASSERT_TRUE(n.valida) << n.erro.toStdString();
    EXPECT_TRUE(n.emitente.cpf);
    EXPECT_EQ(n.emitente.documento, S("52998224725"));
}

TEST(NFe, WhatCannotBeTakenIsRefusedSayingWhy) {
    Modelo chaveErrada;
    chaveErrada.chave = S("35261111222333000181550010000012341123456781");
    Modelo naoFecha;
    naoFecha.duplicatas = 3;
    naoFecha.total = 100.00; // three of 33,33
    Modelo antiga;
    antiga.versao = S("3.10");
    const QByteArray inteira = xml(Modelo{});
    const struct {
        QByteArray dados;
        const char* razao;
    } casos[] = {
        {xml(chaveErrada), "não confere"},
        {xml(naoFecha), "não fecham"},
        {xml(antiga), "3.10"},
        {inteira.left(inteira.size() / 2), "XML"},
        {"<?xml version=\"1.0\"?><CTe><infCte/></CTe>", "não é uma NF-e"},
        {"", "vazio"},
    };
    for (const auto& c : casos) {
        const nfe::Nota n = ler(c.dados);
        EXPECT_FALSE(n.valida) << c.razao;
        EXPECT_TRUE(n.erro.contains(S(c.razao))) << c.razao << ": " << n.erro.toStdString();
    }
}

} // namespace
