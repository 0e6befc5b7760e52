/*
 * Creates the look-up datasets on the main transaction and lets screens narrow the supplier and
 * chart-of-accounts lists. Each narrowing rebuilds the statement from a fixed base, a filter piece
 * and an ordering, then reopens it. Only QLkUsuarios is opened at start, by criar, and read in
 * full; the others are opened by whoever uses them. The static Filtro* helpers build the filter
 * pieces from typed text through sqltexto.
 */
#include "data/tdmlk.h"

#include "data/sqltexto.h"
#include "data/tdm.h"

using db::Dataset;

TDmLk::TDmLk(DataModules* modules) : QObject(modules), modules_(modules) {
    setObjectName(QStringLiteral("DmLk"));
    const auto novo = [this](const char* nome, const QString& sql) {
        auto* d = new Dataset(modules_->dm->Transaction, QString::fromLatin1(nome), this);
        d->setSql(sql);
        return d;
    };
    // Only states with STATUS 'A', in description order.
    QLKUf = novo("QLKUf", QStringLiteral("select * from UF WHERE STATUS='A' ORDER BY DESCRICAO"));
    // Each city row also carries its state's code and abbreviation (as UF), so one lookup gives
    // both.
    QLkCidade =
        novo("QLkCidade", QStringLiteral("SELECT C.CODCIDADE, C.DESCRICAO, U.CODUF, U.SIGLA AS UF FROM CIDADES C "
                                         "JOIN UF U ON (U.CODUF = C.CODUF) WHERE C.STATUS ='A' ORDER BY C.DESCRICAO"));
    QLkUsuarios = novo("QLkUsuarios", QStringLiteral("select * from USUARIOS"));
    QLkComissionados =
        novo("QLkComissionados", QStringLiteral("select * from FUNCIONARIOS WHERE TIPO='CO' ORDER BY NOME"));

    QLocFornecedores =
        novo("QLocFornecedores", QStringLiteral("select * from FORNECEDORES WHERE STATUS='A' ORDER BY NOME"));
    QLocFornecedores->field(QStringLiteral("CODFORNECEDOR"))->displayLabel = QStringLiteral("Código");
    QLocFornecedores->field(QStringLiteral("NOME"))->displayLabel = QStringLiteral("Nome");
    QLocFornecedores->field(QStringLiteral("RAZAOSOCIAL"))->displayLabel = QStringLiteral("Razão Social");

    // Opened unfiltered as built here; FiltrarPlanos later replaces the statement with a TIPO 'P'
    // form.
    QLocPlano = novo("QLocPlano", QStringLiteral("select * from PLANOSDECONTAS"));
    QLocPlano->field(QStringLiteral("CODIGOCONTABIL"))->displayLabel = QStringLiteral("Código Contábil");
    QLocPlano->field(QStringLiteral("CODIGOCONTABIL"))->required = true;
    QLocPlano->field(QStringLiteral("DESCRICAO"))->displayLabel = QStringLiteral("Descrição");
}

// Reads every user at once when opened, rather than in batches as the grid shows them.
void TDmLk::criar() {
    QLkUsuarios->open();
    QLkUsuarios->fetchAll();
}

// The statement parts are joined in the order given. An empty filtro lists every TIPO 'P' entry by
// description. FiltroDescricaoPlano("CA") adds a case-insensitive match on descriptions starting
// with CA.
void TDmLk::FiltrarPlanos(const QString& filtro) {
    QLocPlano->close();
    QLocPlano->setSql(QStringList{QStringLiteral("select * from PLANOSDECONTAS"), QStringLiteral("WHERE TIPO='P'"),
                                  filtro, QStringLiteral("ORDER BY DESCRICAO")});
    QLocPlano->open();
}

// Unprepared before the text changes and prepared again before opening, so the open uses the new
// statement.
void TDmLk::FiltrarFornecedores(const QString& filtro) {
    QLocFornecedores->close();
    QLocFornecedores->unprepare();
    QLocFornecedores->setSql(QStringList{QStringLiteral("Select * from FORNECEDORES"),
                                         QStringLiteral("WHERE STATUS= 'A'"), filtro, QStringLiteral("ORDER BY NOME")});
    QLocFornecedores->prepare();
    QLocFornecedores->open();
}

// Case-insensitive prefix match: typed "ab" matches names starting with AB or ab.
QString TDmLk::FiltroNomeFornecedor(const QString& digitado) {
    return QStringLiteral("AND UPPER(NOME) LIKE UPPER('") + sqltexto::Escapar(digitado) + QStringLiteral("%')");
}

// The code is checked by sqltexto::Inteiro and then compared as a quoted literal.
QString TDmLk::FiltroCodigoFornecedor(const QString& digitado) {
    return QStringLiteral("AND CODFORNECEDOR = '") + sqltexto::Inteiro(digitado, QStringLiteral("Código")) +
           QLatin1Char('\'');
}

QString TDmLk::FiltroDescricaoPlano(const QString& digitado) {
    return QStringLiteral("AND UPPER(DESCRICAO) LIKE UPPER('") + sqltexto::Escapar(digitado) + QStringLiteral("%')");
}

// Exact match on the account code, quoted through sqltexto::Aspas.
QString TDmLk::FiltroCodigoPlano(const QString& codigo) {
    return QStringLiteral("AND CODIGOCONTABIL=") + sqltexto::Aspas(codigo);
}
