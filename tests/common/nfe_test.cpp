// Supplier notes (NF-e XML) read into a payable; the files are made here, none comes from a real company.
#include "common/nfe.h"
#include "common/boleto.h"
#include "support/nfe_exemplo.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

using testing_support::Modelo;
using testing_support::xml;

QString S(const char* s) { return QString::fromUtf8(s); }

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
