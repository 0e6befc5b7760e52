#pragma once

#include "platform/report/pipeline.h"
#include "platform/report/report.h"

#include <QDate>
#include <QObject>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace db {
class Dataset;
class Transaction;
} // namespace db

class QWidget;

// The report host: query slots with their pipelines, the company and configuration pipelines, the two
// one-line text pipelines, the report and the designer; and the operations on report models (a RELATORIOS
// row plus "<NOME>.rtm" in the models folder). Never shown. The slots read in a read-only transaction of
// their own and run only single SELECT statements.
class TFBuilder : public QObject {
    Q_OBJECT
public:
    explicit TFBuilder(QObject* owner = nullptr);
    ~TFBuilder() override;

    // Query slots in the host's order, each with its data source name and pipeline.
    db::Dataset *QMaster, *Q1, *Q2, *Q3, *Q4, *Q5, *Q6, *Q7, *Q8, *Q9, *Q10, *Q11, *Q12, *Q13;
    db::Dataset *QID1, *QID2, *QID3, *QID4, *QID5, *QID6;
    db::Dataset* QEmpresa;
    report::DatasetPipeline *PipeMaster, *Pipe1, *Pipe2, *Pipe3, *Pipe4, *Pipe5, *Pipe6, *Pipe7, *Pipe8, *Pipe9,
        *Pipe10, *PIPE11, *PIPE12, *PIPE13;
    report::DatasetPipeline *PipeId1, *PipeID2, *PipeId3, *PIPEID4, *PIPEID5, *PIPEID6;
    report::DatasetPipeline* PipeEmpresa;
    report::DatasetPipeline* PipeConf;
    report::TextFilePipeline* PipeTexto;
    report::TextFilePipeline* PipeDataCheque;
    report::TextFilePipeline* PipeTexto2;
    report::Report* Report;
    db::Transaction* TrRelatorio;

    // A slot by its query name ("QMaster", "Q1"... "QID6"); nullptr when there is none.
    db::Dataset* slot(const QString& nomeQuery) const;
    report::DatasetPipeline* pipelineOf(const QString& nomeQuery) const;
    // The query slot names, in the host's order.
    static QStringList nomesQuery();
    // The data source a slot reads its parameters from ("DsMaster" for Q1 to Q13, empty for the others).
    static QString dataSourceMestre(const QString& nomeQuery);

    // Model operations on DmAuxiliar's QRelatorios (open on the calling screen's type). Each returns whether
    // a model was created or deleted.
    bool NovoModelo(const QString& tipo);
    bool CopiarModelo(const QString& tipo);
    bool ExcluirModelo();
    bool ImportarModelo(const QString& tipo);
    // One-line text pipelines ("Exporta.txt" and "ExportaDataCheque.txt" in the settings root).
    void ExportarTexto(const QString& texto, const QString& nomePipeline);
    void ExportarDataCheque(const QString& nomePipeline, const QDate& data);
    // The host's data source names, in its order (the SQL editor's pick list).
    QStringList ListarDataSources() const;

    // A user's SQL definition of a model (SQLRELATORIOS): the slot it fills ("Q1"), the data source whose
    // current row gives its parameters ("Busca", "DsMaster"), its table name for templates ("Tabela"), the
    // statement and the order of its rows.
    struct DefinicaoSql {
        QString nomeQuery, dataSource, tabela, sql, ordem;
    };
    // Fills, from a model's definitions, the slots the print screen left free: the screen's own slots keep
    // priority, and a definition without SQL waits. Each is opened read-only as one SELECT, under its table
    // name and linked to its "Busca", so the designer shows it with its fields and the report reads it. A
    // definition that cannot be used stops the step with an error naming it and saying why.
    void AplicarDefinicoes(const QString& modelo, const std::vector<DefinicaoSql>& definicoes);
    // Gives the slots filled by definitions back as they were made, before the next preparation.
    void LimparDefinicoes();

    // The template file of a model name.
    static QString arquivoModelo(const QString& nome);
    // A name that can be a model file in the models folder: not empty, at most 70 characters, no path or
    // character a file name cannot hold. Empty when valid, else the refusal.
    static QString validarNome(const QString& nome);

    // Runs the loaded report on its device (preview or printer).
    void imprimir(QWidget* parent = nullptr);
    // Opens the designer on the loaded template; saving there writes the template file. Nothing opens when no
    // template was read from the file named.
    void mostrarDesigner(QWidget* parent = nullptr);

private:
    struct Slot {
        db::Dataset* query;
        QString dataSource;
        report::DatasetPipeline* pipe;
    };
    db::Dataset* novaQuery(const QString& nome, const QString& dataSource, const QString& pipe,
                           report::DatasetPipeline*& pipeline, bool detalhe);
    bool registrarModelo(const QString& nome, const QString& tipo);
    bool nomeUsavel(const QString& nome, const QString& tipo);
    std::vector<Slot> slots_;
    std::map<const report::Pipeline*, QString> nomesIniciais_;
    std::vector<Slot> definidos_; // slots filled by the model's SQL definitions
    std::vector<std::unique_ptr<report::Pipeline>> owned_;
};
