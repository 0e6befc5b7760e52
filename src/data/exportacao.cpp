/*
 * Writes a dataset's full result to a spreadsheet file: field types pick each column's sheet type,
 * the query is read again row by row through db::lerResultado, and each row is trimmed to the
 * chosen columns in their order before going to the planilha writer. A progress callback, when
 * given, also costs one counting query up front.
 */
#include "data/exportacao.h"

#include "platform/db/dataset.h"
#include "platform/db/resultado.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace exportacao {

// A name the dataset does not have is written as text; Double and Numeric become numbers, Integer
// and BigInt whole numbers, Date and Timestamp dates, and every other type text.
planilha::Tipo tipoDoCampo(const db::Dataset* lista, const QString& campo) {
    const db::Field* f = lista->findField(campo);
    if (!f)
        return planilha::Tipo::Texto;
    switch (f->dataType()) {
    case db::FieldType::Double:
    case db::FieldType::Numeric:
        return planilha::Tipo::Numero;
    case db::FieldType::Integer:
    case db::FieldType::BigInt:
        return planilha::Tipo::Inteiro;
    case db::FieldType::Date:
    case db::FieldType::Timestamp:
        return planilha::Tipo::Data;
    default:
        return planilha::Tipo::Texto;
    }
}

qint64 Exportar(db::Dataset* lista, const QList<Coluna>& colunas, const QString& filtro, const QString& arquivo,
                const std::function<void(qint64, qint64)>& progresso) {
    QList<planilha::Coluna> cabecalho;
    std::vector<int> indices;
    for (const Coluna& c : colunas) {
        const db::Field* f = lista->findField(c.campo);
        // A column whose field is missing keeps index -1 and gets an empty value in every row, so
        // the header and the rows still line up.
        indices.push_back(f ? f->index() : -1);
        cabecalho << planilha::Coluna{c.titulo, tipoDoCampo(lista, c.campo)};
    }
    // The count query runs only when someone listens; total stays -1 otherwise.
    const qint64 total = progresso ? db::contarResultado(lista) : -1;
    if (progresso)
        progresso(0, total);
    auto escritor = planilha::abrir(planilha::formatoDoArquivo(arquivo), arquivo, filtro, cabecalho,
                                    QFileInfo(arquivo).completeBaseName());
    std::vector<QVariant> linha(indices.size());
    qint64 feitas = 0;
    db::lerResultado(lista, [&](const std::vector<QVariant>& valores) {
        for (size_t i = 0; i < indices.size(); ++i)
            linha[i] =
                indices[i] >= 0 && size_t(indices[i]) < valores.size() ? valores[size_t(indices[i])] : QVariant();
        escritor->linha(linha);
        if (++feitas % 500 == 0 && progresso)
            progresso(feitas, std::max(total, feitas));
    });
    escritor->fechar();
    if (progresso)
        progresso(feitas, std::max(total, feitas));
    return feitas;
}

} // namespace exportacao
