#include "platform/ui/releitura.h"

#include "platform/ui/acaoprotegida.h"
#include "platform/ui/atividade.h"
#include "platform/ui/datasetmodel.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QScrollBar>

namespace ui {

ReleituraAdiada::ReleituraAdiada(QWidget* janela, std::function<void(int)> reler, std::function<bool()> ocupada)
    : QObject(janela), janela_(janela), reler_(std::move(reler)), ocupada_(std::move(ocupada)) {
    timer_.setSingleShot(true);
    timer_.setInterval(IntervaloMs);
    connect(&timer_, &QTimer::timeout, this, &ReleituraAdiada::tentar);
    // What held the reading back has ended: try again from the event loop, once the caller's code is done.
    connect(Atividade::instancia(), &Atividade::terminou, this, [this] {
        if (aguardando_ && !timer_.isActive())
            timer_.start();
    });
    if (janela_)
        janela_->installEventFilter(this);
}

void ReleituraAdiada::pedir(int partes) {
    pendentes_ |= partes;
    if (pendentes_ && !timer_.isActive())
        timer_.start();
}

bool ReleituraAdiada::livre() const {
    if (!janela_)
        return false;
    // A modal showing above the window (the window's own one, when it is a modal dialog, is no obstacle).
    QWidget* modal = Atividade::instancia()->modalAtual();
    if (modal && modal != janela_.data())
        return false;
    QWidget* ativo = QApplication::activeModalWidget();
    if (ativo && ativo != janela_->window())
        return false;
    if (QApplication::activePopupWidget())
        return false;
    if (Atividade::instancia()->acoesEmCurso() > 0)
        return false;
    return !(ocupada_ && ocupada_());
}

void ReleituraAdiada::tentar() {
    if (!pendentes_) {
        aguardando_ = false;
        return;
    }
    if (!livre()) {
        aguardando_ = true;
        // A pop-up menu closes without telling anyone: look again a moment later.
        if (QApplication::activePopupWidget())
            timer_.start();
        return;
    }
    aguardando_ = false;
    const int partes = std::exchange(pendentes_, 0);
    protegido([&] { reler_(partes); });
}

bool ReleituraAdiada::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == janela_.data() && evento->type() == QEvent::WindowActivate && aguardando_ && !timer_.isActive())
        timer_.start();
    return QObject::eventFilter(objeto, evento);
}

void relerGrade(DbGrid* grade, const QString& campoChave, const QList<int>& ordem) {
    db::Dataset* d = grade ? grade->dataset() : nullptr;
    if (!d || !d->active())
        return;
    const int chave = d->field(campoChave)->index();
    const QVariant atual = d->recNo() >= 0 ? d->rowValue(d->recNo(), chave) : QVariant();
    const int linhaAtual = d->recNo();
    // Selected rows, first in the given order, then the rest in grid order.
    QList<int> linhas;
    QList<int> selecionadas;
    for (const QModelIndex& i : grade->selectionModel()->selectedRows())
        selecionadas << i.row();
    std::sort(selecionadas.begin(), selecionadas.end());
    for (int r : ordem)
        if (selecionadas.contains(r) && !linhas.contains(r))
            linhas << r;
    for (int r : selecionadas)
        if (!linhas.contains(r))
            linhas << r;
    QVariantList chaves;
    for (int r : linhas)
        chaves << d->rowValue(r, chave);
    const int rolagem = grade->verticalScrollBar()->value();

    int ultimaSelecionada = linhaAtual;
    for (int r : linhas)
        ultimaSelecionada = std::max(ultimaSelecionada, r);

    d->close();
    d->open();

    // A list read in batches reads again as far as the user had gone, and a batch more for rows that moved
    // down; a row not found there is looked for no further (the position stands for it).
    while (!d->fetchedAll() && d->recordCount() <= ultimaSelecionada + std::max(1, d->fetchBatch()))
        if (d->fetchMore() == 0)
            break;
    QHash<QString, int> linhaDaChave;
    for (int r = 0; r < d->recordCount(); ++r)
        linhaDaChave.insert(d->rowValue(r, chave).toString(), r);
    if (d->recordCount() > 0) {
        const int r = linhaDaChave.value(atual.toString(), -1);
        d->setRecNo(r >= 0 ? r : std::clamp(linhaAtual, 0, d->recordCount() - 1));
    }
    QItemSelectionModel* sel = grade->selectionModel();
    sel->clearSelection();
    for (const QVariant& c : chaves) {
        const int r = linhaDaChave.value(c.toString(), -1);
        if (r >= 0)
            sel->select(grade->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    if (d->recNo() >= 0)
        sel->setCurrentIndex(grade->model()->index(d->recNo(), std::max(0, grade->currentIndex().column())),
                             QItemSelectionModel::NoUpdate);
    grade->verticalScrollBar()->setValue(rolagem);
    grade->scrollTo(grade->currentIndex());
}

} // namespace ui
