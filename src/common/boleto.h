#pragma once

#include <QDate>
#include <QString>

// A bill's barcode read from what the user typed or a scanner sent: the 47-digit line of a bank boleto, the
// 48-digit line of a utility or tax bill ("arrecadação", beginning with 8), or the 44-digit barcode of either.
namespace boleto {

enum class Tipo { Bancario, Arrecadacao };

struct Leitura {
    bool valido = false;
    QString erro; // why it was refused, naming the block
    Tipo tipo = Tipo::Bancario;
    QString linha;        // the typed line, digits only (47 or 48), also when a barcode was read
    QString codigoBarras; // the 44 digits
    QString banco;        // bank code (bank boletos)
    QString nomeBanco;    // from the table shipped with the program; empty when unknown
    double valor = 0;     // 0: the payer fills it in
    QDate vencimento;     // null: the payer fills it in (or the bill does not carry it)
};

// Reads the text (digits with or without the printed dots and spaces). `hoje` picks the due-date cycle.
Leitura ler(const QString& texto, const QDate& hoje = QDate::currentDate());

// The printed form of a line: "00190.00009 01234.567890 ..." for a bank line, four blocks for arrecadação.
QString formatarLinha(const QString& digitos);

// The date a due factor stands for, in the cycle nearest to `hoje` (the factor restarted at 1000 on
// 22/02/2025); null for factor 0.
QDate vencimentoDoFator(int fator, const QDate& hoje);

// The bank's name for its three-digit code, empty when not in the table.
QString nomeDoBanco(const QString& codigo);

int modulo10(const QString& digitos);
// Bank boletos' general digit: 1 where the rest gives 0, 10 or 11.
int modulo11Banco(const QString& digitos);
// Arrecadação and access keys: 0 where the rest is 0 or 1.
int modulo11(const QString& digitos);

} // namespace boleto
