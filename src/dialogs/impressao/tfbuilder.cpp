/*
 * Hosts one report engine and the query slots that print screens and model definitions fill:
 * QMaster, the detail slots Q1 to Q13 under it, the free-standing QID1 to QID6, plus the company,
 * configuration and three text-file pipelines. A screen fills the slots it needs, then
 * AplicarDefinicoes puts a model's SQL definitions into the slots still unfilled. LimparDefinicoes
 * puts those slots back as they were made, so the next model starts clean. Whether a pipeline
 * counts as filled is decided only by comparing its current name with the one recorded in
 * nomesIniciais_ when it was made. The model list is the QRelatorios dataset plus one .rtm file
 * per name in the models folder; every name reaches a file path through arquivoModelo.
 */
#include "dialogs/impressao/tfbuilder.h"

#include "platform/report/template.h"

#include "common/configuracaolocal.h"
#include "common/utilitarios.h"
#include "data/datamodules.h"
#include "data/tdm.h"
#include "data/tdmauxiliar.h"
#include "data/tdmconf.h"
#include "dialogs/tfperguntatexto.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/os/paths.h"
#include "platform/report/designer.h"
#include "platform/report/sqlcheck.h"
#include "platform/ui/modal.h"
#include "dialogs/impressao/tfmodelonovorel.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace {

// Company joined with its branches; city and state are left joins, so a company without a city
// still gives a row. CIDADE_UF joins the city name and the state letters with a hyphen.
const QString kEmpresaSql = QStringLiteral(
    "select E.*, F.NOME AS FILIAL, C.DESCRICAO AS CIDADE, U.SIGLA, C.DESCRICAO || '-'||U.SIGLA AS CIDADE_UF from "
    "EMPRESA E JOIN FILIAIS F ON (F.CODEMPRESA=E.CODEMPRESA) left join CIDADES C ON (C.CODCIDADE = E.CODCIDADE) "
    "LEFT JOIN UF U ON (U.CODUF = C.CODUF)");

std::vector<report::TextFilePipeline::Column> colunasTexto() {
    // Columns of the two general text pipelines: one wide data column and two narrow ones (255, 10
    // and 10).
    return {{QStringLiteral("Dados"), 255}, {QStringLiteral("Dados1"), 10}, {QStringLiteral("Dados2"), 10}};
}

// Letters a to z raised to capitals; accented letters and ç keep their case.
QString maiusculasAZ(const QString& s) {
    // Works on a copy of the text. Only the 26 plain letters change, by the fixed distance between
    // lower and upper case in ASCII. For example, "março" becomes "MARçO".
    QString r = s;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return r;
}

// One line written to a file of the settings root; the file is closed before anything reads it.
void escreverLinha(const QString& caminho, const QString& texto) {
    // The result of remove is ignored: when there is no old file, the open below still creates
    // one.
    QFile::remove(caminho);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(
            QStringLiteral("Não foi possível criar %1: %2").arg(caminho, f.errorString()).toStdString());
    // A single line in UTF-8, ended by CR LF.
    const QByteArray linha = texto.toUtf8() + "\r\n";
    // A short write counts as a failure, the same as an error.
    const bool ok = f.write(linha) == linha.size();
    // The message is taken before close, so the error reported is the one from writing.
    const QString erro = f.errorString();
    f.close();
    if (!ok)
        throw std::runtime_error(QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, erro).toStdString());
}

} // namespace

