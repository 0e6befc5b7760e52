#pragma once

#include "common/nfe.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Transaction;
}

// What bills bring written on them (boleto lines, PIX codes, NF-e keys) kept beside the suite's tables, and the
// checks that keep one bill from being entered twice. Everything runs in the caller's transaction: the expense
// entry commits it with "Gravar" and rolls it back with "Cancelar".
namespace contasdigitadas {

struct Codigos {
    QString linha; // digits only
    QString pix;
};

Codigos CodigosDaParcela(db::Transaction* tr, int codParcela);
// Both empty: the installment keeps none.
void GuardarCodigos(db::Transaction* tr, int codParcela, const Codigos& codigos);
// The installment that already has this line, as "a parcela 2 (vencimento 10/01/2027, 100,00) de Fornecedor";
// empty when none but `codParcela` itself.
QString ParcelaComLinha(db::Transaction* tr, const QString& linha, int codParcela);

// The movement a note was imported into, as "o movimento 12 (NF 1234 de Fornecedor, 05/11/2026)"; empty when
// the note was never imported.
QString MovimentoDaNota(db::Transaction* tr, const QString& chave);
void GuardarChaveNFe(db::Transaction* tr, int codMovimento, const QString& chave);

// The supplier whose CNPJ or CPF has these digits (however the register wrote them); 0 when none.
int FornecedorPorDocumento(db::Transaction* tr, const QString& digitos);
// Registers the note's issuer as an active supplier with its address (the city found by name and state, or
// added) and phone; returns its code.
QString NomeDoFornecedor(db::Transaction* tr, int codFornecedor);
int CadastrarFornecedor(db::Transaction* tr, const nfe::Emitente& emitente);
// "11.222.333/0001-81" or "529.982.247-25".
QString DocumentoFormatado(const QString& digitos);

// Whether the note is addressed to the company (its CNPJ as the register has it, any punctuation); true when the
// company has no CNPJ to compare.
bool DestinadaAEmpresa(db::Transaction* tr, const QString& destinatario);

QString ChavePixDoFornecedor(db::Transaction* tr, int codFornecedor);
// Empty key: the supplier keeps none. The key must be of a known form (checked by the caller).
void GuardarChavePix(db::Transaction* tr, int codFornecedor, const QString& chave, const QString& tipo);

struct Parcela {
    double valor = 0;
    QDate vencimento;
};
// Another movement of the supplier with the same document number, or an open installment of the supplier
// with the same amount and due date, named for the question asked before saving; empty when none.
QString ContaRepetida(db::Transaction* tr, int codFornecedor, const QString& nrDocumento,
                      const QList<Parcela>& parcelas, int codMovimento);

} // namespace contasdigitadas
