#pragma once

#include <QDate>
#include <QString>

// Key of the database password kept in "DADOS"/"SENHA". It moves every printable character, the accented
// ones included, away from line breaks, tabs and blanks, so the scrambled text always fits on one line of
// the settings file.
inline constexpr int ChaveConfiguracao = 129;

// Character scrambling of stored passwords: each 8-bit code moved by the key, modulo 256. Texts hold one
// character per byte (Latin-1), as the database returns octet columns; only the key's low 8 bits count.
QString Codificar(const QString& texto, int chave);
QString Decodificar(const QString& texto, int chave);

// Rounds to the given places (clamped to 0..15), a tie going to the even neighbour. The tie is judged on the
// decimal value the number stands for (0.125 and 1.015 are both ties), not on the nearest binary fraction.
double Arredondar(int casas, double valor);

// The text repeated; empty when the count is not positive.
QString Replicar(const QString& texto, int vezes);

// "5 de Março de 2004".
QString DataPorExtenso();
QString DataPorExtenso(const QDate& data);
// "Domingo" ... "Sábado"; empty for an invalid date.
QString DiaDaSemana(const QDate& data);
// "Janeiro" ... "Dezembro"; empty for an invalid date.
QString NomeDoMes(const QDate& data);

// A date typed as "dd/mm/yyyy" (one-digit day and month and two-digit years accepted). Throws
// std::runtime_error with "'<texto>' não é uma data válida" otherwise.
QDate ConverterData(const QString& texto);