// The order of construction matters. Report must exist before novaQuery, which adds each pipeline
// to it. QMaster must exist before the detail slots, which take PipeMaster as their master.
TFBuilder::TFBuilder(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("FBuilder"));
    // Report data is read only: a statement that would write fails in this transaction.
    TrRelatorio = new db::Transaction(Dm()->Database, QStringLiteral("TrRelatorio"),
                                      {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                       QStringLiteral("nowait"), QStringLiteral("read")},
                                      this);
    // Owned by this object through the QObject parent, like the transaction and every query.
    Report = new report::Report(this);
    // Built with no master. PipeMaster is only set by this call, so QMaster could not point at it
    // anyway.
    QMaster =
        novaQuery(QStringLiteral("QMaster"), QStringLiteral("DsMaster"), QStringLiteral("Vazio"), PipeMaster, false);
    // The same default SQL that LimparDefinicoes puts back.
    QMaster->setSql(QStringLiteral("SELECT * FROM CLIENTES"));
    // The report runs over QMaster's rows.
    Report->mainPipeline = PipeMaster;
    // Q1 to Q13 are made as details of PipeMaster, which matches the Q1–Q13 rule in
    // dataSourceMestre.
    Q1 = novaQuery(QStringLiteral("Q1"), QStringLiteral("Ds1"), QStringLiteral("Vazio1"), Pipe1, true);
    Q2 = novaQuery(QStringLiteral("Q2"), QStringLiteral("Ds2"), QStringLiteral("Vazio2"), Pipe2, true);
    Q3 = novaQuery(QStringLiteral("Q3"), QStringLiteral("Ds3"), QStringLiteral("Vazio3"), Pipe3, true);
    Q4 = novaQuery(QStringLiteral("Q4"), QStringLiteral("Ds4"), QStringLiteral("Vazio4"), Pipe4, true);
    Q5 = novaQuery(QStringLiteral("Q5"), QStringLiteral("Ds5"), QStringLiteral("Vazio5"), Pipe5, true);
    Q6 = novaQuery(QStringLiteral("Q6"), QStringLiteral("Ds6"), QStringLiteral("Vazio6"), Pipe6, true);
    // The data-source and pipe names are kept exactly as given. Other code looks them up by these
    // strings, and the pipe name becomes each slot's initial name.
    Q7 = novaQuery(QStringLiteral("Q7"), QStringLiteral("DS7"), QStringLiteral("Pipe7"), Pipe7, true);
    Q8 = novaQuery(QStringLiteral("Q8"), QStringLiteral("Ds8"), QStringLiteral("Pipe8"), Pipe8, true);
    Q9 = novaQuery(QStringLiteral("Q9"), QStringLiteral("Ds9"), QStringLiteral("Pipe9"), Pipe9, true);
    Q10 = novaQuery(QStringLiteral("Q10"), QStringLiteral("Ds10"), QStringLiteral("Pipe10"), Pipe10, true);
    Q11 = novaQuery(QStringLiteral("Q11"), QStringLiteral("DS11"), QStringLiteral("Pipe101"), PIPE11, true);
    Q12 = novaQuery(QStringLiteral("Q12"), QStringLiteral("DS12"), QStringLiteral("Pipe102"), PIPE12, true);
    Q13 = novaQuery(QStringLiteral("Q13"), QStringLiteral("DS13"), QStringLiteral("PIPE13"), PIPE13, true);
    // The QID slots have no master and read their rows on their own.
    QID1 = novaQuery(QStringLiteral("QID1"), QStringLiteral("DSID1"), QStringLiteral("Vazio7"), PipeId1, false);
    QID2 = novaQuery(QStringLiteral("QID2"), QStringLiteral("DSID2"), QStringLiteral("Vazio8"), PipeID2, false);
    QID3 = novaQuery(QStringLiteral("QID3"), QStringLiteral("DsId3"), QStringLiteral("PipeId3"), PipeId3, false);
    QID4 = novaQuery(QStringLiteral("QID4"), QStringLiteral("DSID4"), QStringLiteral("PIPEID4"), PIPEID4, false);
    QID5 = novaQuery(QStringLiteral("QID5"), QStringLiteral("DsID5"), QStringLiteral("PIPEID5"), PIPEID5, false);
    QID6 = novaQuery(QStringLiteral("QID6"), QStringLiteral("DsID6"), QStringLiteral("PIPEID6"), PIPEID6, false);

    // Runs on the main transaction, not TrRelatorio. It is opened once, here, so every print
    // shares one reading of the company.
    QEmpresa = new db::Dataset(Dm()->Transaction, QStringLiteral("QEmpresa"), this);
    QEmpresa->setSql(kEmpresaSql);
    QEmpresa->open();
    auto empresa = std::make_unique<report::DatasetPipeline>(QStringLiteral("Empresa"), QEmpresa);
    // Stays open after a print, so the next report still has the company row.
    empresa->closeAtEnd = false;
    PipeEmpresa = empresa.get();
    Report->addPipeline(PipeEmpresa);
    owned_.push_back(std::move(empresa));

    // Shares the program's configuration dataset; the host never opens or closes it.
    auto conf = std::make_unique<report::DatasetPipeline>(QStringLiteral("Configuracoes"), Dmconf()->QConf);
    conf->closeAtEnd = false; // the configuration record belongs to the whole program
    PipeConf = conf.get();
    Report->addPipeline(PipeConf);
    owned_.push_back(std::move(conf));

    // The text pipelines read files written by ExportarTexto and ExportarDataCheque.
    auto texto = std::make_unique<report::TextFilePipeline>(QStringLiteral("PipeText"), colunasTexto());
    PipeTexto = texto.get();
    Report->addPipeline(PipeTexto);
    owned_.push_back(std::move(texto));
    auto data = std::make_unique<report::TextFilePipeline>(
        QStringLiteral("PipeDataCheque"), std::vector<report::TextFilePipeline::Column>{{QStringLiteral("Dia"), 255},
                                                                                        {QStringLiteral("Mes"), 255},
                                                                                        {QStringLiteral("Ano"), 255}});
    PipeDataCheque = data.get();
    Report->addPipeline(PipeDataCheque);
    owned_.push_back(std::move(data));
    auto texto2 =
        std::make_unique<report::TextFilePipeline>(QStringLiteral("PipeText1"), colunasTexto(), QLatin1Char(';'));
    PipeTexto2 = texto2.get();
    Report->addPipeline(PipeTexto2);
    owned_.push_back(std::move(texto2));
    // Records the text pipelines' names; the dataset slots record theirs in novaQuery.
    for (report::Pipeline* p :
         {static_cast<report::Pipeline*>(PipeTexto), static_cast<report::Pipeline*>(PipeDataCheque),
          static_cast<report::Pipeline*>(PipeTexto2)})
        nomesIniciais_[p] = p->name();
    // A slot or text line still under the name it was made with was filled by no screen: the designer does not
    // offer it.
    Report->isInternal = [this](const report::Pipeline& p) {
        // Only pipelines in the map can be internal. Empresa and Configuracoes are never in it, so
        // they always count as filled and visible.
        const auto it = nomesIniciais_.find(&p);
        return it != nomesIniciais_.end() && it->second == p.name();
    };

    // The default template; arquivoModelo turns the name into a path in the models folder.
    Report->templateFileName = arquivoModelo(QStringLiteral("RELPADRAO"));
    // A printer that feeds forms off is corrected in the workstation's settings: "DESLOCAMENTO", key the
    // printer's name, value "x;y" in millimetres.
    Report->offsetFor = [](const QString& impressora) {
        // For example, "2,5;-1" gives an offset of (2.5, -1). A value with no ';', or with more
        // than one, gives no offset. A part that is not a number reads as 0.
        const QStringList p = LerIni(QStringLiteral("DESLOCAMENTO"), impressora).split(QLatin1Char(';'));
        if (p.size() != 2)
            return QPointF();
        const auto num = [](QString s) { return s.replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(); };
        return QPointF(num(p[0]), num(p[1]));
    };
}

