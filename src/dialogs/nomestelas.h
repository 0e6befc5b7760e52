/*
 * Declares the names that screens are registered and opened under, as inline QString constants
 * whose text matches each identifier exactly. Because the constants are inline variables, every
 * translation unit shares a single instance of each. todas collects all 35 names in the same order
 * as the declarations, which is character-code order with uppercase before lowercase, so
 * TFChPagarID comes before TFCheque. Adding a screen means adding its constant and also its entry
 * in todas.
 */
#pragma once

#include <QString>
#include <QStringList>

// The names screens are registered and opened by, so that a misspelt one does not compile.
namespace telas::nomes {

// The string is spelled exactly like its identifier, so a screen must be registered under this
// same spelling, letter for letter, for lookups to find it.
inline const QString TFCalculadora = QStringLiteral("TFCalculadora");
inline const QString TFChPagarID = QStringLiteral("TFChPagarID");
inline const QString TFCheque = QStringLiteral("TFCheque");
inline const QString TFChequeMov = QStringLiteral("TFChequeMov");
inline const QString TFConfigGrids = QStringLiteral("TFConfigGrids");
inline const QString TFContasPagas = QStringLiteral("TFContasPagas");
inline const QString TFDespesasReceitas = QStringLiteral("TFDespesasReceitas");
inline const QString TFEmpresa = QStringLiteral("TFEmpresa");
inline const QString TFEscolhaPlano = QStringLiteral("TFEscolhaPlano");
inline const QString TFFluxoCaixa = QStringLiteral("TFFluxoCaixa");
inline const QString TFImprimeCheque = QStringLiteral("TFImprimeCheque");
inline const QString TFImprimeReciboPagamento = QStringLiteral("TFImprimeReciboPagamento");
inline const QString TFLocCPR = QStringLiteral("TFLocCPR");
inline const QString TFLocDespRec = QStringLiteral("TFLocDespRec");
inline const QString TFLocForn = QStringLiteral("TFLocForn");
inline const QString TFMenuConfiguracoes = QStringLiteral("TFMenuConfiguracoes");
inline const QString TFMostraDadosMov = QStringLiteral("TFMostraDadosMov");
inline const QString TFPagamento = QStringLiteral("TFPagamento");
inline const QString TFPagamentoEmConta = QStringLiteral("TFPagamentoEmConta");
inline const QString TFPagamentoVarias = QStringLiteral("TFPagamentoVarias");
inline const QString TFPesqCFOP = QStringLiteral("TFPesqCFOP");
inline const QString TFPesqCHCarteiraPPgto = QStringLiteral("TFPesqCHCarteiraPPgto");
inline const QString TFPesqChPagar = QStringLiteral("TFPesqChPagar");
inline const QString TFPesqCidades = QStringLiteral("TFPesqCidades");
inline const QString TFPesqContasPagarAgrupada = QStringLiteral("TFPesqContasPagarAgrupada");
// The value keeps the identifier's spelling as it stands, so registrations and lookups must use
// that exact text.
inline const QString TFPesqForncedor = QStringLiteral("TFPesqForncedor");
inline const QString TFPesqFuncionario = QStringLiteral("TFPesqFuncionario");
inline const QString TFPesqPgto = QStringLiteral("TFPesqPgto");
inline const QString TFRecibo = QStringLiteral("TFRecibo");
inline const QString TFRelChPagar = QStringLiteral("TFRelChPagar");
inline const QString TFRelCompra = QStringLiteral("TFRelCompra");
inline const QString TFRelContasPagar = QStringLiteral("TFRelContasPagar");
inline const QString TFRelPesquisa = QStringLiteral("TFRelPesquisa");
inline const QString TFRelRecibo = QStringLiteral("TFRelRecibo");
inline const QString TFUsuarios = QStringLiteral("TFUsuarios");

// Every name above: each must be registered by some subsystem.
inline const QStringList todas{TFCalculadora,
                               TFChPagarID,
                               TFCheque,
                               TFChequeMov,
                               TFConfigGrids,
                               TFContasPagas,
                               TFDespesasReceitas,
                               TFEmpresa,
                               TFEscolhaPlano,
                               TFFluxoCaixa,
                               TFImprimeCheque,
                               TFImprimeReciboPagamento,
                               TFLocCPR,
                               TFLocDespRec,
                               TFLocForn,
                               TFMenuConfiguracoes,
                               TFMostraDadosMov,
                               TFPagamento,
                               TFPagamentoEmConta,
                               TFPagamentoVarias,
                               TFPesqCFOP,
                               TFPesqCHCarteiraPPgto,
                               TFPesqChPagar,
                               TFPesqCidades,
                               TFPesqContasPagarAgrupada,
                               TFPesqForncedor,
                               TFPesqFuncionario,
                               TFPesqPgto,
                               TFRecibo,
                               TFRelChPagar,
                               TFRelCompra,
                               TFRelContasPagar,
                               TFRelPesquisa,
                               TFRelRecibo,
                               TFUsuarios};

} // namespace telas::nomes
