/*
 * Streams an NF-e XML once, tracking the element path below infNFe or protNFe and handing each
 * element's text to guardar, which fills the Nota field by field. After the stream ends, ler
 * checks the whole: well-formed XML, an access key with a valid check digit, the issuer's
 * document, and duplicates that all have due dates and add up to the amount payable. A failure
 * returns a Nota whose valida stays false and whose erro explains it.
 */
#include "common/nfe.h"

#include "common/boleto.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

#include <cmath>

namespace nfe {

namespace {

Nota recusa(const QString& erro) {
    Nota n;
    n.erro = erro;
    return n;
}

// Only the first ten characters are read, so a date-time with zone (dhEmi) and a bare date (dEmi)
// both parse; anything else gives a null QDate.
QDate data(const QString& texto) { return QDate::fromString(texto.left(10), Qt::ISODate); }

double valor(const QString& texto) { return texto.trimmed().toDouble(); }

// For messages: 1234.5 gives "1234,50", with no thousands separator.
QString moeda(double v) { return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); }

// What the reader keeps of each element, by its path below infNFe (or protNFe).
void guardar(Nota& n, const QString& caminho, const QString& texto, bool& temFatura, double& liquido) {
    // caminho is relative to the container, such as "emit/enderEmit/xLgr" or "infProt/chNFe";
    // paths not listed here are dropped.
    Emitente& e = n.emitente;
    static const QString endereco = QStringLiteral("emit/enderEmit/");
    if (caminho == QLatin1String("ide/nNF"))
        n.numero = texto;
    else if (caminho == QLatin1String("ide/serie"))
        n.serie = texto;
    else if (caminho == QLatin1String("ide/dhEmi") || caminho == QLatin1String("ide/dEmi"))
        n.emissao = data(texto);
    else if (caminho == QLatin1String("ide/natOp"))
        n.naturezaOperacao = texto;
    else if (caminho == QLatin1String("emit/CNPJ") || caminho == QLatin1String("emit/CPF")) {
        e.documento = texto;
        e.cpf = caminho.endsWith(QLatin1String("CPF"));
    } else if (caminho == QLatin1String("emit/xNome"))
        e.nome = texto;
    else if (caminho == QLatin1String("emit/xFant"))
        e.fantasia = texto;
    else if (caminho == QLatin1String("emit/IE"))
        e.inscricaoEstadual = texto;
    else if (caminho.startsWith(endereco)) {
        const QString c = caminho.mid(endereco.size());
        QString* alvo = c == QLatin1String("xLgr")      ? &e.logradouro
                        : c == QLatin1String("nro")     ? &e.numero
                        : c == QLatin1String("xCpl")    ? &e.complemento
                        : c == QLatin1String("xBairro") ? &e.bairro
                        : c == QLatin1String("cMun")    ? &e.codigoMunicipio
                        : c == QLatin1String("xMun")    ? &e.cidade
                        : c == QLatin1String("UF")      ? &e.uf
                        : c == QLatin1String("CEP")     ? &e.cep
                        : c == QLatin1String("fone")    ? &e.fone
                                                        : nullptr;
        if (alvo)
            *alvo = texto;
    } else if (caminho == QLatin1String("dest/CNPJ") || caminho == QLatin1String("dest/CPF"))
        n.destinatario = texto;
    else if (caminho == QLatin1String("total/ICMSTot/vProd"))
        n.valorProdutos = valor(texto);
    else if (caminho == QLatin1String("total/ICMSTot/vNF"))
        n.valorNota = valor(texto);
    else if (caminho == QLatin1String("cobr/fat/vLiq")) {
        // Only a non-blank vLiq reaches here, so temFatura means a net amount was really given.
        temFatura = true;
        liquido = valor(texto);
    } else if (caminho == QLatin1String("cobr/dup/nDup"))
        n.duplicatas.last().numero = texto;
    else if (caminho == QLatin1String("cobr/dup/dVenc"))
        n.duplicatas.last().vencimento = data(texto);
    else if (caminho == QLatin1String("cobr/dup/vDup"))
        n.duplicatas.last().valor = valor(texto);
    else if (caminho == QLatin1String("infProt/chNFe"))
        n.chave = texto;
}

} // namespace

bool chaveValida(const QString& chave) {
    if (chave.size() != 44)
        return false;
    for (const QChar c : chave)
        if (!c.isDigit())
            return false;
    // The last digit's value must equal what boleto::modulo11 returns for the first 43 digits.
    return chave.back().unicode() - '0' == boleto::modulo11(chave.left(43));
}

