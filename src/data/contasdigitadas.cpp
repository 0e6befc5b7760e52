/*
 * Database helpers for entering bills, all run in the caller's transaction. They read and store an
 * installment's boleto line and PIX code, a movement's NF-e key and a supplier's PIX key, find or
 * register suppliers from a note's issuer, and look for an earlier entry of the same bill. Lookups
 * return text ready for a message, or empty text or 0 when nothing is found; stores keep one row
 * per installment, movement or supplier.
 */
#include "data/contasdigitadas.h"

#include "platform/db/field.h"
#include "platform/db/statement.h"

namespace contasdigitadas {

namespace {

// Amounts as messages show them, with thousands separators and two decimals.
QString valor(double v) { return db::formatFloat(QStringLiteral("#,##0.00"), v); }
QString data(const QVariant& d) { return d.toDate().toString(QStringLiteral("dd/MM/yyyy")); }

// The register may hold a number with or without its dots, slash and dash.
const QString semPontuacao = QStringLiteral("REPLACE(REPLACE(REPLACE(%1, '.', ''), '/', ''), '-', '')");

QString digitos(const QString& texto) {
    QString d;
    for (const QChar c : texto)
        if (c.isDigit())
            d += c;
    return d;
}

// Empty text is stored as NULL rather than an empty string.
QVariant nulo(const QString& texto) { return texto.isEmpty() ? QVariant() : QVariant(texto); }

} // namespace

Codigos CodigosDaParcela(db::Transaction* tr, int codParcela) {
    const auto r = db::executeSql(
        tr, QStringLiteral("SELECT LINHADIGITAVEL, PIX FROM PARCELASCODIGOS WHERE CODPARCELA = ?"), {codParcela});
    // No row gives both codes empty, the same as after GuardarCodigos deletes them.
    if (r.empty())
        return {};
    return {r[0].toString(), r[1].toString()};
}

void GuardarCodigos(db::Transaction* tr, int codParcela, const Codigos& c) {
    if (c.linha.isEmpty() && c.pix.isEmpty()) {
        db::executeSql(tr, QStringLiteral("DELETE FROM PARCELASCODIGOS WHERE CODPARCELA = ?"), {codParcela});
        return;
    }
    // UPDATE OR INSERT ... MATCHING updates the installment's row or inserts it, so each
    // installment keeps at most one; an empty code goes in as NULL.
    db::executeSql(tr,
                   QStringLiteral("UPDATE OR INSERT INTO PARCELASCODIGOS (CODPARCELA, LINHADIGITAVEL, PIX) "
                                  "VALUES (?, ?, ?) MATCHING (CODPARCELA)"),
                   {codParcela, nulo(c.linha), nulo(c.pix)});
}

QString ParcelaComLinha(db::Transaction* tr, const QString& linha, int codParcela) {
    // The installment being edited is excluded so saving it again never finds itself; FIRST 1
    // reports one match, and the LEFT JOINs keep a movement with no supplier.
    const auto r = db::executeSql(
        tr,
        QStringLiteral("SELECT FIRST 1 P.NRPARCELA, P.VENCIMENTO, P.VALORPARCELA, FO.NOME, C.CODMOVIMENTO "
                       "FROM PARCELASCODIGOS PC JOIN PARCELASCONTAS P ON P.CODPARCELA = PC.CODPARCELA "
                       "JOIN CONTASPAGARRECEBER C ON C.CODCONTA = P.CODCONTA "
                       "LEFT JOIN FORNMOVIMENTO F ON F.CODMOVIMENTO = C.CODMOVIMENTO "
                       "LEFT JOIN FORNECEDORES FO ON FO.CODFORNECEDOR = F.CODFORNECEDOR "
                       "WHERE PC.LINHADIGITAVEL = ? AND PC.CODPARCELA <> ?"),
        {linha, codParcela});
    if (r.empty())
        return {};
    // Columns are read by position: 0 number, 1 due date, 2 amount, 4 movement, 3 supplier name.
    return QStringLiteral("a parcela %1 (vencimento %2, %3) do movimento %4 de %5")
        .arg(r[0].toString(), data(r[1]), valor(r[2].toDouble()), r[4].toString(),
             r[3].isNull() ? QStringLiteral("fornecedor não informado") : r[3].toString());
}

QString MovimentoDaNota(db::Transaction* tr, const QString& chave) {
    // The movement must exist in MOVIMENTOSPRODUTOS; document number and supplier name may be
    // missing and then come out empty.
    const auto r = db::executeSql(
        tr,
        QStringLiteral("SELECT N.CODMOVIMENTO, D.NRDOCUMENTO, FO.NOME, M.DATA FROM MOVIMENTOSNFE N "
                       "JOIN MOVIMENTOSPRODUTOS M ON M.CODMOVIMENTO = N.CODMOVIMENTO "
                       "LEFT JOIN DOCUMENTOMOV D ON D.CODMOVIMENTO = N.CODMOVIMENTO "
                       "LEFT JOIN FORNMOVIMENTO F ON F.CODMOVIMENTO = N.CODMOVIMENTO "
                       "LEFT JOIN FORNECEDORES FO ON FO.CODFORNECEDOR = F.CODFORNECEDOR WHERE N.CHAVE = ?"),
        {chave});
    if (r.empty())
        return {};
    return QStringLiteral("o movimento %1 (%2 de %3, %4)")
        .arg(r[0].toString(), r[1].toString(), r[2].toString(), data(r[3]));
}

void GuardarChaveNFe(db::Transaction* tr, int codMovimento, const QString& chave) {
    db::executeSql(tr,
                   QStringLiteral("UPDATE OR INSERT INTO MOVIMENTOSNFE (CODMOVIMENTO, CHAVE) VALUES (?, ?) "
                                  "MATCHING (CODMOVIMENTO)"),
                   {codMovimento, chave});
}

int FornecedorPorDocumento(db::Transaction* tr, const QString& doc) {
    // Both sides reduced to digits, so a register holding 11.222.333/0001-81 matches
    // 11222333000181; among several matches, LIXEIRA, then STATUS, then the lowest code decide.
    const auto r = db::executeSql(tr,
                                  QStringLiteral("SELECT FIRST 1 CODFORNECEDOR FROM FORNECEDORES WHERE %1 = ? "
                                                 "ORDER BY LIXEIRA, STATUS, CODFORNECEDOR")
                                      .arg(semPontuacao.arg(QStringLiteral("CGCCPF"))),
                                  {digitos(doc)});
    return r.empty() ? 0 : r[0].toInt();
}

QString DocumentoFormatado(const QString& texto) {
    const QString d = digitos(texto);
    // 14 digits take the CNPJ mask, 11 the CPF mask; any other length comes back as bare digits.
    if (d.size() == 14)
        return QStringLiteral("%1.%2.%3/%4-%5").arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
    if (d.size() == 11)
        return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
    return d;
}

QString NomeDoFornecedor(db::Transaction* tr, int codFornecedor) {
    const auto r =
        db::executeSql(tr, QStringLiteral("SELECT NOME FROM FORNECEDORES WHERE CODFORNECEDOR = ?"), {codFornecedor});
    return r.empty() ? QString() : r[0].toString();
}

int CadastrarFornecedor(db::Transaction* tr, const nfe::Emitente& e) {
    // The code is drawn from the generator first so the supplier, its address and its contact all
    // use it.
    const int cod =
        db::executeSql(tr, QStringLiteral("SELECT GEN_ID(GEN_FORNECEDORES, 1) FROM RDB$DATABASE"))[0].toInt();
    // Listed under the trade name when the note has one, else the company name, cut to 70
    // characters.
    const QString nome = (e.fantasia.isEmpty() ? e.nome : e.fantasia).left(70);
    db::executeSql(tr,
                   QStringLiteral("INSERT INTO FORNECEDORES (CODFORNECEDOR, NOME, RAZAOSOCIAL, CGCCPF, RGIE, STATUS, "
                                  "LIXEIRA) VALUES (?, ?, ?, ?, ?, 'A', 'N')"),
                   {cod, nome, e.nome.left(70), DocumentoFormatado(e.documento), nulo(e.inscricaoEstadual.left(20))});
    if (!e.logradouro.isEmpty()) {
        QVariant cidade;
        const auto uf =
            db::executeSql(tr, QStringLiteral("SELECT FIRST 1 CODUF FROM UF WHERE UPPER(SIGLA) = UPPER(?)"), {e.uf});
        if (!e.cidade.isEmpty()) {
            // Matched by name and state, a city with no state also matching; lowest LIXEIRA and
            // code win.
            const auto c = db::executeSql(
                tr,
                QStringLiteral("SELECT FIRST 1 C.CODCIDADE FROM CIDADES C LEFT JOIN UF U ON U.CODUF = C.CODUF "
                               "WHERE UPPER(C.DESCRICAO) = UPPER(?) AND (U.SIGLA IS NULL OR UPPER(U.SIGLA) = UPPER(?)) "
                               "ORDER BY C.LIXEIRA, C.CODCIDADE"),
                {e.cidade.left(30), e.uf});
            if (!c.empty()) {
                cidade = c[0];
            } else if (!uf.empty()) {
                cidade = db::executeSql(tr, QStringLiteral("SELECT GEN_ID(GEN_CIDADES, 1) FROM RDB$DATABASE"))[0];
                db::executeSql(tr,
                               QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CODUF, DESCRICAO, STATUS, LIXEIRA) "
                                              "VALUES (?, ?, ?, 'A', 'N')"),
                               {cidade, uf[0], e.cidade.left(30)});
            }
        }
        db::executeSql(
            tr,
            QStringLiteral("INSERT INTO ENDERECOSFORN (CODENDFORN, CODCIDADE, CODFORNECEDOR, LOGRADOURO, NR, "
                           "BAIRRO, COMPLEMENTO, CEP) VALUES (GEN_ID(GEN_ENDERECOSFORN, 1), ?, ?, ?, ?, ?, ?, ?)"),
            {cidade, cod, e.logradouro.left(30), nulo(e.numero.left(5)), nulo(e.bairro.left(30)),
             nulo(e.complemento.left(30)), nulo(digitos(e.cep).left(8))});
    }
    // The register keeps a landline's four and four digits only.
    const QString fone = digitos(e.fone);
    // Example: (11) 3333-4444 gives DDD 11, prefix 3333, suffix 4444; an eleven-digit number is
    // not stored.
    if (fone.size() == 10)
        db::executeSql(tr,
                       QStringLiteral("INSERT INTO CONTATOSFORN (CODCONTATOFORN, CODFORNECEDOR, DDD, PREFIXO, SUFIXO) "
                                      "VALUES (GEN_ID(GEN_CONTATOSFORN, 1), ?, ?, ?, ?)"),
                       {cod, fone.left(2), fone.mid(2, 4), fone.mid(6, 4)});
    return cod;
}

