/*
 * Exports a list grid to a file. ColunasVisiveis reads the header in its visual order and keeps
 * the shown columns that are bound to a field. perguntarArquivo asks for a destination, starting
 * in the remembered folder. Exportar passes the dataset, the columns, the filter text and the path
 * to exportacao::Exportar, and opens a progress window only for large results. Instalar adds an
 * "Exportar" action to a pop-up menu and, through TeclaDaAcao, makes its key work from the grid
 * itself; the filter text comes from the caller's function or, without one, from the dataset's
 * parameters.
 */
#include "dialogs/exportargrade.h"

#include "common/configuracaolocal.h"
#include "dialogs/dialogos.h"
#include "dialogs/tfprogresso.h"
#include "platform/db/dataset.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/db/queries.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/modal.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>

#include <memory>

namespace exportargrade {

namespace {

const QString FiltroXlsx = QStringLiteral("Planilha do Excel (*.xlsx)");
const QString FiltroCsv = QStringLiteral("CSV separado por ponto e vírgula (*.csv)");
// Results with more rows than this get a progress window; 10,000 rows or fewer export without one.
constexpr qint64 LinhasSemProgresso = 10000;

// The key reaches the action even when the window system has not made the window active (then Qt's own
// shortcut does not fire and the grid gets the key press).
class TeclaDaAcao : public QObject {
public:
    TeclaDaAcao(QAction* acao, QWidget* grade) : QObject(grade), acao_(acao) { grade->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // The keypad flag is stripped so that a key pressed on the keypad matches the same key
            // in the shortcut.
            const QKeySequence tecla(QKeyCombination(k->modifiers() & ~Qt::KeypadModifier, Qt::Key(k->key())));
            // An empty shortcut never matches; a match triggers the action and consumes the press,
            // so the grid does not also handle it.
            if (!acao_->shortcut().isEmpty() && tecla == acao_->shortcut()) {
                acao_->trigger();
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    QAction* acao_;
};

QString nomeSugerido(const QWidget* pai) {
    QString nome =
        pai && !pai->window()->windowTitle().isEmpty() ? pai->window()->windowTitle() : QStringLiteral("Lista");
    // Characters that Windows forbids in file names are removed from the title.
    for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
        nome.remove(c);
    // The suggestion is the cleaned title, a space, today's date as dd-MM-yyyy and ".xlsx".
    return nome.trimmed() + QLatin1Char(' ') + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")) +
           QStringLiteral(".xlsx");
}

QString perguntarArquivo(QWidget* pai) {
    const QString pasta = LerIni(QStringLiteral("EXPORTAR"), QStringLiteral("PASTA"));
    // Falls back to the home folder when no folder is remembered or the remembered one no longer
    // exists.
    QFileDialog d(pai, QStringLiteral("Exportar"),
                  QDir(pasta.isEmpty() || !QDir(pasta).exists() ? QDir::homePath() : pasta).filePath(nomeSugerido(pai)),
                  FiltroXlsx + QStringLiteral(";;") + FiltroCsv);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setOption(QFileDialog::DontUseNativeDialog);
    if (execModal(&d) != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    QString arquivo = d.selectedFiles().constFirst();
    const QString sufixo = QFileInfo(arquivo).suffix().toLower();
    // A suffix from the chosen filter is added only when the name has neither csv nor xlsx:
    // "contas" with the CSV filter becomes "contas.csv", "contas." becomes "contas.csv" without a
    // doubled dot, and "contas.txt" becomes "contas.txt.xlsx".
    if (sufixo != QStringLiteral("csv") && sufixo != QStringLiteral("xlsx")) {
        if (!arquivo.endsWith(QLatin1Char('.')))
            arquivo += QLatin1Char('.');
        arquivo += d.selectedNameFilter() == FiltroCsv ? QStringLiteral("csv") : QStringLiteral("xlsx");
    }
    // The folder is remembered as soon as a file is chosen, before the export runs, so it is kept
    // even if the export then fails.
    dialogos::gravarSemFalhar(QStringLiteral("EXPORTAR"), QStringLiteral("PASTA"), QFileInfo(arquivo).absolutePath());
    return arquivo;
}

} // namespace

QList<exportacao::Coluna> ColunasVisiveis(const DbGrid* grade) {
    QList<exportacao::Coluna> colunas;
    const QHeaderView* h = grade->horizontalHeader();
    DatasetModel* m = grade->modelo();
    if (!m)
        return colunas;
    // Walking visual positions makes the output follow any order the user dragged the columns
    // into; logicalIndex maps each position back to its model column.
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logica = h->logicalIndex(visual);
        // A column hidden either in the header or in the grid is skipped.
        if (logica < 0 || h->isSectionHidden(logica) || grade->isColumnHidden(logica))
            continue;
        const QString campo = m->campoDaColuna(logica);
        // Columns with no field behind them are left out.
        if (campo.isEmpty())
            continue;
        colunas << exportacao::Coluna{campo, m->headerData(logica, Qt::Horizontal, Qt::DisplayRole).toString()};
    }
    return colunas;
}

QString FiltroPelosParametros(const DbGrid* grade) {
    db::Dataset* d = grade->dataset();
    if (!d)
        return QStringLiteral("Todos os registros");
    QStringList partes;
    for (const QString& nome : d->paramNames()) {
        const QVariant v = d->paramByName(nome).value;
        QString texto;
        // Dates are written as dd/MM/yyyy, a date-time keeps only its date, and any other value
        // uses QVariant::toString.
        if (v.typeId() == QMetaType::QDate)
            texto = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        else if (v.typeId() == QMetaType::QDateTime)
            texto = v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
        else
            texto = v.toString();
        partes << nome + QStringLiteral(": ") + texto;
    }
    return partes.isEmpty() ? QStringLiteral("Todos os registros") : partes.join(QStringLiteral("; "));
}

bool Exportar(DbGrid* grade, const QString& filtro, QWidget* pai, const QString& arquivoDado) {
    db::Dataset* lista = grade->dataset();
    if (!lista || !lista->active()) {
        Mensagem(QStringLiteral("A lista está vazia: não há o que exportar."));
        return false;
    }
    const QList<exportacao::Coluna> colunas = ColunasVisiveis(grade);
    if (colunas.isEmpty()) {
        Mensagem(QStringLiteral("Nenhuma coluna visível para exportar."));
        return false;
    }
    const QString arquivo = arquivoDado.isEmpty() ? perguntarArquivo(pai) : arquivoDado;
    if (arquivo.isEmpty())
        return false;
    // The busy cursor lasts until this function returns, over the whole export and the final
    // message.
    db::BusyCursor ocupado;
    std::unique_ptr<TFProgresso> progresso;
    // The first callback, with feitas 0, decides on the window: a total of 25,000 rows opens it,
    // 8,000 never does.
    const qint64 linhas = exportacao::Exportar(lista, colunas, filtro, arquivo, [&](qint64 feitas, qint64 total) {
        if (feitas == 0 && total > LinhasSemProgresso) {
            progresso = std::make_unique<TFProgresso>(pai);
            progresso->setMaximo(int(total));
            progresso->show();
        }
        if (progresso) {
            // The clamp keeps the bar at its maximum if the count of rows done passes the total.
            progresso->Gauge1->setValue(int(std::min(feitas, total)));
            progresso->repaint();
        }
    });
    // The progress window is closed before the summary, so the message is not shown under it.
    progresso.reset();
    Mensagem(
        QStringLiteral("%1 linha(s) exportada(s) para %2")
            .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(linhas), QDir::toNativeSeparators(arquivo)));
    return true;
}

QAction* Instalar(DbGrid* grade, std::function<QString()> filtro, QMenu* menu, const QKeySequence& tecla,
                  const QString& texto) {
    if (!menu) {
        menu = new QMenu(grade);
        // Without a menu of the screen's own, the grid gets one, shown at the click point mapped
        // from viewport to global coordinates.
        grade->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(grade, &QWidget::customContextMenuRequested, menu,
                         [grade, menu](const QPoint& p) { menu->popup(grade->viewport()->mapToGlobal(p)); });
    } else if (!menu->isEmpty()) {
        // The separator is added only when the menu already has entries.
        menu->addSeparator();
    }
    QAction* a = menu->addAction(texto);
    a->setObjectName(QStringLiteral("MnExportar"));
    a->setShortcut(tecla);
    // With this context the key works only while the focus is in the grid or its children; adding
    // the action to the grid gives it that context.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grade->addAction(a);
    new TeclaDaAcao(a, grade);
    QObject::connect(a, &QAction::triggered, grade, [grade, filtro] {
        // The filter function is called at each trigger, so it describes the list as it is then;
        // protegido reports failures, and the grid is the parent of the file dialog.
        ui::protegido([grade, filtro] { Exportar(grade, filtro ? filtro() : FiltroPelosParametros(grade), grade); });
    });
    return a;
}

} // namespace exportargrade
