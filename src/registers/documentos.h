#pragma once

class QLineEdit;

// The taxpayer numbers a register screen checks when the configuration asks for it (VALIDARCNPJ or VALIDARCPF
// "S"): the same test for a supplier's number and for the company's.
namespace documentos {

bool ValidacaoLigada();

// Leaving a supplier's "CNPJ\CPF" box: "CPF ou CNPJ Inválido" when neither test passes. Advisory only.
void ConferirCpfCnpj(const QLineEdit* edit);
// Leaving the company's CNPJ box: "CNPJ Inválido" when a number typed fails the CNPJ test. Advisory only.
void ConferirCnpj(const QLineEdit* edit);

} // namespace documentos
