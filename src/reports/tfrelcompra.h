#pragma once

#include "dialogs/impressao/telaimpressao.h"

// Prints the movement on which the entry screen stands (an expense, "DP") with its items, expenses,
// installments, payment forms, supplier, document, freight, notes and totals, through one of four fixed
// templates chosen by printer kind and document kind. The SQL of most data sets is read from text files in
// the models folder, so an installation can adapt them.
class TFRelCompra : public TelaImpressao {
    Q_OBJECT
public:
    explicit TFRelCompra(QWidget* parent = nullptr);

    QRadioButton* RbFatura;
    QRadioButton* RbNF;
    QWidget* PainelCompra;

    // The master file, the only one the movement's filter is appended to.
    static QString arquivoMestre() { return QStringLiteral("RP 0001 - Dados Movimentos Sql.txt"); }
    // The template the two choices name.
    QString modeloEscolhido() const;
    // The SQL text of a file of the models folder, without trailing blank lines or semicolons. Throws, naming
    // the file, when it is missing, unreadable or empty.
    static QString lerSql(const QString& arquivo);

    // Fills the host's slots with the movement's data sets under the names the templates read, in order.
    static void prepararDados(TFBuilder& host, int codigoMovimento);
    // Fills the host's slots in order and loads the chosen template. False, after telling why, when the
    // movement cannot be found.
    bool PrepararRelatorio() override;

protected:
    void showEvent(QShowEvent* e) override;
};
