#include "support/modulos.h"

#include "data/tdm.h"
#include "data/tdmconsultas.h"
#include "platform/db/statement.h"

#include <map>

using db::Dataset;

class TDmConsultasTest : public testing_support::ModulosTest {
protected:
    void SetUp() override {
        ModulosTest::SetUp();
        tela->dialogo = [this](const QString& nome, QObject* contexto) {
            contextos[nome] = contexto;
            return 0;
        };
    }
    TDmConsultas* cons() { return modulos->dmConsultas; }
    std::map<QString, QObject*> contextos;
};

TEST_F(TDmConsultasTest, OrigensDosChequesDeExemplo) {
    // Cheque 12 (customer's, given at sale 21) also paid an installment of that sale.
    for (const char* comando :
         {"INSERT INTO PARCELASCONTAS (CODPARCELA, CODCONTA, NRPARCELA, VALORPARCELA, VENCIMENTO, DOCUMENTO, "
          "PAGO) "
          "VALUES (30, 21, 1, 800, CURRENT_DATE - 20, 'VE-21/1', 'S')",
          "INSERT INTO PARCELASPGTO (CODPARCELAPGTO, CODPARCELA, VALOR, DATA, TIPO) VALUES (30, 30, 800, "
          "CURRENT_DATE - 20, 'C')",
          "INSERT INTO CHPARCELAS (CODCHPARCELA, CODCHEQUE, CODPARCELAPGTO) VALUES (30, 12, 30)"})
        db::executeSql(modulos->dm->Transaction, QString::fromUtf8(comando));

    struct Caso {
        int cheque;
        QStringList janelas;
        const char* nome; // name shown by the first window
        int codMovimento; // of the first window's row
    };
    const Caso casos[] = {
        // own cheque that paid the first installment of the timber purchase
        {4, {QStringLiteral("TFOrigemCHParcelaForn")}, "Serraria Paraná", 1},
        // own cheque handed over at the entry of expense 9
        {5, {QStringLiteral("TFOrigemChMovForn")}, "Auto Peças São Jorge", 9},
        // customer's cheque given at sale 23 and passed on to pay an installment of the freight
        {14, {QStringLiteral("TFOrigemCHParcelaForn"), QStringLiteral("TFOrigemChMovCli")}, "Transportes Rodrigues", 5},
        {12, {QStringLiteral("TFOrigemCHParcelaCli"), QStringLiteral("TFOrigemChMovCli")}, "José Carlos Pereira", 21},
        // registered on its own: no origin
        {2, {}, nullptr, 0},
    };
    const std::map<QString, std::pair<Dataset*, const char*>> janelas = {
        {QStringLiteral("TFOrigemCHParcelaForn"), {cons()->QOrigeCHParcelaForn, "FORNECEDOR"}},
        {QStringLiteral("TFOrigemChMovForn"), {cons()->QOrigeChMovForn, "FONECEDOR"}},
        {QStringLiteral("TFOrigemCHParcelaCli"), {cons()->QOrigeCHParcelaCli, "CLIENTE"}},
        {QStringLiteral("TFOrigemChMovCli"), {cons()->QOrigeChMovCli, "CLIENTE"}},
    };
    for (const Caso& c : casos) {
        tela->dialogos.clear();
        contextos.clear();
        cons()->MostrarOrigens(c.cheque);
        EXPECT_EQ(tela->dialogos, c.janelas) << "cheque " << c.cheque;
        for (const auto& [janela, origem] : janelas) {
            Dataset* d = origem.first;
            // Every query is reopened, so a window left open shows the new cheque's rows, or none.
            EXPECT_TRUE(d->active());
            EXPECT_EQ(d->isEmpty(), !c.janelas.contains(janela))
                << "cheque " << c.cheque << " " << janela.toStdString();
            if (contextos.count(janela)) {
                EXPECT_EQ(contextos[janela], d);
            }
        }
        if (c.janelas.isEmpty())
            continue;
        const auto& [primeira, campo] = janelas.at(c.janelas.first());
        EXPECT_EQ(primeira->field(QString::fromLatin1(campo))->asString(), QString::fromUtf8(c.nome))
            << "cheque " << c.cheque;
        EXPECT_EQ(primeira->field(QStringLiteral("CODMOVIMENTO"))->asInteger(), c.codMovimento)
            << "cheque " << c.cheque;
    }
}

TEST_F(TDmConsultasTest, ParcelasPagasComOMesmoChequeVemTodas) {
    // Cheque 4 also paid the second installment of the timber purchase.
    for (const char* comando :
         {"INSERT INTO PARCELASPGTO (CODPARCELAPGTO, CODPARCELA, VALOR, DATA, TIPO) VALUES (31, 2, 0.01, "
          "CURRENT_DATE, 'C')",
          "INSERT INTO CHPARCELAS (CODCHPARCELA, CODCHEQUE, CODPARCELAPGTO) VALUES (31, 4, 31)"})
        db::executeSql(modulos->dm->Transaction, QString::fromUtf8(comando));
    cons()->MostrarOrigens(4);
    Dataset* q = cons()->QOrigeCHParcelaForn;
    ASSERT_EQ(q->recordCount(), 2);
    QList<int> nrs;
    for (q->first(); !q->eof(); q->next())
        nrs << q->field(QStringLiteral("NRPARCELA"))->asInteger();
    std::sort(nrs.begin(), nrs.end());
    EXPECT_EQ(nrs, (QList<int>{1, 2}));
    EXPECT_EQ(q->field(QStringLiteral("VALORPARCELA"))->displayText(), QStringLiteral("3.000,00"));
    EXPECT_EQ(q->field(QStringLiteral("NRPARCELA"))->label(), QStringLiteral("Nr.Parc"));
    EXPECT_EQ(tela->dialogos, QStringList{QStringLiteral("TFOrigemCHParcelaForn")});
}
