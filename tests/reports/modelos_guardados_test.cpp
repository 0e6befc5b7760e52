/*
 * Prints each shipped report template against small in-memory data sets and compares the words on
 * every page, with their positions, to the stored golden copies. Fixture owns the MemoryPipeline
 * objects, and the builder functions add pipelines named and shaped as the print screens provide
 * them. casos() pairs each template name with the builders it needs. For each case the
 * parameterized test builds a fresh Fixture and runs its builder. It then gets the words from
 * palavrasDoModelo and compares them with igualAoGuardado.
 */
#include "platform/report/pipeline.h"
#include "support/golden.h"

#include <QDate>
#include <QRegularExpression>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using report::MemoryPipeline;

namespace {

// A small fixed data set for each shipped template, under the names and fields the print screens give them.
// The words of every page and their places are kept in tests/reports/golden: a change of layout shows here
// and is stored again only on purpose.
struct Fixture {
    // Owns every pipeline, so the pointers handed out by add and lista stay valid only while the
    // Fixture lives.
    std::vector<std::unique_ptr<report::Pipeline>> pipes;
    // Each row's values must follow the order of campos. The cast holds because the element just
    // pushed is a MemoryPipeline.
    MemoryPipeline* add(const QString& nome, const QStringList& campos, std::vector<QVariantList> linhas) {
        pipes.push_back(std::make_unique<MemoryPipeline>(nome, campos, std::move(linhas)));
        return static_cast<MemoryPipeline*>(pipes.back().get());
    }
    // Gives non-owning pointers in the order the pipelines were added.
    std::vector<report::Pipeline*> lista() const {
        std::vector<report::Pipeline*> l;
        for (const auto& p : pipes)
            l.push_back(p.get());
        return l;
    }
};

void empresa(Fixture& f) {
    f.add(
        QStringLiteral("Empresa"),
        {QStringLiteral("RAZAOSOCIAL"), QStringLiteral("CNPJ"), QStringLiteral("CIDADE"), QStringLiteral("CIDADE_UF")},
        {{QStringLiteral("Madeireira Boa Vista Ltda"), QStringLiteral("12.345.678/0001-90"), QStringLiteral("Londrina"),
          QStringLiteral("Londrina - PR")}});
}

// The name is a parameter so each template gets the list under the pipeline name it reads.
// NF-1020's second installment is partly paid, with RESTANTE 1000.5 of 1500.
void contasPagar(Fixture& f, const QString& nome) {
    const QStringList campos{QStringLiteral("FORNECEDOR"),    QStringLiteral("VENCIMENTO"),
                             QStringLiteral("DOCUMENTO"),     QStringLiteral("NRPARCELA"),
                             QStringLiteral("PLANODECONTAS"), QStringLiteral("VALORPARCELA"),
                             QStringLiteral("RESTANTE")};
    f.add(nome, campos,
          {{QStringLiteral("Aços Paraná S/A"), QDate(2026, 12, 5), QStringLiteral("NF-1020"), 1,
            QStringLiteral("Matéria-Prima"), 1500.0, 1500.0},
           {QStringLiteral("Aços Paraná S/A"), QDate(2027, 1, 5), QStringLiteral("NF-1020"), 2,
            QStringLiteral("Matéria-Prima"), 1500.0, 1000.5},
           {QStringLiteral("Transportes Rápido Ltda"), QDate(2026, 12, 20), QStringLiteral("CT-77"), 1,
            QStringLiteral("Fretes"), 320.45, 320.45}});
}

// Templates read the cheques under different names ("Cheques", "Cheque", "CHEQUES"). The two
// values, 1234.56 and 320.45, sum to 1555.01.
void cheques(Fixture& f, const QString& nome) {
    f.add(nome,
          {QStringLiteral("CODCHEQUE"), QStringLiteral("NOME"), QStringLiteral("BANCO"), QStringLiteral("AGENCIA"),
           QStringLiteral("CONTA"), QStringLiteral("NRCHEQUE"), QStringLiteral("VALOR"), QStringLiteral("VENCIMENTO")},
          {{1, QStringLiteral("Aços Paraná S/A"), QStringLiteral("001"), QStringLiteral("1234-5"),
            QStringLiteral("45.678-9"), QStringLiteral("000851"), 1234.56, QDate(2026, 12, 28)},
           {2, QStringLiteral("Transportes Rápido Ltda"), QStringLiteral("237"), QStringLiteral("0456"),
            QStringLiteral("9.876-0"), QStringLiteral("000852"), 320.45, QDate(2027, 1, 10)}});
}

// A purchase with every data set the purchase print screen offers, one movement.
void compra(Fixture& f) {
    // Purchase templates need more company fields than empresa() adds, so compra builds its own
    // "Empresa".
    f.add(QStringLiteral("Empresa"),
          {QStringLiteral("RAZAOSOCIAL"), QStringLiteral("CNPJ"), QStringLiteral("IE"), QStringLiteral("ENDERECO"),
           QStringLiteral("NUMERO"), QStringLiteral("BAIRRO"), QStringLiteral("CIDADE_UF"), QStringLiteral("FONE")},
          {{QStringLiteral("Madeireira Boa Vista Ltda"), QStringLiteral("12.345.678/0001-90"),
            QStringLiteral("244.123.456.110"), QStringLiteral("Avenida das Indústrias"), QStringLiteral("1500"),
            QStringLiteral("Distrito Industrial"), QStringLiteral("Campinas-SP"), QStringLiteral("(19) 3232-1000")}});
    // Every detail set below carries CODMOVIMENTO 1, the same as this single movement row.
    f.add(QStringLiteral("Movimentacao"),
          {QStringLiteral("CODMOVIMENTO"), QStringLiteral("TIPO"), QStringLiteral("DATA"),
           QStringLiteral("DATASAIDAENTRADA"), QStringLiteral("CODIGOCONTABIL"), QStringLiteral("PLANODECONTAS"),
           QStringLiteral("FILIAL"), QStringLiteral("FUNCIONARIO")},
          {{1, QStringLiteral("DP"), QDate(2026, 12, 1), QDate(2026, 12, 2), QStringLiteral("4.02.003"),
            QStringLiteral("Matéria-prima"), QStringLiteral("Matriz Campinas"), QStringLiteral("Ana Souza")}});
    f.add(QStringLiteral("DocMov"),
          {QStringLiteral("CODMOVIMENTO"), QStringLiteral("NRDOCUMENTO"), QStringLiteral("TIPODOC"),
           QStringLiteral("CFOP"), QStringLiteral("NATUREZA"), QStringLiteral("ALIQICMS"), QStringLiteral("BASEICMS"),
           QStringLiteral("ICMS")},
          {{1, QStringLiteral("004512"), QStringLiteral("NF"), QStringLiteral("1101"),
            QStringLiteral("Compra para industrialização"), 18.0, 9000.0, 1620.0}});
    f.add(QStringLiteral("Fornecedor"),
          {QStringLiteral("CODMOVIMENTO"), QStringLiteral("CODFORNECEDOR"), QStringLiteral("NOME"),
           QStringLiteral("RAZAOSOCIAL"), QStringLiteral("CGCCPF"), QStringLiteral("RGIE"), QStringLiteral("ENDERECO"),
           QStringLiteral("BAIRRO"), QStringLiteral("CIDADE_UF"), QStringLiteral("CEP"), QStringLiteral("FONE")},
          {{1, 1, QStringLiteral("Serraria Paraná"), QStringLiteral("Serraria Paraná Indústria de Madeiras Ltda"),
            QStringLiteral("76.543.210/0001-98"), QStringLiteral("9012345678"),
            QStringLiteral("Rodovia PR-445, km 12, S/N"), QStringLiteral("Zona Rural"), QStringLiteral("Londrina-PR"),
            QStringLiteral("86055-000"), QStringLiteral("(43) 3325-7788")}});
    // Each line's TOTAL is QTD times VALOR: 2×1250=2500, 37.5×8=300 and 1250×10.5=13125. They sum
    // to the 15925 in Totais.
    f.add(QStringLiteral("Produtos"),
          {QStringLiteral("CODMOVIMENTO"), QStringLiteral("CODPRODUTO"), QStringLiteral("PRODUTO"),
           QStringLiteral("UNIDADE"), QStringLiteral("QTD"), QStringLiteral("VALOR"), QStringLiteral("TOTAL")},
          {{1, 1, QStringLiteral("Porta de madeira maciça 80 cm"), QStringLiteral("UN"), 2.0, 1250.0, 2500.0},
           {1, 2, QStringLiteral("Tábua de pinus 30 cm"), QStringLiteral("M"), 37.5, 8.0, 300.0},
           {1, 3, QStringLiteral("Rodapé de madeira 7 cm"), QStringLiteral("M"), 1250.0, 10.5, 13125.0}});
    // The two expenses sum to 9350.5, which is TOTALDESPESAS. The freight expense matches the
    // 350.5 in "Frete".
    f.add(QStringLiteral("Despesas"),
          {QStringLiteral("CODMOVIMENTO"), QStringLiteral("TIPODESPESA"), QStringLiteral("DESCRICAO"),
           QStringLiteral("VALOR")},
          {{1, QStringLiteral("Despesa"), QStringLiteral("Compra de madeira serrada"), 9000.0},
           {1, QStringLiteral("Frete"), QStringLiteral("Frete Curitiba-Campinas"), 350.5}});
    // The three installments, 8325.17 + 8325.17 + 8325.16, come to exactly 24975.50, the final
    // total.
    f.add(QStringLiteral("Parcelas"),
          {QStringLiteral("CODMOVIMENTO"), QStringLiteral("NRPARCELA"), QStringLiteral("DOCUMENTO"),
           QStringLiteral("VENCIMENTO"), QStringLiteral("SITUACAO"), QStringLiteral("VALORPARCELA")},
          {{1, 1, QStringLiteral("004512/1"), QDate(2026, 12, 31), QStringLiteral("Paga"), 8325.17},
           {1, 2, QStringLiteral("004512/2"), QDate(2027, 1, 30), QStringLiteral("Em aberto"), 8325.17},
           {1, 3, QStringLiteral("004512/3"), QDate(2027, 3, 1), QStringLiteral("Em aberto"), 8325.16}});
    f.add(QStringLiteral("Formas_PGTO"),
          {QStringLiteral("CODMOVIMENTO"), QStringLiteral("PLANOPGTO"), QStringLiteral("QTDPARCELAS"),
           QStringLiteral("DINHEIRO"), QStringLiteral("CHEQUES"), QStringLiteral("PARCELADO")},
          {{1, QStringLiteral("30/60/90 dias"), 3, 0.0, 0.0, 24975.5}});
    // 15925 of products plus 9350.5 of expenses give 25275.5. A flat discount of 300 brings it to
    // 24975.5.
    f.add(QStringLiteral("Acres_Desc"),
          {QStringLiteral("CODMOVIMENTO"), QStringLiteral("VALORMOVIMENTO"), QStringLiteral("DESCONTO"),
           QStringLiteral("TIPODESCONTO"), QStringLiteral("ACRESCIMO"), QStringLiteral("TIPOACRESCIMO"),
           QStringLiteral("TOTALFINAL")},
          {{1, 25275.5, 300.0, QStringLiteral("$"), 0.0, QStringLiteral("%"), 24975.5}});
    f.add(QStringLiteral("Frete"),
          {QStringLiteral("CODMOVIMENTO"), QStringLiteral("TRANSPORTADORA"), QStringLiteral("CNPJ"),
           QStringLiteral("MODALIDADE"), QStringLiteral("PLACA"), QStringLiteral("UFPLACA"), QStringLiteral("VALOR"),
           QStringLiteral("QTDVOLUMES"), QStringLiteral("ESPECIE"), QStringLiteral("PESOBRUTO"),
           QStringLiteral("PESOLIQUIDO")},
          {{1, QStringLiteral("Transportes Rodrigues"), QStringLiteral("24.681.357/0001-40"), QStringLiteral("FOB"),
            QStringLiteral("ABC1D23"), QStringLiteral("SP"), 350.5, 12, QStringLiteral("Fardos"), 1520.5, 1480.0}});
    f.add(QStringLiteral("Obs"), {QStringLiteral("CODMOVIMENTO"), QStringLiteral("DESCRICAO")},
          {{1, QStringLiteral("Entregar no galpão 2, das 8h às 17h. A madeira deve chegar seca e empilhada em "
                              "fardos de no máximo 1,5 m de altura; conferir a quantidade de cada fardo com a nota "
                              "antes de assinar o canhoto.")}});
    f.add(QStringLiteral("Totais"),
          {QStringLiteral("TOTALPRODUTOS"), QStringLiteral("TOTALIPI"), QStringLiteral("TOTALDESPESAS"),
           QStringLiteral("TOTALGERAL"), QStringLiteral("DINHEIRO"), QStringLiteral("CHEQUE"),
           QStringLiteral("PARCELAS"), QStringLiteral("SOMAPAGAMENTOS")},
          {{15925.0, 0.0, 9350.5, 24975.5, 0.0, 0.0, 24975.5, 24975.5}});
}

// Paid installments of two days, the second day with a partial payment and one without supplier (an
// employee's expense), in the list's usual order.
void contasPagas(Fixture& f) {
    // Rows 11 and 12 were paid on 2026-12-05. On 2026-12-11, row 13 paid 499.5 of 1500 and row 14
    // was paid. Row 14's empty QVariants leave its supplier code and name null.
    f.add(QStringLiteral("CONTAS_PAGAS"),
          {QStringLiteral("CODPARCELAPGTO"), QStringLiteral("CODFORNECEDOR"), QStringLiteral("FORNECEDOR"),
           QStringLiteral("DOCUMENTO"), QStringLiteral("NRPARCELA"), QStringLiteral("VENCIMENTO"),
           QStringLiteral("PLANODECONTAS"), QStringLiteral("CODMOVIMENTO"), QStringLiteral("VALORPARCELA"),
           QStringLiteral("DATAPGTO"), QStringLiteral("TOTALPAGO")},
          {{11, 3, QStringLiteral("Aços Paraná S/A"), QStringLiteral("NF-1020"), 1, QDate(2026, 12, 5),
            QStringLiteral("Matéria-Prima"), 40, 1500.0, QDate(2026, 12, 5), 1500.0},
           {12, 7, QStringLiteral("Transportes Rápido Ltda"), QStringLiteral("CT-77"), 1, QDate(2026, 12, 20),
            QStringLiteral("Fretes"), 41, 320.45, QDate(2026, 12, 5), 320.45},
           {13, 3, QStringLiteral("Aços Paraná S/A"), QStringLiteral("NF-1020"), 2, QDate(2027, 1, 5),
            QStringLiteral("Matéria-Prima"), 40, 1500.0, QDate(2026, 12, 11), 499.5},
           {14, QVariant(), QVariant(), QStringLiteral("RECIBO 9"), 1, QDate(2026, 12, 11),
            QStringLiteral("Despesas de Viagem"), 52, 85.0, QDate(2026, 12, 11), 85.0}});
}

struct Caso {
    const char* modelo;
    std::function<void(Fixture&)> dados;
};

// Built once, on the first call. The four purchase templates share the same compra builder.
const std::vector<Caso>& casos() {
    static const std::vector<Caso> c{
        {"CONTAS A PAGAR",
         [](Fixture& f) {
             empresa(f);
             contasPagar(f, QStringLiteral("CONTAS_PAGAR"));
         }},
        {"CONTAS A PAGAR POR FORNECEDOR",
         [](Fixture& f) {
             empresa(f);
             contasPagar(f, QStringLiteral("CONTAS_PAGAR"));
         }},
        {"CONTAS PAGAS",
         [](Fixture& f) {
             empresa(f);
             contasPagas(f);
         }},
        {"RP 0051 - CHEQUES PAGAR - OUTROS",
         [](Fixture& f) {
             empresa(f);
             cheques(f, QStringLiteral("Cheques"));
         }},
        {"RP 0051 - CHEQUES PAGAR - MATRICIAL",
         [](Fixture& f) {
             empresa(f);
             cheques(f, QStringLiteral("Cheques"));
         }},
        {"CHEQUE PADRAO",
         [](Fixture& f) {
             empresa(f);
             cheques(f, QStringLiteral("Cheque"));
             // Besides the cheque, the standard cheque layout reads the amount in words from
             // "Dados" and the date split into day, month and year from "DataCheque".
             f.add(QStringLiteral("Dados"), {QStringLiteral("Dados")},
                   {{QStringLiteral("UM MIL DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS X-X-X-")}});
             f.add(QStringLiteral("DataCheque"), {QStringLiteral("Dia"), QStringLiteral("Mes"), QStringLiteral("Ano")},
                   {{QStringLiteral("12"), QStringLiteral("DEZEMBRO"), QStringLiteral("2026")}});
         }},
        {"RECIBO",
         [](Fixture& f) {
             empresa(f);
             f.add(QStringLiteral("Recibo"),
                   {QStringLiteral("CODRECIBO"), QStringLiteral("VALOR"), QStringLiteral("ESTENSO"),
                    QStringLiteral("BENEFICIADO"), QStringLiteral("ENDERECO"), QStringLiteral("REFERENTE"),
                    QStringLiteral("EMITENTE"), QStringLiteral("ENDEMITENTE"), QStringLiteral("DOCEMITENTE"),
                    QStringLiteral("DATA")},
                   {{17, 850.0, QStringLiteral("OITOCENTOS E CINQUENTA REAIS"),
                     QStringLiteral("Madeireira Boa Vista Ltda"), QStringLiteral("Rua das Palmeiras, 100"),
                     QStringLiteral("Conserto do telhado do galpão"), QStringLiteral("José da Silva"),
                     QStringLiteral("Rua Sete, 12"), QStringLiteral("123.456.789-09"), QDate(2026, 12, 10)}});
         }},
        {"RECIBO PAGAMENTO",
         [](Fixture& f) {
             empresa(f);
             f.add(QStringLiteral("Configuracoes"), {QStringLiteral("CODCONF")}, {{1}});
             // The three installments sum to 2500, the PAGO in TOTAIS. The cheques' 1555.01 plus
             // 944.99 in cash give the same 2500.
             f.add(
                 QStringLiteral("PARCELAS"),
                 {QStringLiteral("FORNECEDOR"), QStringLiteral("DOCUMENTO"), QStringLiteral("NRPARCELA"),
                  QStringLiteral("VENCIMENTO"), QStringLiteral("VALORPARCELA"), QStringLiteral("TOTALPAGO")},
                 {{QStringLiteral("Aços Paraná S/A"), QStringLiteral("NF-1020"), 1, QDate(2026, 12, 5), 1000.0, 1000.0},
                  {QStringLiteral("Aços Paraná S/A"), QStringLiteral("NF-1020"), 2, QDate(2027, 1, 5), 1000.0, 1000.0},
                  {QStringLiteral("Aços Paraná S/A"), QStringLiteral("NF-1021"), 1, QDate(2027, 1, 5), 500.0, 500.0}});
             cheques(f, QStringLiteral("CHEQUES"));
             f.add(QStringLiteral("TOTAIS"),
                   {QStringLiteral("PAGO"), QStringLiteral("CHEQUES"), QStringLiteral("DINHEIRO")},
                   {{2500.0, 1555.01, 944.99}});
         }},
        {"RP 001 - COMPRA - OUTROS", compra},
        {"RP 001 - COMPRA NF - OUTROS", compra},
        {"RP 001 - COMPRA - MATRICIAL", compra},
        {"RP 001 - COMPRA NF - MATRICIAL", compra},
    };
    return c;
}

class ModeloGuardado : public testing::TestWithParam<Caso> {};

TEST_P(ModeloGuardado, PrintsAsStored) {
    if (!testing_support::temPdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is needed to read the PDF back";
    Fixture f;
    GetParam().dados(f);
    const QString nome = QString::fromUtf8(GetParam().modelo);
    // An empty result means nothing could be printed. ASSERT stops the case before any comparison
    // with the stored copy.
    const QString palavras = testing_support::palavrasDoModelo(nome, f.lista());
    ASSERT_FALSE(palavras.isEmpty()) << nome.toStdString();
    EXPECT_TRUE(testing_support::igualAoGuardado(nome, palavras));
}

// Test names are the template names with every character other than a letter or digit removed, for
// example "RP 001 - COMPRA NF - OUTROS" becomes RP001COMPRANFOUTROS. The twelve names that result
// are all distinct.
INSTANTIATE_TEST_SUITE_P(Modelos, ModeloGuardado, testing::ValuesIn(casos()),
                         [](const testing::TestParamInfo<Caso>& i) {
                             QString n = QString::fromUtf8(i.param.modelo);
                             n.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
                             return n.toStdString();
                         });

} // namespace
