/*
 * Shows the pages of a PageStore one at a time. showPage reads the page from the store and renders
 * it at 96 dpi times the zoom into the label's pixmap. Buttons and keys both go through showPage
 * and setZoom, which clamp the page and the zoom and refresh the label and the buttons. Print and
 * Save PDF hand the whole store to the render functions after a modal dialog.
 */
#include "platform/report/preview.h"

#include "platform/ui/acaoprotegida.h"
#include "platform/report/render.h"
#include "platform/ui/modal.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace report {

namespace {
// A page at zoom 1 is shown at about its real size on a common screen.
constexpr double kScreenDpi = 96;
} // namespace

TFPreview::TFPreview(PageStore pages, const QString& documentName, QWidget* parent)
    : QDialog(parent), pages_(std::move(pages)), documentName_(documentName) {
    setObjectName(QStringLiteral("TFPreview"));
    setWindowTitle(documentName.isEmpty() ? QStringLiteral("Visualizar Relatório") : documentName);
    // The whole screen also where no window manager maximizes it.
    if (QScreen* tela = parent ? parent->screen() : QGuiApplication::primaryScreen())
        setGeometry(tela->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    const auto botao = [this](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(dica);
        // With autoDefault off, Enter presses none of the toolbar buttons.
        b->setAutoDefault(false);
        return b;
    };
    BtnPrimeira = botao("BtnPrimeira", QStringLiteral("|<"), QStringLiteral("Primeira página (Home)"));
    BtnAnterior = botao("BtnAnterior", QStringLiteral("<"), QStringLiteral("Página anterior (PgUp)"));
    BtnProxima = botao("BtnProxima", QStringLiteral(">"), QStringLiteral("Próxima página (PgDn)"));
    BtnUltima = botao("BtnUltima", QStringLiteral(">|"), QStringLiteral("Última página (End)"));
    BtnMenos = botao("BtnMenos", QStringLiteral("-"), QStringLiteral("Diminuir (-)"));
    BtnMais = botao("BtnMais", QStringLiteral("+"), QStringLiteral("Aumentar (+)"));
    BtnImprimir = botao("BtnImprimir", QStringLiteral("Imprimir"), QStringLiteral("Imprimir o relatório"));
    BtnPdf = botao("BtnPdf", QStringLiteral("Salvar PDF"), QStringLiteral("Salvar o relatório em PDF"));
    BtnFechar = botao("BtnFechar", QStringLiteral("Fechar"), QStringLiteral("Fechar (Esc)"));
    LbPagina = new QLabel(this);
    LbPagina->setObjectName(QStringLiteral("LbPagina"));
    // Created without a parent; setWidget below gives it to the scroll area.
    Folha = new QLabel;
    Folha->setObjectName(QStringLiteral("Folha"));
    Folha->setAlignment(Qt::AlignCenter);
    area_ = new QScrollArea(this);
    area_->setWidget(Folha);
    // A resizable widget with a centred label keeps a page smaller than the view in its middle.
    area_->setWidgetResizable(true);
    area_->setAlignment(Qt::AlignCenter);
    area_->setBackgroundRole(QPalette::Dark);

    auto* barra = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{BtnPrimeira, BtnAnterior, LbPagina, BtnProxima, BtnUltima,
                                                      BtnMenos, BtnMais, BtnImprimir, BtnPdf})
        barra->addWidget(w);
    barra->addStretch();
    barra->addWidget(BtnFechar);
    auto* v = new QVBoxLayout(this);
    v->addLayout(barra);
    v->addWidget(area_, 1);

    connect(BtnPrimeira, &QPushButton::clicked, this, [this] { showPage(0); });
    // Stepping past either end is clamped by showPage, so no check is needed here.
    connect(BtnAnterior, &QPushButton::clicked, this, [this] { showPage(index_ - 1); });
    connect(BtnProxima, &QPushButton::clicked, this, [this] { showPage(index_ + 1); });
    connect(BtnUltima, &QPushButton::clicked, this, [this] { showPage(pageCount() - 1); });
    // Zoom steps by a factor of 1.25, for example 1.0, 1.25, 1.5625; minus divides by the same
    // factor.
    connect(BtnMenos, &QPushButton::clicked, this, [this] { setZoom(zoom_ / 1.25); });
    connect(BtnMais, &QPushButton::clicked, this, [this] { setZoom(zoom_ * 1.25); });
    ui::ligar(BtnImprimir, &QPushButton::clicked, this, &TFPreview::imprimir);
    ui::ligar(BtnPdf, &QPushButton::clicked, this, &TFPreview::salvarPdf);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::accept);
    // Called last, since it sets the label and the buttons made above.
    showPage(0);
}

std::vector<Page> TFPreview::pages() const {
    std::vector<Page> out;
    // Decodes every page into memory at once.
    pages_.forEach([&out](const Page& p) { out.push_back(p); });
    return out;
}

void TFPreview::showPage(int index) {
    // With no pages the index is left as it is and nothing is drawn.
    if (pages_.empty()) {
        LbPagina->setText(QStringLiteral("Nenhuma página"));
        Folha->clear();
        return;
    }
    // With 10 pages, 12 becomes 9 and -1 becomes 0.
    index_ = std::clamp(index, 0, pageCount() - 1);
    LbPagina->setText(QStringLiteral("Página %1 de %2").arg(index_ + 1).arg(pageCount()));
    // At zoom 1 the page renders at 96 dpi, at zoom 2 at 192 dpi.
    const QImage img = renderPageImage(pages_.page(index_), kScreenDpi * zoom_);
    Folha->setPixmap(QPixmap::fromImage(img));
    BtnPrimeira->setEnabled(index_ > 0);
    BtnAnterior->setEnabled(index_ > 0);
    BtnProxima->setEnabled(index_ < pageCount() - 1);
    BtnUltima->setEnabled(index_ < pageCount() - 1);
}

void TFPreview::setZoom(double z) {
    // Limited to 0.25 to 6, then the current page is drawn again at the new size.
    zoom_ = std::clamp(z, 0.25, 6.0);
    showPage(index_);
}

void TFPreview::salvarPdf() {
    QFileDialog dialog(this, QStringLiteral("Salvar PDF"), QString(), QStringLiteral("PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A cancelled dialog or no chosen file writes nothing.
    if (execModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    writePdf(pages_, dialog.selectedFiles().constFirst(), documentName_);
}

void TFPreview::imprimir() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName_);
    QPrintDialog dialog(&printer, this);
    if (execModal(&dialog) != QDialog::Accepted)
        return;
    // offsetFor is optional; it gives a shift for the chosen printer's name, and without it the
    // pages print with no shift.
    printPages(pages_, printer, offsetFor ? offsetFor(printer.printerName()) : QPointF());
}

void TFPreview::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_PageDown:
        showPage(index_ + 1);
        return;
    case Qt::Key_PageUp:
        showPage(index_ - 1);
        return;
    case Qt::Key_Home:
        showPage(0);
        return;
    case Qt::Key_End:
        showPage(pageCount() - 1);
        return;
    case Qt::Key_Plus:
        setZoom(zoom_ * 1.25);
        return;
    case Qt::Key_Minus:
        setZoom(zoom_ / 1.25);
        return;
    default:
        // Other keys, Esc among them, go to QDialog, which closes the dialog on Esc.
        QDialog::keyPressEvent(e);
    }
}

} // namespace report
