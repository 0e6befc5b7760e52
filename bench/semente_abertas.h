/*
 * Builds the seed script for a Firebird database: one state, city, company, branch, account,
 * configuration row and payment plan, then an EXECUTE BLOCK that inserts 200 suppliers and
 * `movimentos` movements. Movement M belongs to supplier 1 + MOD(M, 200), is dated MOD(M, 300)
 * days back, and carries a document and 10 open installments keyed (M - 1) * 10 + K. Installment K
 * is due 30 * K - MOD(M, 300) days from today. For M = 3, K = 2 this gives key 22, supplier 4, due
 * in 57 days, and with the default fator an amount of 100 + 22 * 1.37 = 130.14.
 */
#pragma once

// Open payables for the benchmarks that read the main list whole: 200 suppliers and movements of 10 open
// installments each, suppliers in turn, due over the coming months.
#include <QString>

// `movimentos` movements; the suppliers' names end with `sufixo`, installment amounts are 100 + n * `fator`.
inline QString sementeAbertas(int movimentos, const QString& sufixo = QStringLiteral(" Ltda"),
                              const QString& fator = QStringLiteral("1.37")) {
    // %1 is the movement count, %2 the name suffix and %3 the amount factor. The first arg() fills
    // the lowest marker, %1, so the two-argument arg() then fills %2 and %3. fator is spliced in
    // as SQL text, so it must read as a number there. SET TERM switches the statement terminator
    // because the block body holds semicolons.
    return QString::fromUtf8(R"(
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
      VALUES (:I, 'Fornecedor ' || LPAD(:I, 4, '0') || '%2', 'A', 'N');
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
        VALUES (:P, :M, :K, 100 + MOD(:P, 997) * %3, DATEADD(30 * :K - MOD(:M, 300) DAY TO CURRENT_DATE),
                'NF' || :M || '/' || :K, 'N');
      K = K + 1;
    END
    M = M + 1;
  END
END^
SET TERM ; ^
)")
        .arg(movimentos)
        .arg(sufixo, fator);
}