TFBuilder::~TFBuilder() {
    // Only the host's own slot queries are closed here; QEmpresa and the configuration dataset are
    // left as they are.
    for (Slot& s : slots_)
        s.query->close();
}

db::Dataset* TFBuilder::novaQuery(const QString& nome, const QString& dataSource, const QString& pipe,
                                  report::DatasetPipeline*& pipeline, bool detalhe) {
    // Runs in TrRelatorio, the read-only transaction, whatever SQL a definition puts in the query.
    auto* q = new db::Dataset(TrRelatorio, nome, this);
    // User-written report SQL runs only as one SELECT.
    q->beforeOpen = [](db::Dataset& d) {
        if (!report::isSingleSelect(d.sqlText()))
            throw std::runtime_error(report::notSelectMessage().toStdString());
    };
    auto p = std::make_unique<report::DatasetPipeline>(pipe, q);
    // Only the detail slots get a master here; AplicarDefinicoes may replace it later.
    if (detalhe)
        p->setMaster(PipeMaster);
    pipeline = p.get();
    // This name is the slot's "unfilled" state and is also reserved as a table name in
    // AplicarDefinicoes.
    nomesIniciais_[pipeline] = pipe;
    Report->addPipeline(pipeline);
    owned_.push_back(std::move(p));
    // The slot order is creation order: QMaster, Q1 to Q13, then QID1 to QID6.
    slots_.push_back({q, dataSource, pipeline});
    return q;
}

