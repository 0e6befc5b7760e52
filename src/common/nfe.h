#pragma once

#include <QDate>
#include <QList>
#include <QString>

class QIODevice;

// A supplier's NF-e (layout 4.00, "nfeProc" or a bare "NFe") read into what a payable needs.
namespace nfe {

struct Emitente {
    QString documento; // CNPJ or CPF, digits only
    bool cpf = false;
    QString nome;
    QString fantasia;
    QString logradouro, numero, complemento, bairro, cidade, uf, cep, fone;
    QString codigoMunicipio;
    QString inscricaoEstadual;
};

struct Duplicata {
    QString numero;
    QDate vencimento;
    double valor = 0;
};

struct Nota {
    bool valida = false;
    QString erro;
    QString chave; // 44 digits
    QString numero;
    QString serie;
    QDate emissao;
    QString naturezaOperacao;
    Emitente emitente;
    QString destinatario; // CNPJ or CPF of the addressee, digits only
    double valorProdutos = 0;
    double valorNota = 0;
    double valorAPagar = 0; // the bill's net amount, or the note's total when the note has no bill
    QList<Duplicata> duplicatas;
};

Nota ler(QIODevice* arquivo);
Nota lerArquivo(const QString& caminho);

// True when the 44-digit access key's last digit is its modulo 11.
bool chaveValida(const QString& chave);

} // namespace nfe
