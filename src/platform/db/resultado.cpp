/*
 * Reads every row of a list's query in one pass without moving the list. Each row goes to a
 * callback as values laid out at the list's field indexes. When the list has a calculated field, a
 * twin dataset on the same transaction runs the SQL with the list's parameters, field definitions
 * and handler, and its rows are copied over by field name. Otherwise a Statement runs the parsed
 * SQL directly, and procurar fills lookup values from the lookup datasets' loaded rows. Both
 * readers and the count need the list to be open with a transaction.
 */
#include "platform/db/resultado.h"

#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"

namespace db {

namespace {

// The values follow the order of sql.names. lerResultado maps each placeholder occurrence back to
// the position of its name in this list.
QVariantList valoresPorNome(Dataset* lista, const ParsedSql& sql) {
    QVariantList v;
    for (const QString& nome : sql.names)
        v << lista->paramByName(nome).value;
    return v;
}

void exigirAberta(Dataset* lista) {
    if (!lista->active() || !lista->transaction())
        DbError::raise(ErrorKind::Generic, QStringLiteral("%1: a consulta está fechada").arg(lista->objectName()));
}

// Splits a key list on semicolons and trims each name, so "ID; CODE" gives ID and CODE.
QStringList nomes(const QString& lista) {
    QStringList r;
    for (const QString& n : lista.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        r << n.trimmed();
    return r;
}

// A looked-up value as the list shows it: the lookup list's row whose key matches.
QVariant procurar(const Field* f, const std::vector<QVariant>& valores, const Dataset* lista) {
    Dataset* lk = f->lookupDataSet;
    if (!lk || !lk->active())
        return {};
    // The two key lists pair up by position: the i-th name in keyFields is matched against the
    // i-th name in lookupKeyFields.
    const QStringList chaves = nomes(f->keyFields), chavesLk = nomes(f->lookupKeyFields);
    QVariantList procurados;
    for (const QString& k : chaves) {
        const Field* kf = lista->findField(k);
        const QVariant v =
            kf && kf->index() >= 0 && size_t(kf->index()) < valores.size() ? valores[size_t(kf->index())] : QVariant();
        if (v.isNull())
            return {};
        procurados << v;
    }
    const Field* resultado = lk->findField(f->lookupResultField);
    if (!resultado || resultado->index() < 0)
        return {};
    std::vector<int> indices;
    for (const QString& k : chavesLk) {
        const Field* lf = lk->findField(k);
        if (!lf)
            return {};
        indices.push_back(lf->index());
    }
    // This is a linear scan over the rows the lookup dataset holds now, and the first match wins.
    // Values are compared as text, so an integer 5 matches the string "5".
    for (int r = 0; r < lk->recordCount(); ++r) {
        bool igual = true;
        for (size_t i = 0; i < indices.size() && igual; ++i)
            igual = lk->rowValue(r, indices[i]).toString() == procurados.value(int(i)).toString();
        if (igual)
            return lk->rowValue(r, resultado->index());
    }
    return {};
}

} // namespace

qint64 lerResultado(Dataset* lista, const std::function<void(const std::vector<QVariant>&)>& linha) {
    exigirAberta(lista);
    const std::vector<Field*>& campos = lista->fields();
    bool calculados = false;
    for (const Field* f : campos)
        calculados = calculados || f->kind() == FieldKind::Calculated;

    if (calculados) {
        // Calculated fields come from the list's own handler, which reads a row of a dataset: a twin of the list
        // reads the rows (they stay packed in it) and hands them over.
        Dataset gemeo(lista->transaction());
        gemeo.setSql(lista->sql());
        for (const Field* f : campos) {
            if (f->kind() == FieldKind::Calculated)
                gemeo.addCalculatedField(f->fieldName(), f->dataType(), f->size());
            else if (f->kind() == FieldKind::Lookup)
                gemeo.addLookupField(f->fieldName(), f->dataType(), f->keyFields, f->lookupDataSet, f->lookupKeyFields,
                                     f->lookupResultField);
        }
        gemeo.onCalcFields = lista->onCalcFields;
        for (const QString& nome : lista->paramNames())
            gemeo.paramByName(nome).setValue(lista->paramByName(nome).value);
        gemeo.open();
        // origem[i] is the twin's index for list field i. It is -1 when the twin has no field of
        // that name, and that value then stays null.
        std::vector<int> origem;
        for (const Field* f : campos) {
            const Field* g = gemeo.findField(f->fieldName());
            origem.push_back(g ? g->index() : -1);
        }
        std::vector<QVariant> valores(campos.size());
        for (int r = 0; r < gemeo.recordCount(); ++r) {
            for (size_t i = 0; i < campos.size(); ++i)
                valores[i] = origem[i] >= 0 ? gemeo.rowValue(r, origem[i]) : QVariant();
            linha(valores);
        }
        return gemeo.recordCount();
    }

    const ParsedSql sql = parseSql(lista->sqlText());
    Statement st(lista->database(), lista->transaction());
    st.prepare(sql.positional);
    st.setParamNames(sql.occurrences);
    const QVariantList parametros = valoresPorNome(lista, sql);
    // A name used twice gets the same value. With occurrences a, b, a and names a, b, the third
    // occurrence takes index 0.
    for (int i = 0; i < sql.occurrences.size(); ++i)
        st.setParam(i, parametros.value(int(sql.names.indexOf(sql.occurrences[i]))));
    // Columns of the statement at the list's field indexes.
    std::vector<int> destino;
    // destino[i] is the list's field index for statement column i. A column with no field of its
    // name is dropped.
    for (const ColumnInfo& c : st.columns()) {
        const Field* f = lista->findField(c.name);
        destino.push_back(f ? f->index() : -1);
    }
    std::vector<const Field*> procurados;
    for (const Field* f : campos)
        if (f->kind() == FieldKind::Lookup)
            procurados.push_back(f);
    std::vector<QVariant> valores(campos.size());
    const qint64 n = st.fetchAll([&](std::vector<QVariant>&& lida) {
        // The row is reset each time because earlier values were moved out, and columns with no
        // field must stay null.
        std::fill(valores.begin(), valores.end(), QVariant());
        for (size_t i = 0; i < lida.size() && i < destino.size(); ++i)
            if (destino[i] >= 0 && size_t(destino[i]) < valores.size())
                valores[size_t(destino[i])] = std::move(lida[i]);
        // Lookups run after every data column is in place, because procurar reads their key fields
        // from this same row.
        for (const Field* f : procurados)
            valores[size_t(f->index())] = procurar(f, valores, lista);
        linha(valores);
    });
    lista->transaction()->releaseIfIdle();
    return n;
}

qint64 contarResultado(Dataset* lista) {
    exigirAberta(lista);
    const ParsedSql sql = parseSql(lista->sqlText());
    // The list's SQL becomes a subquery, so the server counts the rows lerResultado would read. If
    // no row comes back, the count is 0.
    const std::vector<QVariant> r =
        executeSql(lista->transaction(), QStringLiteral("SELECT COUNT(*) FROM (\n%1\n)").arg(lista->sqlText()),
                   valoresPorNome(lista, sql));
    lista->transaction()->releaseIfIdle();
    return r.empty() ? 0 : r.front().toLongLong();
}

} // namespace db