bool DestinadaAEmpresa(db::Transaction* tr, const QString& destinatario) {
    const auto r = db::selectSql(tr, QStringLiteral("SELECT CNPJ FROM EMPRESA WHERE CNPJ IS NOT NULL"));
    bool algum = false;
    for (const auto& linha : r) {
        const QString cnpj = digitos(linha[0].toString());
        // A CNPJ with no digits neither matches nor counts as a CNPJ to compare.
        if (cnpj.isEmpty())
            continue;
        algum = true;
        if (cnpj == digitos(destinatario))
            return true;
    }
    // Reached without a match: true only when no company had a CNPJ to compare.
    return !algum;
}

QString ChavePixDoFornecedor(db::Transaction* tr, int codFornecedor) {
    const auto r = db::executeSql(tr, QStringLiteral("SELECT CHAVE FROM FORNECEDORESPIX WHERE CODFORNECEDOR = ?"),
                                  {codFornecedor});
    return r.empty() ? QString() : r[0].toString();
}

void GuardarChavePix(db::Transaction* tr, int codFornecedor, const QString& chave, const QString& tipo) {
    // A blank or whitespace-only key deletes the supplier's entry; otherwise the key is stored
    // trimmed, one per supplier.
    if (chave.trimmed().isEmpty()) {
        db::executeSql(tr, QStringLiteral("DELETE FROM FORNECEDORESPIX WHERE CODFORNECEDOR = ?"), {codFornecedor});
        return;
    }
    db::executeSql(tr,
                   QStringLiteral("UPDATE OR INSERT INTO FORNECEDORESPIX (CODFORNECEDOR, CHAVE, TIPO) VALUES (?, ?, ?) "
                                  "MATCHING (CODFORNECEDOR)"),
                   {codFornecedor, chave.trimmed(), tipo});
}

