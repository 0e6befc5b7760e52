#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace db {
class Dataset;
}

namespace report {

// A named source of rows for a report. The report opens every pipeline it reads before it starts and closes
// them all when it ends, also when it fails.
class Pipeline {
public:
    explicit Pipeline(const QString& name = {}) : name_(name) {}
    virtual ~Pipeline() = default;

    const QString& name() const { return name_; }
    void setName(const QString& n) { name_ = n; }

    virtual void open() {}
    virtual void close() {}
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual bool isEmpty() const = 0;
    virtual QStringList fieldNames() const = 0;
    virtual bool hasField(const QString& f) const { return fieldNames().contains(f, Qt::CaseInsensitive); }
    // The current row's value; null at the end or for an unknown field.
    virtual QVariant value(const QString& field) const = 0;
    // The value as text with a display format ("#,##0.00", "dd/mm/yyyy") or, without one, the source's own.
    virtual QString text(const QString& field, const QString& format) const;

private:
    QString name_;
};

// Rows of a dataset, opened when closed and closed when the report ends. A caller's live list (closeAtEnd
// false) is read in place and left open on the row it stood on. With a master, the dataset is read again for
// every master row, each parameter that was not set when the report started taking the value of the master's
// column of the same name.
class DatasetPipeline : public Pipeline {
public:
    bool closeAtEnd = true;
    DatasetPipeline(const QString& name, db::Dataset* dataset) : Pipeline(name), ds_(dataset) {}
    void setMaster(Pipeline* master) { master_ = master; }
    Pipeline* master() const { return master_; }
    db::Dataset* dataset() const { return ds_; }
    void setDataset(db::Dataset* d) { ds_ = d; }

    void open() override;
    void close() override;
    void first() override;
    void next() override;
    bool eof() const override;
    bool isEmpty() const override;
    QStringList fieldNames() const override;
    QVariant value(const QString& field) const override;
    QString text(const QString& field, const QString& format) const override;

private:
    db::Dataset* ds_;
    Pipeline* master_ = nullptr;
    QStringList fromMaster_; // parameters the caller left unset
    bool openedHere_ = false;
    int startRow_ = -1;
};

// Rows held in memory; a detail keeps the rows whose link fields equal its master's current values.
class MemoryPipeline : public Pipeline {
public:
    MemoryPipeline(const QString& name, const QStringList& fields, std::vector<QVariantList> rows = {});
    void addRow(const QVariantList& row) { rows_.push_back(row); }
    void setMaster(Pipeline* master, const QStringList& linkFields) {
        master_ = master;
        links_ = linkFields;
    }

    void first() override;
    void next() override;
    bool eof() const override { return cur_ >= int(visible_.size()); }
    bool isEmpty() const override;
    QStringList fieldNames() const override { return fields_; }
    QVariant value(const QString& field) const override;

private:
    void filter();
    QStringList fields_;
    std::vector<QVariantList> rows_;
    std::vector<int> visible_;
    int cur_ = 0;
    Pipeline* master_ = nullptr;
    QStringList links_;
};

// The lines of a comma-separated text file, read into named fields. The widths are what the fields declare;
// the text is given whole.
class TextFilePipeline : public Pipeline {
public:
    struct Column {
        QString name;
        int width;
    };
    TextFilePipeline(const QString& name, std::vector<Column> columns, QChar delimiter = QLatin1Char(','))
        : Pipeline(name), columns_(std::move(columns)), delimiter_(delimiter) {}
    void setFileName(const QString& f) { file_ = f; }
    const QString& fileName() const { return file_; }

    // Reads the file; a missing file gives no rows.
    void open() override;
    void close() override;
    bool isOpen() const { return open_; }
    void first() override { cur_ = 0; }
    void next() override { ++cur_; }
    bool eof() const override { return cur_ >= int(lines_.size()); }
    bool isEmpty() const override { return lines_.empty(); }
    QStringList fieldNames() const override;
    QVariant value(const QString& field) const override;

private:
    std::vector<Column> columns_;
    QChar delimiter_;
    QString file_;
    std::vector<QStringList> lines_;
    int cur_ = 0;
    bool open_ = false;
};

} // namespace report