QStringList TFBuilder::nomesQuery() {
    // The same 20 names and order as the slots made in the constructor.
    QStringList l{QStringLiteral("QMaster")};
    for (int i = 1; i <= 13; ++i)
        l << QStringLiteral("Q%1").arg(i);
    for (int i = 1; i <= 6; ++i)
        l << QStringLiteral("QID%1").arg(i);
    return l;
}

QString TFBuilder::dataSourceMestre(const QString& nomeQuery) {
    // Matches only Q1 to Q13. For example, "Q7" and "Q13" give DsMaster, while "Q14", "QID1" and
    // "QMaster" give an empty string, meaning no master.
    static const QRegularExpression detalhe(QStringLiteral("^Q(1[0-3]|[1-9])$"));
    return detalhe.match(nomeQuery).hasMatch() ? QStringLiteral("DsMaster") : QString();
}

db::Dataset* TFBuilder::slot(const QString& nomeQuery) const {
    // Matching ignores case, so "q3" finds Q3. Returns null for a name that is not a slot.
    for (const Slot& s : slots_)
        if (s.query->objectName().compare(nomeQuery, Qt::CaseInsensitive) == 0)
            return s.query;
    return nullptr;
}

// The same lookup as slot(), returning the pipeline instead.
report::DatasetPipeline* TFBuilder::pipelineOf(const QString& nomeQuery) const {
    for (const Slot& s : slots_)
        if (s.query->objectName().compare(nomeQuery, Qt::CaseInsensitive) == 0)
            return s.pipe;
    return nullptr;
}

QStringList TFBuilder::ListarDataSources() const {
    // A fixed list in a fixed order. DsEmpresa here has no slot; AplicarDefinicoes resolves it to
    // the company pipeline.
    return {
        QStringLiteral("DsMaster"),     QStringLiteral("Ds1"),       QStringLiteral("Ds2"),   QStringLiteral("Ds3"),
        QStringLiteral("DSID1"),        QStringLiteral("Ds4"),       QStringLiteral("Ds5"),   QStringLiteral("Ds6"),
        QStringLiteral("DSID2"),        QStringLiteral("DsEmpresa"), QStringLiteral("DS7"),   QStringLiteral("Ds8"),
        QStringLiteral("DsId3"),        QStringLiteral("Ds9"),       QStringLiteral("Ds10"),  QStringLiteral("DS11"),
        QStringLiteral("DS12"),         QStringLiteral("DS13"),      QStringLiteral("DSID4"), QStringLiteral("DsID5"),
        QStringLiteral("DsComposicao"), QStringLiteral("DsID6")};
}

void TFBuilder::LimparDefinicoes() {
    // Undoes only the slots a definition filled. Each query is closed, its SQL reset (QMaster back
    // to its default), its name restored so it counts as unfilled again, and its master restored
    // by the Q1–Q13 rule.
    for (const Slot& s : definidos_) {
        s.query->close();
        s.query->setSql(s.pipe == PipeMaster ? QStringLiteral("SELECT * FROM CLIENTES") : QString());
        s.pipe->setName(nomesIniciais_[s.pipe]);
        s.pipe->setMaster(dataSourceMestre(s.query->objectName()).isEmpty() ? nullptr : PipeMaster);
    }
    // Cleared, so a second call does nothing.
    definidos_.clear();
}

