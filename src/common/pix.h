#pragma once

#include <QString>

// PIX: the "copia e cola" text of a payment code (BR Code) and the keys a supplier may keep.
namespace pix {

struct Codigo {
    bool valido = false;
    QString erro;
    bool dinamico = false; // the payee's server holds the charge (a URL instead of a key)
    QString chave;
    QString url;
    QString nome;
    QString cidade;
    double valor = 0; // 0: not in the code
    QString txid;
    QString descricao;
};

Codigo lerCodigo(const QString& texto);

// CRC16/CCITT-FALSE as four upper-case hex digits, over the text up to and including the CRC's "6304".
QString crc16(const QByteArray& dados);

enum class TipoChave { Invalida, CPF, CNPJ, Email, Telefone, Aleatoria };

// The kind of key the text is, from its form (CPF and CNPJ with their check digits; a phone as
// +55 DDD number; a random key as the 36-character form).
TipoChave tipoDaChave(const QString& chave);
QString nomeDoTipo(TipoChave tipo);

} // namespace pix
