/*
 * Imports a folder of NF-e XML files without a window. importarPasta reads each file, checks
 * whether its key already has a movement, and otherwise hands the note to
 * TDmMovimento::ImportarNota. linhaDeComando parses the options, brings up the data modules on the
 * database from the settings file, upgrades the schema, optionally positions the logged-in user,
 * and turns each result into a line of output plus an exit code.
 */
#include "data/importacaonfe.h"

#include "common/conexao.h"
#include "common/nfe.h"
#include "data/contasdigitadas.h"
#include "data/datamodules.h"
#include "data/schema.h"
#include "data/tdm.h"
#include "data/tdmconf.h"
#include "data/tdmmovimento.h"

#include <QDir>
#include <QTextStream>

namespace importacaonfe {

QList<Resultado> importarPasta(TDmMovimento* m, const QString& pasta, const QString& planoDeContas,
                               const std::function<void(const Resultado&)>& aCada) {
    QList<Resultado> resultados;
    const QDir dir(pasta);
    // Both extension cases are listed; only readable regular files are taken, sorted by name.
    const QStringList arquivos =
        dir.entryList({QStringLiteral("*.xml"), QStringLiteral("*.XML")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& nome : arquivos) {
        Resultado r;
        r.arquivo = dir.filePath(nome);
        const nfe::Nota nota = nfe::lerArquivo(r.arquivo);
        // The duplicate check runs only for a note that parsed as valid. Its non-empty answer
        // becomes the reason shown, and the note is not imported a second time.
        const QString ja = nota.valida ? contasdigitadas::MovimentoDaNota(m->TsMovimento, nota.chave) : QString();
        r.jaImportada = !ja.isEmpty();
        if (r.jaImportada)
            r.motivo = ja;
        else
            r.codMovimento = m->ImportarNota(nota, planoDeContas, &r.motivo);
        // The callback runs before the result is appended, so a caller can report progress file by
        // file.
        if (aCada)
            aCada(r);
        resultados.append(r);
    }
    return resultados;
}

namespace {

QString valorDe(const QStringList& argumentos, const QString& opcao) {
    const qsizetype i = argumentos.indexOf(opcao);
    // An option given as the last argument yields an empty value, because QStringList::value
    // returns a default past the end.
    return i >= 0 ? argumentos.value(i + 1) : QString();
}

} // namespace

Saida linhaDeComando(const QStringList& argumentos) {
    const QString pasta = valorDe(argumentos, QStringLiteral("--importar-nfe"));
    // Exit code 2 means that nothing was attempted. The message still echoes the given path, which
    // is empty when the option is missing.
    if (pasta.isEmpty() || !QDir(pasta).exists())
        return {2, QStringLiteral("Uso: contas-pagar --importar-nfe PASTA [--usuario CODIGO] [--plano CODIGO]\n"
                                  "A pasta \"%1\" não existe.")
                       .arg(pasta)};
    // The modules live in this function and are destroyed when it returns. No aoFalhar is set, so
    // a module that fails to open throws into the catch below.
    DataModules modulos;
    DataModules::Opcoes opcoes;
    const Conexao c = MontarConexao(LerConexao(), QString());
    opcoes.caminho = c.caminho;
    opcoes.parametros = c.parametros;
    try {
        modulos.criar(opcoes);
        schema::upgrade(modulos.dm->Database);
    } catch (const std::exception& e) {
        return {2, QStringLiteral("Não foi possível conectar com o banco de dados %1.\n%2")
                       .arg(c.caminho, schema::textoDoErro(e))};
    }
    const QString usuario = valorDe(argumentos, QStringLiteral("--usuario"));
    db::Dataset* logado = modulos.dmconf->QUsuarioLogado;
    // The code is read with toInt, so a non-numeric value looks up user 0.
    if (!usuario.isEmpty() && !logado->locate(QStringLiteral("CODUSUARIO"), usuario.toInt()))
        return {2, QStringLiteral("O usuário %1 não existe.").arg(usuario)};

    Saida saida;
    QTextStream out(&saida.texto);
    int importadas = 0, antes = 0, recusadas = 0;
    importarPasta(modulos.dmMovimento, pasta, valorDe(argumentos, QStringLiteral("--plano")), [&](const Resultado& r) {
        const QString nome = QDir(pasta).relativeFilePath(r.arquivo);
        // A positive movement code counts as imported; an already-imported note is not a failure;
        // anything else counts as refused.
        if (r.codMovimento > 0) {
            ++importadas;
            out << nome << QStringLiteral(": movimento ") << r.codMovimento << '\n';
        } else if (r.jaImportada) {
            ++antes;
            out << nome << QStringLiteral(": já importada: ") << r.motivo << '\n';
        } else {
            ++recusadas;
            out << nome << QStringLiteral(": não importada: ") << r.motivo << '\n';
        }
    });
    out << QStringLiteral("%1 NF-e importada(s), %2 já importada(s) antes, %3 não importada(s).")
               .arg(importadas)
               .arg(antes)
               .arg(recusadas);
    // Only refusals set exit code 1, so a run where every note had already been imported still
    // ends with 0.
    saida.codigo = recusadas > 0 ? 1 : 0;
    return saida;
}

} // namespace importacaonfe