// Works in two passes: first every statement and table name, then every "Busca". Any refusal
// throws, and stops the whole apply.
void TFBuilder::AplicarDefinicoes(const QString& modelo, const std::vector<DefinicaoSql>& definicoes) {
    struct Aplicada {
        Slot slot;
        const DefinicaoSql* def;
        QString tabela;
    };
    std::vector<Aplicada> aplicadas;
    // Throws, naming the table, slot and model. Slots that earlier definitions already filled stay
    // in definidos_, so LimparDefinicoes can still undo them.
    const auto recusar = [&](const DefinicaoSql& d, const QString& tabela, const QString& motivo) {
        throw std::runtime_error(QStringLiteral("A definição SQL \"%1\" (%2) do modelo \"%3\" não pôde ser usada: %4")
                                     .arg(tabela, d.nomeQuery, modelo, motivo)
                                     .toStdString());
    };
    // True for any name a pipeline was made with, ignoring case. For example, "vazio1" and
    // "pipetext" are reserved.
    const auto reservado = [this](const QString& nome) {
        for (const auto& [p, inicial] : nomesIniciais_)
            if (inicial.compare(nome, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // Names and statements first, so that a "Busca" may name a slot another definition fills.
    for (const DefinicaoSql& d : definicoes) {
        // A definition with no SQL leaves its slot free.
        if (d.sql.trimmed().isEmpty())
            continue;
        const auto s = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& x) {
            return x.query->objectName().compare(d.nomeQuery, Qt::CaseInsensitive) == 0;
        });
        // A slot that a screen already renamed is left alone, so the screen's data takes priority
        // over the model's.
        if (s == slots_.end() || !Report->isInternal(*s->pipe))
            continue; // not a slot of the host, or the print screen fills it itself
        // With no table name given, the slot's own name is used, for example "Q5".
        const QString tabela = d.tabela.trimmed().isEmpty() ? s->query->objectName() : d.tabela.trimmed();
        if (reservado(tabela))
            recusar(d, tabela, QStringLiteral("o nome de tabela \"%1\" é de uso interno; escolha outro.").arg(tabela));
        // Compared with every visible pipeline: Empresa, Configuracoes, screen-filled slots, and
        // slots renamed by earlier definitions in this same loop.
        for (report::Pipeline* p : Report->pipelineList())
            if (p != s->pipe && !Report->isInternal(*p) && p->name().compare(tabela, Qt::CaseInsensitive) == 0)
                recusar(d, tabela,
                        QStringLiteral("já existe neste relatório uma tabela chamada \"%1\"; escolha outro nome.")
                            .arg(tabela));
        if (!report::isSingleSelect(d.sql))
            recusar(d, tabela, report::notSelectMessage());
        QString sql = d.sql.trimmed();
        // For example, "select * from X ;;" becomes "select * from X".
        while (sql.endsWith(QLatin1Char(';')))
            sql = sql.chopped(1).trimmed();
        // An Ordem of "NOME" adds "\nORDER BY NOME". A second ORDER BY at the outer level is
        // refused.
        if (!d.ordem.trimmed().isEmpty()) {
            if (report::hasOuterOrderBy(sql))
                recusar(d, tabela, QStringLiteral("o SQL já tem ORDER BY e o campo Ordem também ordena; deixe um só."));
            sql += QStringLiteral("\nORDER BY ") + d.ordem.trimmed();
        }
        s->query->close();
        s->query->setSql(sql);
        s->pipe->setName(tabela);
        // Recorded before the second pass, so a refusal there can still be undone.
        definidos_.push_back(*s);
        aplicadas.push_back({*s, &d, tabela});
    }
    // Every slot of this apply already has its final name, so the test against internal pipelines
    // below holds for all of them.
    for (const Aplicada& a : aplicadas) {
        const QString busca = a.def->dataSource.trimmed();
        report::Pipeline* mestre = nullptr;
        if (!busca.isEmpty()) {
            // DsEmpresa has no slot; it goes straight to the company pipeline.
            if (busca.compare(QStringLiteral("DsEmpresa"), Qt::CaseInsensitive) == 0)
                mestre = PipeEmpresa;
            // Matching ignores case. Later slots would win, but every slot has a different
            // data-source name.
            for (const Slot& s : slots_)
                if (s.dataSource.compare(busca, Qt::CaseInsensitive) == 0)
                    mestre = s.pipe;
            if (!mestre)
                recusar(*a.def, a.tabela, QStringLiteral("a Busca \"%1\" não é uma tabela deste programa.").arg(busca));
            // A pipeline cannot be its own master.
            if (mestre == a.slot.pipe)
                recusar(*a.def, a.tabela, QStringLiteral("a Busca \"%1\" é a própria tabela.").arg(busca));
            // Refuses a "Busca" that names a slot nobody filled.
            if (Report->isInternal(*mestre))
                recusar(*a.def, a.tabela, QStringLiteral("a Busca \"%1\" não tem dados nesta impressão.").arg(busca));
        }
        // With no "Busca", mestre is null: even Q1 to Q13 lose PipeMaster while the definition
        // applies.
        a.slot.pipe->setMaster(mestre);
        // Opened now, its parameters unset: the designer lists its fields; printing reads it for each row of
        // its "Busca".
        try {
            // An error from the database or from the single-SELECT check becomes a refusal for
            // this definition.
            a.slot.query->open();
        } catch (const std::exception& e) {
            recusar(*a.def, a.tabela, QString::fromUtf8(e.what()));
        }
    }
}

// Every name becomes a file name through here, whoever wrote it (another module, older data): a name that
// could reach outside the models folder is refused here as it is on "Novo".
QString TFBuilder::arquivoModelo(const QString& nome) {
    // An empty name skips the check.
    if (const QString erro = nome.isEmpty() ? QString() : validarNome(nome); !erro.isEmpty())
        throw std::runtime_error(
            QStringLiteral("Modelo de relatório \"%1\" recusado. %2").arg(nome, erro).toStdString());
    // For example, "Vendas" gives Vendas.rtm in the models folder.
    return QDir(os::reportsFolder()).filePath(nome + QStringLiteral(".rtm"));
}

QString TFBuilder::validarNome(const QString& nome) {
    // Path separators, the characters Windows forbids in file names, and control characters 0 to
    // 31.
    static const QRegularExpression proibidos(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    if (nome.trimmed().isEmpty())
        return QStringLiteral("Digite o nome do modelo.");
    if (nome.size() > 70)
        return QStringLiteral("O nome do modelo pode ter no máximo 70 caracteres.");
    // For example, "a..b", " x" and "x." are all refused.
    if (proibidos.match(nome).hasMatch() || nome.contains(QLatin1String("..")) || nome != nome.trimmed() ||
        nome.endsWith(QLatin1Char('.')))
        return QStringLiteral("O nome \"%1\" não pode ser nome de arquivo: não use / \\ : * ? \" < > |, \"..\" "
                              "nem espaços ou ponto nas pontas.")
            .arg(nome);
    return {};
}

// The checks every new model's name passes: a possible file name, not in the list, no file of that name.
bool TFBuilder::nomeUsavel(const QString& nome, const QString& tipo) {
    (void)tipo;
    if (const QString erro = validarNome(nome); !erro.isEmpty()) {
        Aviso(erro);
        return false;
    }
    // An exact, case-sensitive comparison with the NOME of each row QRelatorios holds.
    db::Dataset* rel = DmAuxiliar()->QRelatorios;
    for (int i = 0; i < rel->recordCount(); ++i)
        if (rel->rowValue(i, rel->field(QStringLiteral("NOME"))->index()).toString() == nome) {
            Aviso(QStringLiteral("Modelo já Cadastrado"));
            return false;
        }
    // arquivoModelo has already checked the name through validarNome above, so it cannot throw
    // here.
    if (QFileInfo::exists(arquivoModelo(nome))) {
        Aviso(QStringLiteral("Já existe o arquivo \"%1.rtm\" na pasta de relatórios (de outro modelo ou um "
                             "relatório do sistema). Escolha outro nome.")
                  .arg(nome));
        return false;
    }
    return true;
}

bool TFBuilder::registrarModelo(const QString& nome, const QString& tipo) {
    // The new row is posted and committed at once with commitRetaining; a transaction is started
    // first when none is active.
    db::Dataset* rel = DmAuxiliar()->QRelatorios;
    rel->append();
    rel->field(QStringLiteral("NOME"))->setValue(nome);
    rel->field(QStringLiteral("TIPO"))->setValue(tipo);
    rel->post();
    db::Transaction* tr = rel->transaction();
    if (!tr->inTransaction())
        tr->startTransaction();
    tr->commitRetaining();
    // Makes the new model the current record, which is the one the list then shows.
    rel->locate(QStringLiteral("NOME"), nome);
    return true;
}

bool TFBuilder::NovoModelo(const QString& tipo) {
    TFModeloNovoRel* dlg = TFModeloNovoRel::instancia();
    if (execModal(dlg) != QDialog::Accepted)
        return false;
    const QString nome = dlg->nome();
    if (!nomeUsavel(nome, tipo))
        return false;
    // QFile::copy never overwrites, and nomeUsavel has already refused an existing file.
    const QString padrao = QDir(os::reportsFolder()).filePath(dlg->modeloPadrao());
    if (!QFile::copy(padrao, arquivoModelo(nome))) {
        Erro(QStringLiteral("Não foi possível criar o modelo a partir de \"%1\".").arg(padrao));
        return false;
    }
    return registrarModelo(nome, tipo);
}

bool TFBuilder::CopiarModelo(const QString& tipo) {
    db::Dataset* rel = DmAuxiliar()->QRelatorios;
    // With an empty list there is nothing to copy, and nothing is asked.
    if (rel->isEmpty())
        return false;
    const QString atual = rel->field(QStringLiteral("NOME"))->asString();
    QString nome = atual;
    // The prompt starts with the current name, so accepting it unchanged is refused as already
    // registered.
    if (!PerguntarTexto(QStringLiteral("Cópia de Relatório") + arquivoModelo(atual), QStringLiteral("Digite o Nome"),
                        nome))
        return false;
    if (!nomeUsavel(nome, tipo))
        return false;
    const QString origem = arquivoModelo(atual);
    QFile f(origem);
    // QFile::copy fails when the source is missing or the destination exists; the message tells
    // the two cases apart.
    if (!validarNome(atual).isEmpty() || !f.copy(arquivoModelo(nome))) {
        Erro(QStringLiteral("Não foi possível copiar o modelo \"%1\": %2")
                 .arg(atual, f.exists() ? f.errorString() : QStringLiteral("o arquivo %1 não existe").arg(origem)));
        return false;
    }
    return registrarModelo(nome, tipo);
}

bool TFBuilder::ExcluirModelo() {
    // Both questions are asked before anything is read or deleted.
    if (Pergunta(QStringLiteral("Apagar Modelo?")) != QMessageBox::Yes)
        return false;
    const bool arquivo = Pergunta(QStringLiteral("Excluir tambem o arquivo do disco?")) == QMessageBox::Yes;
    db::Dataset* rel = DmAuxiliar()->QRelatorios;
    // The name is read before deleteRecord, which moves the current record.
    const QString nome = rel->isEmpty() ? QString() : rel->field(QStringLiteral("NOME"))->asString();
    rel->deleteRecord();
    db::Transaction* tr = rel->transaction();
    if (!tr->inTransaction())
        tr->startTransaction();
    tr->commitRetaining();
    // The file goes only when no model of any type still uses it, and never outside the models folder.
    if (arquivo && validarNome(nome).isEmpty()) {
        // Counts the rows of every type that still use the name, after the delete was committed.
        const auto usos =
            db::executeSql(Dm()->Transaction, QStringLiteral("SELECT COUNT(*) FROM RELATORIOS WHERE NOME = ?"), {nome});
        // No result, or any remaining use, keeps the file.
        if (!usos.empty() && usos[0].toInt() == 0)
            QFile::remove(arquivoModelo(nome));
    }
    return true;
}

bool TFBuilder::ImportarModelo(const QString& tipo) {
    QFileDialog dlg(nullptr, QStringLiteral("Importar Relatório"), os::reportsFolder(),
                    QStringLiteral("Relatórios (*.rtm)"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(QStringLiteral("rtm"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    // Cancelling, or choosing nothing, changes nothing.
    if (execModal(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    const QString escolhido = dlg.selectedFiles().constFirst();
    const QFileInfo info(escolhido);
    // Drops the last four characters, so "Etiquetas.rtm" gives "Etiquetas"; min keeps a very short
    // name from being cut below empty.
    const QString nome = info.fileName().chopped(std::min<qsizetype>(4, info.fileName().size()));
    if (const QString erro = validarNome(nome); !erro.isEmpty()) {
        Aviso(erro);
        return false;
    }
    // Only what the engine can load comes in: anything else would fail later, when printing.
    try {
        // Loaded only as a test; the template is not kept.
        report::Template::load(escolhido);
    } catch (const std::exception& e) {
        Aviso(QStringLiteral("O arquivo \"%1\" não é um modelo de relatório que o programa consiga abrir:\n%2")
                  .arg(escolhido, QString::fromUtf8(e.what())));
        return false;
    }
    db::Dataset* rel = DmAuxiliar()->QRelatorios;
    // The same duplicate test as nomeUsavel, run after the file has proved loadable.
    for (int i = 0; i < rel->recordCount(); ++i)
        if (rel->rowValue(i, rel->field(QStringLiteral("NOME"))->index()).toString() == nome) {
            Aviso(QStringLiteral("Modelo já Cadastrado"));
            return false;
        }
    // A file from elsewhere is brought into the models folder, where the model can load it; a file there of
    // the same name is never replaced.
    const QString destino = arquivoModelo(nome);
    // A file already in the models folder under that name is only registered, not copied.
    if (QFileInfo(destino).absoluteFilePath() != info.absoluteFilePath()) {
        if (QFileInfo::exists(destino)) {
            Aviso(
                QStringLiteral("Já existe o arquivo \"%1.rtm\" na pasta de relatórios. Escolha outro nome.").arg(nome));
            return false;
        }
        if (!QFile::copy(escolhido, destino)) {
            Erro(QStringLiteral("Não foi possível copiar \"%1\" para a pasta de relatórios.").arg(escolhido));
            return false;
        }
    }
    return registrarModelo(nome, tipo);
}

void TFBuilder::ExportarTexto(const QString& texto, const QString& nomePipeline) {
    // Closed before its file is rewritten; the rename makes it a filled pipeline that the designer
    // shows.
    PipeTexto->close();
    // A fixed file in the settings root, replaced on each call.
    const QString arquivo = os::rootFile(QStringLiteral("Exporta.txt"));
    PipeTexto->setFileName(arquivo);
    PipeTexto->setName(nomePipeline);
    escreverLinha(arquivo, texto);
    PipeTexto->open();
}

void TFBuilder::ExportarDataCheque(const QString& nomePipeline, const QDate& data) {
    PipeDataCheque->close();
    const QString arquivo = os::rootFile(QStringLiteral("ExportaDataCheque.txt"));
    PipeDataCheque->setFileName(arquivo);
    PipeDataCheque->setName(nomePipeline);
    // The line holds the day, the month name (only its plain letters raised to capitals) and the
    // year, for the Dia, Mes and Ano columns; for example, day 7 of March gives "7,MARçO,"
    // followed by the year.
    escreverLinha(arquivo,
                  QStringLiteral("%1,%2,%3").arg(data.day()).arg(maiusculasAZ(NomeDoMes(data))).arg(data.year()));
    PipeDataCheque->open();
}

// Prints whatever the slots and template hold at that moment, so Preparar must run first.
void TFBuilder::imprimir(QWidget* parent) { Report->print(parent); }

void TFBuilder::mostrarDesigner(QWidget* parent) {
    // Saving there writes the template file: only a template read from that file may go back to it.
    if (!Report->loaded()) {
        Aviso(QStringLiteral("O modelo não foi carregado; o editor de relatórios não foi aberto."));
        return;
    }
    // Edits the host's report itself, so changes go to the loaded template.
    report::TFDesigner designer(Report, parent);
    execModal(&designer);
}
