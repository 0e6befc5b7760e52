/*
 * Reads exported spreadsheets back so tests can check them. lerCsv decodes UTF-8 text split by
 * semicolons and line feeds into rows of fields, and records whether a byte-order mark led the
 * file. lerXlsx pulls the shared strings, styles and first sheet out of the archive through unzip
 * and lists each cell by sheet row. A file that cannot be read gives an empty result rather than
 * an error.
 */
#pragma once

// Exported spreadsheets read back: CSV parsed, XLSX unzipped and its sheet's XML read.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QXmlStreamReader>

namespace testing_support {

struct CsvLido {
    bool bom = false;
    QList<QStringList> linhas;
};

inline CsvLido lerCsv(const QString& arquivo) {
    CsvLido r;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    QByteArray bytes = f.readAll();
    // The three bytes are the UTF-8 byte-order mark; it is noted, then dropped so it does not join
    // the first field.
    r.bom = bytes.startsWith("\xEF\xBB\xBF");
    if (r.bom)
        bytes.remove(0, 3);
    const QString texto = QString::fromUtf8(bytes);
    QStringList linha;
    QString campo;
    bool aspas = false;
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (aspas) {
            // Inside quotes a doubled quote is one literal quote, so "a""b" yields a"b; the index
            // also skips the second quote.
            if (c == QLatin1Char('"') && i + 1 < texto.size() && texto[i + 1] == QLatin1Char('"')) {
                campo += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                aspas = false;
            } else {
                campo += c;
            }
        } else if (c == QLatin1Char('"')) {
            aspas = true;
        } else if (c == QLatin1Char(';')) {
            linha << campo;
            campo.clear();
        } else if (c == QLatin1Char('\r')) {
        } else if (c == QLatin1Char('\n')) {
            // A carriage return outside quotes is dropped above, so CRLF and LF endings give the
            // same rows.
            linha << campo;
            r.linhas << linha;
            linha.clear();
            campo.clear();
        } else {
            campo += c;
        }
    }
    // Keeps a last row that has no final line feed: "a;b" gives one row [a, b], while text ending
    // in a line feed adds nothing here.
    if (!campo.isEmpty() || !linha.isEmpty())
        r.linhas << (linha << campo);
    return r;
}

struct Celula {
    QString ref;  // "B3"
    QString tipo; // the cell's t attribute: "" (number), "inlineStr", "s", "str"
    QString estilo;
    QString valor; // number as written, or the text
};

struct XlsxLido {
    QList<QList<Celula>> linhas; // by sheet row; empty rows kept as empty lists
    QString estilos;             // styles.xml, for the number formats
};

// unzip -p writes the part to standard output; a missing tool or part gives empty bytes, so the
// readers below find no elements.
inline QByteArray descompactar(const QString& arquivo, const QString& parte) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, parte});
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

inline XlsxLido lerXlsx(const QString& arquivo) {
    XlsxLido r;
    QStringList compartilhadas;
    {
        QXmlStreamReader x(descompactar(arquivo, QStringLiteral("xl/sharedStrings.xml")));
        // Collects the text of each t element in document order; an s cell's number is an index
        // into this list.
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("t"))
                compartilhadas << x.readElementText();
    }
    r.estilos = QString::fromUtf8(descompactar(arquivo, QStringLiteral("xl/styles.xml")));
    QXmlStreamReader x(descompactar(arquivo, QStringLiteral("xl/worksheets/sheet1.xml")));
    Celula atual;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("row")) {
            // Pads the list up to the row's r number, so row n sits at index n-1: rows 1 and 3
            // give three lists, the middle one empty.
            const int n = x.attributes().value(QLatin1String("r")).toInt();
            while (r.linhas.size() < n)
                r.linhas.append(QList<Celula>());
        } else if (x.isStartElement() && x.name() == QLatin1String("c")) {
            atual = Celula{x.attributes().value(QLatin1String("r")).toString(),
                           x.attributes().value(QLatin1String("t")).toString(),
                           x.attributes().value(QLatin1String("s")).toString(),
                           {}};
        } else if (x.isStartElement() && (x.name() == QLatin1String("v") || x.name() == QLatin1String("t"))) {
            // Covers both a numeric v and the t inside an inline string.
            atual.valor += x.readElementText();
        } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
            if (atual.tipo == QLatin1String("s"))
                atual.valor = compartilhadas.value(atual.valor.toInt());
            r.linhas.last().append(atual);
        }
    }
    return r;
}

} // namespace testing_support