QString ContaRepetida(db::Transaction* tr, int codFornecedor, const QString& nrDocumento,
                      const QList<Parcela>& parcelas, int codMovimento) {
    // The document check runs first, only when a number is given; it ignores case and surrounding
    // blanks, leaves out the movement being edited and reports the latest by date.
    if (!nrDocumento.trimmed().isEmpty()) {
        const auto r =
            db::executeSql(tr,
                           QStringLiteral("SELECT FIRST 1 M.CODMOVIMENTO, M.DATA, M.VALORTOTAL FROM FORNMOVIMENTO F "
                                          "JOIN DOCUMENTOMOV D ON D.CODMOVIMENTO = F.CODMOVIMENTO "
                                          "JOIN MOVIMENTOSPRODUTOS M ON M.CODMOVIMENTO = F.CODMOVIMENTO "
                                          "WHERE F.CODFORNECEDOR = ? AND UPPER(TRIM(D.NRDOCUMENTO)) = UPPER(TRIM(?)) "
                                          "AND F.CODMOVIMENTO <> ? ORDER BY M.DATA DESC"),
                           {codFornecedor, nrDocumento, codMovimento});
        if (!r.empty())
            return QStringLiteral("O fornecedor já tem o documento %1 lançado: movimento %2 de %3, %4.")
                .arg(nrDocumento.trimmed(), r[0].toString(), data(r[1]), valor(r[2].toDouble()));
    }
    // Then each installment in order: an unpaid one of the same supplier on another movement, same
    // due date, amount within half a cent, so 100,00 matches 100,004; the first finding is
    // returned.
    for (const Parcela& p : parcelas) {
        const auto r = db::executeSql(
            tr,
            QStringLiteral("SELECT FIRST 1 P.NRPARCELA, C.CODMOVIMENTO, D.NRDOCUMENTO FROM PARCELASCONTAS P "
                           "JOIN CONTASPAGARRECEBER C ON C.CODCONTA = P.CODCONTA "
                           "JOIN FORNMOVIMENTO F ON F.CODMOVIMENTO = C.CODMOVIMENTO "
                           "LEFT JOIN DOCUMENTOMOV D ON D.CODMOVIMENTO = C.CODMOVIMENTO "
                           "WHERE F.CODFORNECEDOR = ? AND P.PAGO = 'N' AND P.VENCIMENTO = ? "
                           "AND ABS(P.VALORPARCELA - ?) < 0.005 AND C.CODMOVIMENTO <> ?"),
            {codFornecedor, p.vencimento, p.valor, codMovimento});
        if (!r.empty())
            return QStringLiteral("O fornecedor já tem uma parcela em aberto de %1 com vencimento em %2: a parcela %3 "
                                  "do movimento %4%5.")
                .arg(valor(p.valor), p.vencimento.toString(QStringLiteral("dd/MM/yyyy")), r[0].toString(),
                     r[1].toString(),
                     r[2].toString().isEmpty() ? QString() : QStringLiteral(" (documento %1)").arg(r[2].toString()));
    }
    return {};
}

} // namespace contasdigitadas
