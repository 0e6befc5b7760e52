#include "cheques/tfimprimecheque.h"

#include "dialogs/entregas.h"

#include "common/configuracaolocal.h"
#include "common/extenso.h"
#include "common/utilitarios.h"
#include "data/datamodules.h"
#include "data/tdmauxiliar.h"
#include "data/tdmmovimento.h"
#include "dialogs/dialogos.h"
#include "platform/db/dataset.h"
#include "platform/db/database.h"
#include "platform/db/queries.h"
#include "platform/os/paths.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"
#include "dialogs/impressao/tfbuilder.h"

#include <QAction>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

namespace {

const QString kSecao = QStringLiteral("CONF");
const QString kChTexto = QStringLiteral("CHTEXTO");
const QString kChRepetir = QStringLiteral("CHREPETIR");

// Letters a to z raised; whatever else the fill holds prints as typed.
QString maiusculasAZ(QString s) {
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return s;
}

QString entreAspas(QString s) {
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace

TFImprimeCheque::TFImprimeCheque(QWidget* parent)
    : TelaImpressao(tipoModelo(), {modeloPadrao()}, QStringLiteral("Imprimir Cheque"), parent,
                    QStringLiteral("Modelos de Cheque")) {
    setWindowTitle(QStringLiteral("Imprimir Cheque"));
    // The fill and the count are what this screen remembers.
    lembrarEscolhas_ = false;
    EdText = new QLineEdit(QStringLiteral("X-"), this);
    EdText->setObjectName(QStringLiteral("EdText"));
    EdRepetir = new QSpinBox(this);
    EdRepetir->setObjectName(QStringLiteral("EdRepetir"));
    // The fill is repeated to close the line of words: a few hundred times covers any cheque.
    EdRepetir->setRange(0, 500);
    EdRepetir->setValue(20);
    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Texto Complementar"), this), 0, 0);
    campos->addWidget(new QLabel(QStringLiteral("Nr de Vezes p/ Repetir"), this), 0, 1);
    campos->addWidget(EdText, 1, 0);
    campos->addWidget(EdRepetir, 1, 1);
    Layout->insertLayout(2, campos);
    resize(460, 320);
}

TFImprimeCheque::~TFImprimeCheque() {
    // Closed without done() (the caller's scope ended): the fill and the count are still remembered.
    if (!gravado_)
        done(QDialog::Rejected);
}

void TFImprimeCheque::lerCheque(QObject* contexto) {
    if (!contexto)
        return;
    QVariant cod, valor;
    if (auto* ds = qobject_cast<db::Dataset*>(contexto); ds && ds->active() && !ds->isEmpty()) {
        cod = ds->value(QStringLiteral("CODCHEQUE"));
        valor = ds->value(QStringLiteral("VALOR"));
    } else if (const entregas::Cheque* c = entregas::de<entregas::Cheque>(contexto)) {
        cod = c->codigo;
        valor = c->valor;
    }
    CodCheque = cod.toInt();
    // As the list shows it: currency, four decimals.
    Valor = std::round(valor.toDouble() * 10000.0) / 10000.0;
}

void TFImprimeCheque::showEvent(QShowEvent* e) {
    TelaImpressao::showEvent(e);
    const QString texto = LerIni(kSecao, kChTexto);
    if (!texto.isEmpty())
        EdText->setText(texto);
    const QString repetir = LerIni(kSecao, kChRepetir);
    bool ok = false;
    const int n = repetir.toInt(&ok);
    if (!repetir.isEmpty() && ok)
        EdRepetir->setValue(n);
    DBGrid1->setFocus();
}

void TFImprimeCheque::done(int r) {
    if (!gravado_) {
        gravado_ = true;
        dialogos::gravarSemFalhar(kSecao, kChTexto, EdText->text());
        dialogos::gravarSemFalhar(kSecao, kChRepetir, QString::number(EdRepetir->value()));
    }
    TelaImpressao::done(r);
}

QString TFImprimeCheque::linhaDados(double valor, const QString& preenchimento, int repeticoes, const QDate& data) {
    bool fora = false;
    const QString palavras = Extenso(valor, preenchimento, repeticoes, [&](const QString&) { fora = true; });
    if (fora)
        return {};
    return entreAspas(maiusculasAZ(palavras)) + QLatin1Char(',') + entreAspas(DataPorExtenso(data));
}

bool TFImprimeCheque::PrepararRelatorio() {
    QString linha;
    const QDate data = hoje();
    {
        db::BusyCursor cursor;
        db::Dataset* q = host->QMaster;
        q->close();
        // The cheque as the user sees it may not be committed yet (corrected, or issued on an expense not yet
        // saved): it is read in the transaction that holds it, and figure, words and payee all come from it.
        q->setTransaction(DmMovimento()->TsMovimento);
        q->setSql(QStringList{QStringLiteral("SELECT * FROM SPCHEQUESPAGAR SP"),
                              QStringLiteral("WHERE SP.CODCHEQUE=:CODCHEQUE")});
        q->paramByName(QStringLiteral("CODCHEQUE")).setValue(CodCheque);
        host->PipeMaster->setName(QStringLiteral("Cheque"));
        q->open();
        if (q->isEmpty()) {
            Aviso(QStringLiteral("O cheque %1 não está entre os cheques a pagar: nada foi impresso.").arg(CodCheque));
            return false;
        }
        Valor = std::round(q->value(QStringLiteral("VALOR")).toDouble() * 10000.0) / 10000.0;

        carregarModelo();
        host->Report->documentName = QStringLiteral("Cheque");

        linha = linhaDados(Valor, EdText->text(), EdRepetir->value(), data);
        if (!linha.isEmpty()) {
            host->ExportarTexto(linha, QStringLiteral("Dados"));
            host->ExportarDataCheque(QStringLiteral("DataCheque"), data);
        }
    }
    if (linha.isEmpty()) {
        // Words missing from a cheque would leave room to write any amount in: not printed.
        Aviso(ExtensoForaDoIntervalo);
        return false;
    }
    return true;
}
