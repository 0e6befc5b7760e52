/*
 * Implements the report's row sources on one interface. The base class formats a value by its
 * type. DatasetPipeline reads a db::Dataset and, with a master, reopens it with the master's
 * values in first(). MemoryPipeline filters its rows by link fields in first() and isEmpty().
 * TextFilePipeline reads a delimited file whole in open(). Rows are then walked with first and
 * next until eof, reading value or text for the current row.
 */
#include "platform/report/pipeline.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"

#include <QFile>
#include <QStringDecoder>

namespace report {

QString Pipeline::text(const QString& field, const QString& format) const {
    const QVariant v = value(field);
    // A null value gives empty text whatever the format.
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return db::formatFloat(format, v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
        // Integers keep their plain text unless a format is given; then they go through float
        // formatting, so 1234 with "#,##0.00" is formatted as 1234.0.
        return format.isEmpty() ? v.toString() : db::formatFloat(format, v.toDouble());
    case QMetaType::QDate:
        // A date becomes a date-time at midnight so the same formatter serves both, with a default
        // pattern when none is given.
        return db::formatDateTime(format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : format,
                                  QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime:
        return db::formatDateTime(format.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : format, v.toDateTime());
    default:
        return v.toString();
    }
}

// ---- DatasetPipeline

void DatasetPipeline::open() {
    // Reset on every open, so nothing from an earlier run carries over.
    openedHere_ = false;
    fromMaster_.clear();
    if (!ds_)
        return;
    // Only parameters still null at open are filled from the master; values the caller set are
    // left alone in first().
    if (master_)
        for (int i = 0; i < ds_->paramCount(); ++i)
            if (ds_->param(i).isNull())
                fromMaster_ << ds_->param(i).name;
    if (!ds_->active()) {
        ds_->open();
        // Recorded so close() closes again what this run opened.
        openedHere_ = true;
    }
    // A report reads every row: a list read in part reads the rest now, in one pass.
    ds_->fetchAll();
    // The caller's current row, put back by close() when the dataset stays open.
    startRow_ = ds_->recNo();
}

void DatasetPipeline::close() {
    if (!ds_)
        return;
    // Closes what this run opened or what closeAtEnd asks for; otherwise it returns to the start
    // row, if that row still exists.
    if (openedHere_ || (closeAtEnd && ds_->active()))
        ds_->close();
    else if (ds_->active() && startRow_ >= 0 && startRow_ < ds_->recordCount())
        ds_->setRecNo(startRow_);
    openedHere_ = false;
    // What came from the master was the report's, not the caller's: the next run takes it afresh.
    if (!ds_->active())
        for (const QString& p : fromMaster_)
            ds_->paramByName(p).clear();
    fromMaster_.clear();
}

void DatasetPipeline::first() {
    // The dataset is closed before its parameters change and reopened afterwards, so each master
    // row rereads the detail with that row's values of the same names.
    if (ds_ && master_ && !fromMaster_.isEmpty()) {
        ds_->close();
        for (const QString& p : fromMaster_)
            ds_->paramByName(p).setValue(master_->value(p));
        ds_->open();
    }
    if (ds_ && ds_->active())
        ds_->first();
}
void DatasetPipeline::next() {
    if (ds_ && ds_->active())
        ds_->next();
}
// Without a dataset, or when it is closed or empty, the pipeline is always at its end.
bool DatasetPipeline::eof() const { return !ds_ || !ds_->active() || ds_->isEmpty() || ds_->eof(); }
bool DatasetPipeline::isEmpty() const { return !ds_ || !ds_->active() || ds_->isEmpty(); }

QStringList DatasetPipeline::fieldNames() const {
    QStringList out;
    if (ds_)
        for (const db::Field* f : ds_->fields())
            out << f->fieldName();
    return out;
}

QVariant DatasetPipeline::value(const QString& field) const {
    if (!ds_ || !ds_->active() || ds_->isEmpty())
        return {};
    // The upper-case name is tried before the name as given, so "valor" also finds a field named
    // "VALOR".
    const db::Field* f = ds_->findField(field.toUpper());
    if (!f)
        f = ds_->findField(field);
    return f ? f->value() : QVariant();
}

QString DatasetPipeline::text(const QString& field, const QString& format) const {
    if (!ds_ || !ds_->active() || ds_->isEmpty())
        return {};
    const db::Field* f = ds_->findField(field.toUpper());
    if (!f)
        f = ds_->findField(field);
    // Null fields give empty text instead of their display text.
    if (!f || f->isNull())
        return {};
    if (format.isEmpty())
        return f->displayText();
    return db::formatValue(f->value(), f->dataType(), format);
}

// ---- MemoryPipeline

MemoryPipeline::MemoryPipeline(const QString& name, const QStringList& fields, std::vector<QVariantList> rows)
    : Pipeline(name), fields_(fields), rows_(std::move(rows)) {}

void MemoryPipeline::filter() {
    visible_.clear();
    // visible_ holds indices into rows_; without a master every row is kept.
    for (int i = 0; i < int(rows_.size()); ++i) {
        bool ok = true;
        if (master_)
            for (const QString& l : links_)
                if (rows_[size_t(i)].value(int(fields_.indexOf(l))) != master_->value(l))
                    ok = false;
        if (ok)
            visible_.push_back(i);
    }
}

void MemoryPipeline::first() {
    // Filtering at first() makes a detail follow its master's current row.
    filter();
    cur_ = 0;
}
void MemoryPipeline::next() { ++cur_; }
bool MemoryPipeline::isEmpty() const {
    // Filtered again because the master may have moved since first(); filter() changes visible_,
    // so the const is cast away.
    const_cast<MemoryPipeline*>(this)->filter();
    return visible_.empty();
}

QVariant MemoryPipeline::value(const QString& field) const {
    if (eof())
        return {};
    const int c = int(fields_.indexOf(field, 0));
    // The exact name is tried first, then the upper-case one.
    const int col = c >= 0 ? c : int(QStringList(fields_).indexOf(field.toUpper()));
    // cur_ counts visible rows; visible_ maps it to the row in rows_.
    return col < 0 ? QVariant() : rows_[size_t(visible_[size_t(cur_)])].value(col);
}

// ---- TextFilePipeline

namespace {
// A field in double quotes holds the delimiter as text ("" for a quote); unquoted fields read as before.
QStringList dividirCampos(const QString& linha, QChar delim) {
    // aspas is true inside quotes, and citado marks a field opened by a quote. For example,
    // a,"b,c",d splits into a, b,c and d, and "x""y" gives x"y.
    QStringList campos;
    QString campo;
    bool aspas = false, citado = false;
    for (qsizetype i = 0; i < linha.size(); ++i) {
        const QChar c = linha.at(i);
        if (aspas) {
            if (c == QLatin1Char('"') && i + 1 < linha.size() && linha.at(i + 1) == QLatin1Char('"'))
                campo += c, ++i;
            else if (c == QLatin1Char('"'))
                aspas = false;
            else
                campo += c;
        } else if (c == delim) {
            campos << campo;
            campo.clear();
            citado = false;
        } else if (c == QLatin1Char('"') && campo.isEmpty() && !citado) {
            // A quote opens quoting only at the start of a field; elsewhere it is kept as text.
            aspas = citado = true;
        } else {
            campo += c;
        }
    }
    // The last field is added after the loop, so a trailing delimiter gives a final empty field.
    campos << campo;
    return campos;
}
} // namespace

void TextFilePipeline::open() {
    lines_.clear();
    cur_ = 0;
    // Set even when the file is missing, so a missing file is an open pipeline with no rows.
    open_ = true;
    QFile f(file_);
    if (file_.isEmpty() || !f.open(QIODevice::ReadOnly))
        return;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QByteArray data = f.readAll();
    QString text = utf8.decode(data);
    // Text that is not valid UTF-8 is read as Latin-1 instead.
    if (utf8.hasError())
        text = QString::fromLatin1(data);
    // Split on LF with a trailing CR removed, so CRLF files read the same; blank lines give no
    // row.
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        lines_.push_back(dividirCampos(line, delimiter_));
    }
}

void TextFilePipeline::close() {
    lines_.clear();
    open_ = false;
}

QStringList TextFilePipeline::fieldNames() const {
    QStringList out;
    for (const Column& c : columns_)
        out << c.name;
    return out;
}

QVariant TextFilePipeline::value(const QString& field) const {
    if (eof())
        return {};
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return lines_[size_t(cur_)].value(int(i));
    return {};
}

} // namespace report
