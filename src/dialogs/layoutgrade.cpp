/*
 * Reads and writes the grid layout files. Each file holds a "COLUNAS 1" header line, then one
 * UTF-8 line per column with the field, title, width and S/N visibility separated by tabs.
 * Carregar first replaces the model's columns, then resets the header's order and visibility and
 * applies each width and hidden flag. Salvar walks the header in display order and writes through
 * QSaveFile, so the old file is replaced only when the whole write succeeds.
 */
#include "dialogs/layoutgrade.h"

#include "platform/os/paths.h"
#include "platform/ui/datasetmodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QSaveFile>
#include <QTextStream>

namespace layoutgrade {

namespace {

// A file whose first line differs from this, after trimming, is not loaded.
const QString Cabecalho = QStringLiteral("COLUNAS 1");

// A tab or line break inside a title would split its field or its line when the file is read back,
// so each one becomes a space.
QString limpo(QString texto) {
    texto.replace(QLatin1Char('\t'), QLatin1Char(' '));
    texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
    texto.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return texto;
}

struct Coluna {
    ColunaGrade grade;
    int largura = 0; // pixels
    bool visivel = true;
};

} // namespace

QString Arquivo(const QWidget* janela, const DbGrid* grade) {
    return QDir(os::configFolder()).filePath(janela->objectName() + grade->objectName() + QStringLiteral(".txt"));
}

bool Carregar(DbGrid* grade, const QString& arquivo) {
    QFile f(arquivo);
    if (!grade->modelo() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    if (in.readLine().trimmed() != Cabecalho)
        return false;
    db::Dataset* d = grade->dataset();
    QList<Coluna> colunas;
    while (!in.atEnd()) {
        const QStringList partes = in.readLine().split(QLatin1Char('\t'));
        // A line with fewer than four parts or with an empty field is skipped; any parts after the
        // fourth are ignored.
        if (partes.size() < 4 || partes[0].isEmpty())
            continue;
        // A column whose field the list no longer has is dropped, not shown empty.
        if (d && !d->findField(partes[0]))
            continue;
        Coluna c;
        c.grade.campo = partes[0];
        c.grade.titulo = partes[1];
        // A width that is not a number reads as 0, and a width of 0 is then left unapplied.
        c.largura = partes[2].toInt();
        // Any value other than "N" counts as visible, so a damaged flag shows the column.
        c.visivel = partes[3] != QStringLiteral("N");
        colunas << c;
    }
    if (colunas.isEmpty())
        return false;

    QList<ColunaGrade> lista;
    for (const Coluna& c : colunas)
        lista << c.grade;
    grade->modelo()->setColunas(lista);
    QHeaderView* h = grade->horizontalHeader();
    // The file is already in display order, so every section is shown again and logical section i
    // is moved to visual position i. Example: a section sitting at visual 3 with logical index 1
    // is moved to position 1.
    for (int i = 0; i < h->count(); ++i) {
        h->showSection(i);
        h->moveSection(h->visualIndex(i), i);
    }
    for (int i = 0; i < colunas.size(); ++i) {
        if (colunas[i].largura > 0)
            h->resizeSection(i, colunas[i].largura);
        h->setSectionHidden(i, !colunas[i].visivel);
    }
    return true;
}

bool Salvar(const DbGrid* grade, const QString& arquivo) {
    if (!grade->modelo())
        return false;
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    out << Cabecalho << '\n';
    const QHeaderView* h = grade->horizontalHeader();
    const DatasetModel* m = grade->modelo();
    // Visual positions are mapped to logical sections, so the file records the order the user
    // sees.
    for (int v = 0; v < h->count(); ++v) {
        const int i = h->logicalIndex(v);
        const bool oculta = h->isSectionHidden(i);
        // A hidden section reports a size of 0, so the header's default size is saved in its
        // place.
        const int largura = oculta ? h->defaultSectionSize() : h->sectionSize(i);
        // When the model gives no field for a column, the field from its column list is written
        // instead.
        out << limpo(m->campoDaColuna(i).isEmpty() && i < m->colunas().size() ? m->colunas()[i].campo
                                                                              : m->campoDaColuna(i))
            << '\t' << limpo(m->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString()) << '\t' << largura << '\t'
            << (oculta ? "N" : "S") << '\n';
    }
    out.flush();
    return f.commit();
}

} // namespace layoutgrade
