// Supplier notes (NF-e XML) read into a payable; the files are made here, none comes from a real company.
#include "common/nfe.h"
#include "common/boleto.h"
#include "support/nfe_exemplo.h"

#include <QBuffer>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using testing_support::Modelo;
using testing_support::xml;

// nfe::ler reads from a device, so the bytes are wrapped in a read-only in-memory buffer; an empty
// array still opens, leaving ler to report the emptiness.
nfe::Nota ler(const QByteArray& dados) {
    QBuffer b;
    b.setData(dados);
    b.open(QIODevice::ReadOnly);
    return nfe::ler(&b);
}

// Each case changes only the installment count and the wrapper and invoice flags, while issuer,
// dates and total must come out the same. With n installments of 1200, the first is 1200/n (100
// for 12), and the last is numbered n padded to three digits ("012") and due on the 10th of month
// n of 2027.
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
        EXPECT_EQ(n.numero, u"1234"_s);
        EXPECT_EQ(n.serie, u"1"_s);
        EXPECT_EQ(n.emissao, QDate(2026, 11, 5));
        EXPECT_EQ(n.emitente.documento, u"11222333000181"_s);
        EXPECT_FALSE(n.emitente.cpf);
        EXPECT_EQ(n.emitente.nome, u"Madeireira Boa Vista & Filhos Ltda"_s);
        EXPECT_EQ(n.emitente.fantasia, u"Boa Vista"_s);
        EXPECT_EQ(n.emitente.logradouro, u"Rua das Araucárias"_s);
        EXPECT_EQ(n.emitente.cidade, u"Curitiba"_s);
        EXPECT_EQ(n.emitente.uf, u"PR"_s);
        EXPECT_EQ(n.emitente.cep, u"80010000"_s);
        EXPECT_EQ(n.emitente.inscricaoEstadual, u"9012345678"_s);
        EXPECT_EQ(n.destinatario, u"99888777000166"_s);
        EXPECT_DOUBLE_EQ(n.valorAPagar, 1200.00);
        ASSERT_EQ(n.duplicatas.size(), c.duplicatas);
        if (c.duplicatas) {
            EXPECT_EQ(n.duplicatas.last().numero, QString::number(c.duplicatas).rightJustified(3, QLatin1Char('0')));
            EXPECT_EQ(n.duplicatas.last().vencimento, QDate(2027, c.duplicatas, 10));
            EXPECT_DOUBLE_EQ(n.duplicatas.first().valor, 1200.00 / c.duplicatas);
        }
    }
}

// A CPF in place of a CNPJ sets cpf and keeps the 11 digits as the document.
TEST(NFe, ACpfIssuerIsKeptAsSuch) {
    Modelo m;
    m.emitente = u"<CPF>52998224725</CPF>"_s;
    const nfe::Nota n = ler(xml(m));
    ASSERT_TRUE(n.valida) << n.erro.toStdString();
    EXPECT_TRUE(n.emitente.cpf);
    EXPECT_EQ(n.emitente.documento, u"52998224725"_s);
}

// Each input must be refused with a reason naming its fault. The faults are an access key that
// does not match, three installments of 33,33 summing to 99,99 against 100,00, an older layout
// version, XML cut in half, a well-formed document of another kind, and no bytes at all.
TEST(NFe, WhatCannotBeTakenIsRefusedSayingWhy) {
    Modelo chaveErrada;
    chaveErrada.chave = u"35261111222333000181550010000012341123456781"_s;
    Modelo naoFecha;
    naoFecha.duplicatas = 3;
    naoFecha.total = 100.00; // three of 33,33
    Modelo antiga;
    antiga.versao = u"3.10"_s;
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
        EXPECT_TRUE(n.erro.contains(QString::fromUtf8(c.razao))) << c.razao << ": " << n.erro.toStdString();
    }
}

} // namespace
