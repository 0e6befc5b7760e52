/*
 * Checks a payment text in order: its opening field, the CRC in its last four characters, then the
 * ID-length-value fields, from which lerCodigo picks the PIX account, payee, amount and
 * transaction id; tipoDaChave classifies a stored key by its form alone.
 */
#include "common/pix.h"

#include "common/cpfcnpj.h"

#include <QMap>
#include <QRegularExpression>

namespace pix {

namespace {

// ID (2 digits), length (2 digits), value; nullopt-like empty map with ok=false on a broken field.
QMap<QString, QString> campos(const QString& texto, bool* ok) {
    // Each field is two ID digits, two length digits and that many characters: "000201" is ID 00
    // with value "01". A repeated ID keeps its last value; empty text gives an empty map with ok
    // true.
    QMap<QString, QString> m;
    qsizetype i = 0;
    *ok = true;
    while (i < texto.size()) {
        bool okTam = false;
        const int tam = texto.mid(i + 2, 2).toInt(&okTam);
        // Covers a header cut short, a length that is not a number and a value running past the
        // end of the text.
        if (i + 4 > texto.size() || !okTam || i + 4 + tam > texto.size()) {
            *ok = false;
            return m;
        }
        m.insert(texto.mid(i, 2), texto.mid(i + 4, tam));
        i += 4 + tam;
    }
    return m;
}

Codigo recusa(const QString& erro) {
    Codigo c;
    c.erro = erro;
    return c;
}

} // namespace

QString crc16(const QByteArray& dados) {
    // Each byte is folded in most-significant bit first, with no final xor; the result is padded
    // to four hex digits.
    quint16 crc = 0xFFFF;
    for (const char byte : dados) {
        crc ^= quint16(quint8(byte)) << 8;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return QStringLiteral("%1").arg(crc, 4, 16, QLatin1Char('0')).toUpper();
}

Codigo lerCodigo(const QString& entrada) {
    const QString texto = entrada.trimmed();
    if (!texto.startsWith(QLatin1String("000201")))
        return recusa(QStringLiteral("O texto não é um código PIX \"copia e cola\"."));
    // The code ends with field 63 of length 04, so the CRC field starts eight characters from the
    // end and the CRC covers everything up to and including "6304".
    const qsizetype posCrc = texto.size() - 8;
    if (posCrc < 0 || texto.mid(posCrc, 4) != QLatin1String("6304"))
        return recusa(QStringLiteral("O código PIX está incompleto: falta o seu CRC no final."));
    if (crc16(texto.left(posCrc + 4).toUtf8()) != texto.right(4).toUpper())
        return recusa(QStringLiteral("O CRC do código PIX não confere: o código foi copiado errado ou alterado."));
    bool ok = false;
    const auto m = campos(texto, &ok);
    if (!ok)
        return recusa(QStringLiteral("O código PIX está malformado."));
    Codigo c;
    // Account fields are IDs 26 to 51; the first whose subfield 00 names the PIX scheme, in any
    // case, supplies the key, description and URL.
    for (int id = 26; id <= 51; ++id) {
        bool okConta = false;
        const auto conta = campos(m.value(QString::number(id)), &okConta);
        if (!okConta || conta.value(QStringLiteral("00")).compare(QLatin1String("br.gov.bcb.pix"), Qt::CaseInsensitive))
            continue;
        c.chave = conta.value(QStringLiteral("01"));
        c.descricao = conta.value(QStringLiteral("02"));
        c.url = conta.value(QStringLiteral("25"));
        break;
    }
    if (c.chave.isEmpty() && c.url.isEmpty())
        return recusa(QStringLiteral("O código não traz uma conta PIX (chave ou endereço da cobrança)."));
    c.dinamico = !c.url.isEmpty();
    c.nome = m.value(QStringLiteral("59"));
    c.cidade = m.value(QStringLiteral("60"));
    // An absent field 54 leaves valor 0; a present one must parse with a dot decimal.
    if (m.contains(QStringLiteral("54"))) {
        bool okValor = false;
        c.valor = m.value(QStringLiteral("54")).toDouble(&okValor);
        if (!okValor)
            return recusa(QStringLiteral("O valor do código PIX não é um número."));
    }
    bool okAdicional = false;
    // A missing or broken field 62 just leaves txid empty; "***" is also taken as none.
    c.txid = campos(m.value(QStringLiteral("62")), &okAdicional).value(QStringLiteral("05"));
    if (c.txid == QLatin1String("***"))
        c.txid.clear();
    c.valido = true;
    return c;
}

TipoChave tipoDaChave(const QString& entrada) {
    const QString chave = entrada.trimmed();
    static const QRegularExpression aleatoria(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    static const QRegularExpression email(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    // "+5511987654321" matches: +55, a two-digit area code not starting with 0, an optional 9 and
    // eight digits.
    static const QRegularExpression telefone(QStringLiteral("^\\+55[1-9][0-9]9?[0-9]{8}$"));
    static const QRegularExpression numeros(QStringLiteral("^[0-9./-]+$"));
    // Order matters: the random-key form is tested first, and a numeric key is CPF or CNPJ only by
    // its digit count after separators go, 11 or 14, and its check digits.
    if (aleatoria.match(chave).hasMatch())
        return TipoChave::Aleatoria;
    if (chave.size() <= 77 && email.match(chave).hasMatch())
        return TipoChave::Email;
    if (telefone.match(chave).hasMatch())
        return TipoChave::Telefone;
    if (numeros.match(chave).hasMatch()) {
        QString d = chave;
        d.remove(QRegularExpression(QStringLiteral("[./-]")));
        if (d.size() == 11 && cpfcnpj::CPFValido(d))
            return TipoChave::CPF;
        if (d.size() == 14 && cpfcnpj::CNPJValido(d))
            return TipoChave::CNPJ;
    }
    return TipoChave::Invalida;
}

QString nomeDoTipo(TipoChave tipo) {
    switch (tipo) {
    case TipoChave::CPF:
        return QStringLiteral("CPF");
    case TipoChave::CNPJ:
        return QStringLiteral("CNPJ");
    case TipoChave::Email:
        return QStringLiteral("e-mail");
    case TipoChave::Telefone:
        return QStringLiteral("telefone");
    case TipoChave::Aleatoria:
        return QStringLiteral("chave aleatória");
    case TipoChave::Invalida:
        break;
    }
    return QStringLiteral("inválida");
}

} // namespace pix
