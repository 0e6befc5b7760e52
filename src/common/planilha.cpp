/*
 * Writes a list to disk as CSV or XLSX behind one Escritor interface: abrir picks the class, the
 * filter line and column titles go first, and the caller then sends each row to linha and ends
 * with fechar. Both classes write rows as they arrive and report failures to open or to finish by
 * throwing std::runtime_error. A CSV replaces the target only when fechar commits; an Xlsx
 * destroyed without fechar is closed and its file removed.
 */
#include "common/planilha.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <cmath>
#include <stdexcept>

namespace planilha {

namespace {

// The message goes into the exception as UTF-8 text.
[[noreturn]] void falhar(const QString& texto) { throw std::runtime_error(texto.toStdString()); }

// A date-time keeps only its date; other values go through toDate.
QDate comoData(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

class Csv : public Escritor {
public:
    // The opening bytes go out before any line; a failure to open throws, so a Csv never exists
    // without its file.
    Csv(const QString& arquivo, const QList<Coluna>& colunas) : arquivo_(arquivo), colunas_(colunas) {
        if (!saida_.open(QIODevice::WriteOnly))
            falhar(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(arquivo, saida_.errorString()));
        escrever(QByteArrayLiteral("\xEF\xBB\xBF"));
    }
    void texto(const QStringList& campos) {
        escrever((campos.join(QLatin1Char(';')) + QStringLiteral("\r\n")).toUtf8());
    }
    // One field per column always: missing values give empty fields and extra ones are ignored.
    void linha(const std::vector<QVariant>& valores) override {
        QStringList campos;
        for (int i = 0; i < colunas_.size(); ++i)
            campos << campoCsv(size_t(i) < valores.size() ? valores[size_t(i)] : QVariant(), colunas_[i].tipo);
        texto(campos);
    }
    void fechar() override {
        if (!saida_.commit())
            falhar(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo_, saida_.errorString()));
    }

private:
    void escrever(const QByteArray& b) {
        if (saida_.write(b) != b.size())
            falhar(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo_, saida_.errorString()));
    }
    QString arquivo_;
    QList<Coluna> colunas_;
    // Built from arquivo_, so this member must stay declared after it.
    QSaveFile saida_{arquivo_};
};

// Characters a sheet name cannot hold become spaces and the name is cut to 31; an empty result
// becomes "Lista".
QString nomeValido(QString nome) {
    for (const QChar c : QStringLiteral("[]:*?/\\"))
        nome.replace(c, QLatin1Char(' '));
    nome = nome.trimmed().left(31);
    return nome.isEmpty() ? QStringLiteral("Lista") : nome;
}

class Xlsx : public Escritor {
public:
    Xlsx(const QString& arquivo, const QString& filtro, const QList<Coluna>& colunas, const QString& folha)
        : arquivo_(arquivo), colunas_(colunas) {
        // Rows go to a temporary file as they come: a long list costs little memory.
        tmp_ = QDir::tempPath().toLocal8Bit();
        lxw_workbook_options opcoes{};
        opcoes.constant_memory = LXW_TRUE;
        // tmpdir points into tmp_, which is a member so its bytes outlive this constructor.
        opcoes.tmpdir = tmp_.data();
        opcoes.use_zip64 = LXW_TRUE;
        nome_ = QFile::encodeName(arquivo);
        livro_ = workbook_new_opt(nome_.constData(), &opcoes);
        if (!livro_)
            falhar(QStringLiteral("Não foi possível criar o arquivo %1.").arg(arquivo));
        folha_ = workbook_add_worksheet(livro_, nomeValido(folha).toUtf8().constData());
        negrito_ = workbook_add_format(livro_);
        format_set_bold(negrito_);
        valor_ = workbook_add_format(livro_);
        format_set_num_format(valor_, "#,##0.00");
        inteiro_ = workbook_add_format(livro_);
        format_set_num_format(inteiro_, "0");
        data_ = workbook_add_format(livro_);
        format_set_num_format(data_, "dd/mm/yyyy");
        for (int i = 0; i < colunas_.size(); ++i) {
            // Width comes from the title: text columns get its length plus 4, kept between 12 and
            // 40; others its length plus 2, at least 12. A 26-character text title gives 30.
            const double largura = colunas_[i].tipo == Tipo::Texto
                                       ? std::max<double>(12, std::min<qsizetype>(40, colunas_[i].titulo.size() + 4))
                                       : std::max<double>(12, colunas_[i].titulo.size() + 2);
            worksheet_set_column(folha_, lxw_col_t(i), lxw_col_t(i), largura, nullptr);
        }
        // Rows 0 and 1, the filter line and the titles, stay on screen while scrolling; data
        // starts on row 2.
        worksheet_freeze_panes(folha_, 2, 0);
        worksheet_write_string(folha_, 0, 0, filtro.toUtf8().constData(), negrito_);
        for (int i = 0; i < colunas_.size(); ++i)
            worksheet_write_string(folha_, 1, lxw_col_t(i), colunas_[i].titulo.toUtf8().constData(), negrito_);
        linha_ = 2;
    }
    ~Xlsx() override {
        // Not finished: the half-written file goes.
        if (livro_) {
            workbook_close(livro_);
            QFile::remove(arquivo_);
        }
    }
    void linha(const std::vector<QVariant>& valores) override {
        for (int i = 0; i < colunas_.size() && size_t(i) < valores.size(); ++i) {
            const QVariant& v = valores[size_t(i)];
            // Null values leave their cell empty, but the row still advances.
            if (v.isNull() || !v.isValid())
                continue;
            const auto col = lxw_col_t(i);
            switch (colunas_[i].tipo) {
            case Tipo::Numero:
                // Numbers are rounded to cents before writing, as the CSV does.
                worksheet_write_number(folha_, linha_, col, centavos(v.toDouble()), valor_);
                break;
            case Tipo::Inteiro:
                worksheet_write_number(folha_, linha_, col, v.toDouble(), inteiro_);
                break;
            case Tipo::Data: {
                const QDate d = comoData(v);
                if (!d.isValid())
                    break;
                // Dates go in at midnight, so only the day shows.
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(folha_, linha_, col, &dt, data_);
                break;
            }
            case Tipo::Texto:
                worksheet_write_string(folha_, linha_, col, v.toString().toUtf8().constData(), nullptr);
                break;
            }
        }
        ++linha_;
    }
    void fechar() override {
        lxw_workbook* livro = livro_;
        // Cleared before closing, so the destructor never closes again, even when the close fails
        // and this throws.
        livro_ = nullptr;
        const lxw_error e = workbook_close(livro);
        if (e != LXW_NO_ERROR) {
            QFile::remove(arquivo_);
            falhar(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                       .arg(arquivo_, QString::fromUtf8(lxw_strerror(e))));
        }
    }

private:
    QString arquivo_;
    QList<Coluna> colunas_;
    QByteArray nome_, tmp_;
    lxw_workbook* livro_ = nullptr;
    lxw_worksheet* folha_ = nullptr;
    lxw_format *negrito_ = nullptr, *valor_ = nullptr, *inteiro_ = nullptr, *data_ = nullptr;
    lxw_row_t linha_ = 0;
};

} // namespace