Nota ler(QIODevice* arquivo) {
    // An empty device is reported apart from broken XML.
    if (arquivo->atEnd())
        return recusa(QStringLiteral("O arquivo está vazio."));
    QXmlStreamReader x(arquivo);
    Nota n;
    QStringList pilha; // element names below infNFe or protNFe
    bool dentro = false;
    bool raizVista = false;
    bool temFatura = false;
    double liquido = 0;
    QString chaveDoId;
    QString texto; // an element's text may come in pieces
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const QString nome = x.name().toString();
            // Only the first element decides whether the document is an NF-e at all.
            if (!raizVista) {
                raizVista = true;
                if (nome != QLatin1String("nfeProc") && nome != QLatin1String("NFe"))
                    return recusa(QStringLiteral("O arquivo não é uma NF-e (começa por <%1>).").arg(nome));
            }
            // Paths restart at each container, so the key inside protNFe reads as "infProt/chNFe";
            // the container itself is never pushed on the stack.
            if (!dentro && (nome == QLatin1String("infNFe") || nome == QLatin1String("protNFe"))) {
                dentro = true;
                pilha.clear();
                if (nome == QLatin1String("infNFe")) {
                    const QString versao = x.attributes().value(QStringLiteral("versao")).toString();
                    // Only the exact text "4.00" passes; a missing attribute is reported as having
                    // no version.
                    if (versao != QLatin1String("4.00"))
                        return recusa(QStringLiteral("A NF-e está no leiaute %1; só o leiaute 4.00 é lido.")
                                          .arg(versao.isEmpty() ? QStringLiteral("sem versão") : versao));
                    chaveDoId = x.attributes().value(QStringLiteral("Id")).toString();
                }
                continue;
            }
            if (!dentro)
                continue;
            // Text is collected per element: clearing here keeps a parent's text before this child
            // from joining the child's.
            texto.clear();
            pilha << nome;
            if (pilha.join(QLatin1Char('/')) == QLatin1String("cobr/dup"))
                n.duplicatas.append(Duplicata{});
        } else if (x.isEndElement()) {
            const QString nome = x.name().toString();
            // The container ends only when the stack is empty, so a nested element of the same
            // name cannot end it.
            if (dentro && pilha.isEmpty() && (nome == QLatin1String("infNFe") || nome == QLatin1String("protNFe")))
                dentro = false;
            else if (dentro && !pilha.isEmpty()) {
                // Whitespace-only text, such as indentation between elements, is never stored.
                if (!texto.trimmed().isEmpty())
                    guardar(n, pilha.join(QLatin1Char('/')), texto.trimmed(), temFatura, liquido);
                texto.clear();
                pilha.removeLast();
            }
        } else if (x.isCharacters() && dentro) {
            texto += x.text();
        }
    }
    // This also covers a document that stops early, which the reader reports as an error at its
    // end.
    if (x.hasError())
        return recusa(QStringLiteral("O arquivo não é um XML completo e válido (linha %1: %2).")
                          .arg(x.lineNumber())
                          .arg(x.errorString()));
    if (!raizVista)
        return recusa(QStringLiteral("O arquivo não traz nenhum elemento XML."));
    // The protocol's key wins; otherwise the Id attribute is used, with its leading "NFe" dropped.
    if (n.chave.isEmpty() && chaveDoId.startsWith(QLatin1String("NFe")))
        n.chave = chaveDoId.mid(3);
    if (n.chave.isEmpty())
        return recusa(QStringLiteral("A NF-e não traz a sua chave de acesso."));
    if (!chaveValida(n.chave))
        return recusa(QStringLiteral("A chave de acesso %1 não confere (dígito verificador errado).").arg(n.chave));
    if (n.emitente.documento.isEmpty())
        return recusa(QStringLiteral("A NF-e não traz o CNPJ ou CPF do emitente."));
    // When the bill gave no vLiq, the note's total is what is owed.
    n.valorAPagar = temFatura ? liquido : n.valorNota;
    if (!n.duplicatas.isEmpty()) {
        double soma = 0;
        for (const Duplicata& d : n.duplicatas) {
            if (!d.vencimento.isValid())
                return recusa(QStringLiteral("A duplicata %1 não traz um vencimento válido.").arg(d.numero));
            soma += d.valor;
        }
        // Half a cent of tolerance: three duplicates of 33.33 on a 100.00 note are 0.01 short and
        // refused.
        if (std::abs(soma - n.valorAPagar) >= 0.005)
            return recusa(QStringLiteral("As duplicatas somam %1 e a nota cobra %2: não fecham.")
                              .arg(moeda(soma), moeda(n.valorAPagar)));
    }
    n.valida = true;
    return n;
}

Nota lerArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return recusa(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(caminho, f.errorString()));
    return ler(&f);
}

} // namespace nfe
