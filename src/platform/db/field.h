#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace db {

class Dataset;

enum class FieldKind { Data, Calculated, Lookup };

// One column of a dataset, reached by name. Settings (label, formats, required) live as long as the dataset, so
// they survive a change of SQL; the value is the current row's.
class Field {
public:
    Field(Dataset* owner, const QString& name, FieldType type, FieldKind kind);

    const QString& fieldName() const { return name_; }
    FieldType dataType() const { return type_; }
    FieldKind kind() const { return kind_; }
    int size() const { return size_; }
    int index() const { return index_; }
    Dataset* dataset() const { return owner_; }
    bool isMoney() const { return type_ == FieldType::Double || type_ == FieldType::Numeric; }

    QString displayLabel;
    QString displayFormat; // "#,##0.00", "dd/mm/yyyy" ...
    QString editMask;
    // Numbers outside these bounds are refused when set (both given, or neither).
    std::optional<double> minValue, maxValue;
    bool required = false;
    bool visible = true;
    bool readOnly = false;
    int displayWidth = 0;
    // Lookup fields: this dataset's key field, the dataset looked in, its key and the field shown.
    QString keyFields;
    Dataset* lookupDataSet = nullptr;
    QString lookupKeyFields;
    QString lookupResultField;
    // Runs after the value changed while editing.
    std::function<void(Field&)> onChange;

    QVariant value() const;
    QVariant oldValue() const;
    void setValue(const QVariant& v);
    bool isNull() const;
    void clear() { setValue(QVariant()); }

    QString asString() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;
    void setAsString(const QString& s) { setValue(s); }
    void setAsInteger(int v) { setValue(v); }
    void setAsFloat(double v) { setValue(v); }
    void setAsDate(const QDate& d) { setValue(d); }

    // Text as the grids show it, after the display format.
    QString displayText() const;
    QString label() const { return displayLabel.isEmpty() ? name_ : displayLabel; }

    // Converts a value to this field's type; throws ConversionError or TruncationError.
    QVariant coerce(const QVariant& v) const;

private:
    friend class Dataset;
    Dataset* owner_;
    QString name_;
    FieldType type_;
    FieldKind kind_;
    int size_ = 0;
    int index_ = -1;
    bool octets_ = false;
};

// Display helpers with Brazilian separators.
QString formatFloat(const QString& mask, double value);
QString formatDateTime(const QString& mask, const QDateTime& value);
QString formatValue(const QVariant& v, FieldType type, const QString& mask);

} // namespace db
