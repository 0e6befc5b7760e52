#pragma once

#include <QString>

#include <optional>

// Check digits of Brazilian taxpayer numbers, computed on the text as typed (separators "/", "-" and "."
// skipped, no test of length).
namespace cpfcnpj {

enum class Tipo { CPF, CNPJ };

// The two check digits the text's first n - 2 characters give, written one after the other; nullopt when one
// of those characters is neither a digit nor a separator (letters and blanks make the number invalid).
std::optional<QString> DigitosVerificadores(const QString& texto, Tipo tipo);

bool CPFValido(const QString& texto);
bool CNPJValido(const QString& texto);
// One passing test is enough.
inline bool CPFouCNPJValido(const QString& texto) { return CNPJValido(texto) || CPFValido(texto); }

} // namespace cpfcnpj