// Rounding first to four decimals removes binary noise before the rounding to cents: 1.005 becomes
// 1.01, where a single round(1.005 * 100) gives 1.00.
double centavos(double valor) { return std::round(std::round(valor * 10000.0) / 100.0) / 100.0; }

// Anything but a .csv suffix, in any case, is XLSX, including no suffix at all.
Formato formatoDoArquivo(const QString& arquivo) {
    return QFileInfo(arquivo).suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0 ? Formato::Csv
                                                                                                : Formato::Xlsx;
}

QString campoCsv(const QVariant& valor, Tipo tipo) {
    if (valor.isNull() || !valor.isValid())
        return {};
    switch (tipo) {
    case Tipo::Numero: {
        const double v = centavos(valor.toDouble());
        // The zero test turns -0.0 into 0, so -0.004 prints "0,00" and never "-0,00".
        return QString::number(v == 0 ? 0.0 : v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case Tipo::Inteiro:
        return QString::number(valor.toLongLong());
    case Tipo::Data: {
        const QDate d = comoData(valor);
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    case Tipo::Texto:
        break;
    }
    QString t = valor.toString();
    // Text with a separator, quote or line break is quoted, inner quotes doubled: a;"b" becomes
    // "a;""b""".
    if (t.contains(QLatin1Char(';')) || t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\n')) ||
        t.contains(QLatin1Char('\r'))) {
        t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        t = QLatin1Char('"') + t + QLatin1Char('"');
    }
    return t;
}

std::unique_ptr<Escritor> abrir(Formato formato, const QString& arquivo, const QString& filtro,
                                const QList<Coluna>& colunas, const QString& nomeDaFolha) {
    // The CSV header lines are written here; Xlsx writes its own in its constructor.
    if (formato == Formato::Csv) {
        auto csv = std::make_unique<Csv>(arquivo, colunas);
        csv->texto({campoCsv(filtro, Tipo::Texto)});
        QStringList titulos;
        for (const Coluna& c : colunas)
            titulos << campoCsv(c.titulo, Tipo::Texto);
        csv->texto(titulos);
        return csv;
    }
    return std::make_unique<Xlsx>(arquivo, filtro, colunas, nomeDaFolha);
}

} // namespace planilha
