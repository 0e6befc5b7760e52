#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

// Lists written as spreadsheets for the accountant: XLSX, or CSV the way Brazilian spreadsheet programs open
// it (UTF-8 with BOM, ";" between fields, decimal comma). The first row names the list and its filter, the
// second has the column titles, then one row per list row.
namespace planilha {

enum class Tipo { Texto, Numero, Inteiro, Data };

struct Coluna {
    QString titulo;
    Tipo tipo = Tipo::Texto;
};

enum class Formato { Csv, Xlsx };
// By the file's extension: ".csv" is CSV, anything else XLSX.
Formato formatoDoArquivo(const QString& arquivo);

class Escritor {
public:
    virtual ~Escritor() = default;
    // Values in column order: numbers as doubles (written with two decimals), dates as QDate, nulls empty.
    virtual void linha(const std::vector<QVariant>& valores) = 0;
    // Finishes the file; throws std::runtime_error (in Portuguese) when it cannot be written.
    virtual void fechar() = 0;
};

// Opens the file and writes the first two rows. Throws std::runtime_error when it cannot be created.
std::unique_ptr<Escritor> abrir(Formato formato, const QString& arquivo, const QString& filtro,
                                const QList<Coluna>& colunas, const QString& nomeDaFolha = {});

// An amount in cents as the lists show it: the stored ten-thousandths rounded half away from zero, so
// 2,675 is 2,68 whatever its binary form.
double centavos(double valor);

// One CSV field: "1234,56", "25/12/2024", text quoted when it holds ";", quotes or line breaks.
QString campoCsv(const QVariant& valor, Tipo tipo);

} // namespace planilha
