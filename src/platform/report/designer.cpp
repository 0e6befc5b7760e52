/*
 * Report template editor: DesignCanvas draws the template's bands stacked top to bottom, with item
 * positions in millimetres multiplied by a pixels-per-millimetre scale, and turns mouse and key
 * input into new item rects and band heights. TFDesigner wraps it in a dialog with a property
 * panel and edits its own copy t_ of the report's template; the canvas points at that copy, and
 * only salvar and visualizar hand it to the Report. selectionChanged makes the panel reload
 * through carregarPropriedades under loading_, and edits end in marcar. Adding bands, groups,
 * items or a detail table calls rebuild, because the canvas's band list holds pointers into the
 * template.
 */
#include "platform/report/designer.h"

#include "platform/ui/acaoprotegida.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QGuiApplication>
#include <QVBoxLayout>

#include <cmath>

namespace report {

namespace {

// Each band is drawn with a caption strip of this height above its area; it is in pixels and does
// not grow with the scale, so bandTop and sizeHint add it once per band.
constexpr double kCaption = 16; // pixels of a band's caption strip
constexpr double kHandle = 7;   // pixels of the resize handle
// Drag results are rounded to whole millimetres: 12.4 mm gives 12, 12.5 gives 13.
double snap(double mm) { return std::round(mm); }

// Text drawn inside a non-graphic item on the canvas: a Field with table "T" and field "F" shows
// "[T.F]", without a table just "[F]"; an Expression shows "= " before its text.
QString itemLabel(const Item& it) {
    switch (it.kind) {
    case ItemKind::Text:
        return it.text;
    case ItemKind::Field:
        return QStringLiteral("[%1%2]").arg(it.pipeline.isEmpty() ? QString() : it.pipeline + QLatin1Char('.'),
                                            it.field);
    case ItemKind::Expression:
        return QStringLiteral("= ") + it.text;
    case ItemKind::Image:
        return QStringLiteral("(imagem)");
    default:
        return {};
    }
}

// Shows a table name in a list of names. A name the list does not offer (a table this screen does not fill, a
// template made for another screen) is added as it is, greyed, so it shows and is never swapped for another.
void mostrarNome(QComboBox* c, const QString& nome) {
    // An exact, case-sensitive match is preferred; only when none exists does a case-insensitive
    // one count.
    int i = c->findText(nome, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0)
        i = c->findText(nome, Qt::MatchFixedString); // names compare without regard to case, as the report finds them
    if (i < 0) {
        c->addItem(nome);
        i = c->count() - 1;
        c->setItemData(i, QColor(0x80, 0x80, 0x80), Qt::ForegroundRole);
        c->setItemData(i, QStringLiteral("Tabela que esta tela não oferece agora: fica como está no modelo."),
                       Qt::ToolTipRole);
    }
    c->setCurrentIndex(i);
}

// Appends a section's bands in print order: column header, group headers outermost first, detail,
// subsections indented two spaces per level, then group footers innermost first, so footers close
// the groups in the reverse order the headers opened them. Each slot keeps its section so the
// panel can tell which band is that section's detail.
void listSection(Section& s, std::vector<BandSlot>& out, int depth) {
    // The section's table, when it has one, is shown after the caption as " - name".
    const QString of = s.pipeline.isEmpty() ? QString() : QStringLiteral(" - ") + s.pipeline;
    const QString indent = QString(depth * 2, QLatin1Char(' '));
    out.push_back({&s.columnHeader, indent + QStringLiteral("Cabeçalho de colunas") + of, &s});
    for (Group& g : s.groups)
        out.push_back({&g.header, indent + QStringLiteral("Cabeçalho do grupo ") + g.field, &s});
    out.push_back({&s.detail, indent + QStringLiteral("Detalhe") + of, &s});
    for (Section& sub : s.subsections)
        listSection(sub, out, depth + 1);
    for (auto g = s.groups.rbegin(); g != s.groups.rend(); ++g)
        out.push_back({&g->footer, indent + QStringLiteral("Rodapé do grupo ") + g->field, &s});
}

} // namespace

// ---- canvas

DesignCanvas::DesignCanvas(Template* t, QWidget* parent) : QWidget(parent), t_(t) {
    setObjectName(QStringLiteral("Canvas"));
    // Strong focus lets arrow keys and Delete reach keyPressEvent after a click on the canvas.
    setFocusPolicy(Qt::StrongFocus);
    // With tracking on, mouseMoveEvent also runs with no button held, which is why the item drag
    // checks the left button.
    setMouseTracking(true);
    rebuild();
}

void DesignCanvas::rebuild() {
    // The selected band is remembered by address, not index, because adding or removing bands
    // shifts indices; after relisting, the same band is found again by address.
    Band* keep = band_ >= 0 && band_ < int(bands_.size()) ? bands_[size_t(band_)].band : nullptr;
    bands_.clear();
    bands_.push_back({&t_->pageHeader, QStringLiteral("Cabeçalho"), nullptr});
    bands_.push_back({&t_->title, QStringLiteral("Título"), nullptr});
    std::vector<BandSlot> sec;
    listSection(t_->main, sec, 0);
    bands_.insert(bands_.end(), sec.begin(), sec.end());
    bands_.push_back({&t_->summary, QStringLiteral("Sumário"), nullptr});
    bands_.push_back({&t_->pageFooter, QStringLiteral("Rodapé"), nullptr});
    // Only the bands the template has.
    std::erase_if(bands_, [](const BandSlot& b) { return !b.band->present; });
    band_ = -1;
    for (size_t i = 0; i < bands_.size(); ++i)
        if (bands_[i].band == keep)
            band_ = int(i);
    // The item index stays valid only while its band is still listed, so it is cleared together
    // with a band that vanished.
    if (band_ < 0)
        item_ = -1;
    // The canvas sits in a scroll area that does not resize it, so its size is set from sizeHint
    // for the scroll range to follow the bands.
    updateGeometry();
    resize(sizeHint());
    update();
}

void DesignCanvas::setScale(double s) {
    // Scale is pixels per millimetre, held between 1 and 10; the size changes with it.
    scale_ = std::clamp(s, 1.0, 10.0);
    resize(sizeHint());
    update();
}

// Height is one caption strip plus the scaled height for each band: bands of 10 and 20 mm at scale
// 4 give 16 + 40 + 16 + 80 = 152, and the hint is 154 pixels high.
QSize DesignCanvas::sizeHint() const {
    double h = 0;
    for (const BandSlot& b : bands_)
        h += kCaption + b.band->height * scale_;
    return QSize(int(t_->page.width * scale_) + 2, int(h) + 2);
}

// Top of a band's area, below its own caption: band 0 starts at 16, band 1 at 16 + height0 × scale
// + 16.
double DesignCanvas::bandTop(int band) const {
    double y = 0;
    for (int i = 0; i < band; ++i)
        y += kCaption + bands_[size_t(i)].band->height * scale_;
    return y + kCaption;
}

QRectF DesignCanvas::bandRect(int band) const {
    return QRectF(0, bandTop(band), t_->page.width * scale_, bands_[size_t(band)].band->height * scale_);
}

// Item x is measured from the left margin, or from the paper edge on a full-page form, and y from
// the band's top; each side is at least 2 pixels so zero-height lines can still be seen and
// clicked.
QRectF DesignCanvas::itemRect(int band, int item) const {
    const Item& it = bands_[size_t(band)].band->items[size_t(item)];
    const double left = t_->page.fullPage ? 0 : t_->page.marginLeft;
    return QRectF((left + it.rect.x()) * scale_, bandTop(band) + it.rect.y() * scale_,
                  std::max(it.rect.width() * scale_, 2.0), std::max(it.rect.height() * scale_, 2.0));
}

// Null when nothing is selected or the index no longer fits the band's items, as after a deletion.
Item* DesignCanvas::currentItem() {
    if (band_ < 0 || item_ < 0 || item_ >= int(bands_[size_t(band_)].band->items.size()))
        return nullptr;
    return &bands_[size_t(band_)].band->items[size_t(item_)];
}

Band* DesignCanvas::currentBand() { return band_ < 0 ? nullptr : bands_[size_t(band_)].band; }

// No range check: callers pass valid indices or -1 for none, and listeners reload the panel from
// the new selection.
void DesignCanvas::select(int band, int item) {
    band_ = band;
    item_ = item;
    update();
    emit selectionChanged();
}

// Each band gets a caption strip (blue when selected) with its name and height, a white area, grid
// lines, dashed margin lines, then its items in list order, so later items are drawn over earlier
// ones and the selection frame over all.
void DesignCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF4, 0xF4, 0xF4));
    const double left = t_->page.fullPage ? 0 : t_->page.marginLeft;
    const double right = t_->page.width - (t_->page.fullPage ? 0 : t_->page.marginRight);
    for (int b = 0; b < int(bands_.size()); ++b) {
        const QRectF area = bandRect(b);
        p.fillRect(QRectF(0, area.top() - kCaption, area.width(), kCaption),
                   b == band_ ? QColor(0x9C, 0xC3, 0xE6) : QColor(0xD8, 0xD8, 0xD8));
        p.setPen(Qt::black);
        QFont f = font();
        f.setPointSizeF(8);
        p.setFont(f);
        p.drawText(
            QRectF(4, area.top() - kCaption, area.width() - 8, kCaption), Qt::AlignVCenter,
            QStringLiteral("%1  (%2 mm)").arg(bands_[size_t(b)].caption.trimmed()).arg(bands_[size_t(b)].band->height));
        p.fillRect(area, Qt::white);
        // Millimetre grid, a stronger line every centimetre.
        for (double x = 0; x <= t_->page.width; x += 5) {
            // Lines fall every 5 mm; x stays exact in double, so fmod picks the multiples of 10
            // out exactly.
            p.setPen(QPen(std::fmod(x, 10) == 0 ? QColor(0xE0, 0xE0, 0xE0) : QColor(0xF0, 0xF0, 0xF0), 1));
            p.drawLine(QPointF(x * scale_, area.top()), QPointF(x * scale_, area.bottom()));
        }
        // The dashed lines mark the printable width; on a full-page form the left one lies at the
        // paper edge.
        p.setPen(QPen(QColor(0x80, 0x80, 0xFF), 1, Qt::DashLine));
        p.drawLine(QPointF(left * scale_, area.top()), QPointF(left * scale_, area.bottom()));
        p.drawLine(QPointF(right * scale_, area.top()), QPointF(right * scale_, area.bottom()));
        const Band& band = *bands_[size_t(b)].band;
        for (int i = 0; i < int(band.items.size()); ++i) {
            const Item& it = band.items[size_t(i)];
            const QRectF r = itemRect(b, i);
            if (it.kind == ItemKind::Line) {
                p.setPen(QPen(it.color, std::max(1.0, it.lineWidth * scale_)));
                // A line under half a millimetre high is drawn flat along the top; a taller one
                // runs diagonally from the top-left to the bottom-right corner.
                p.drawLine(r.topLeft(), QPointF(r.right(), it.rect.height() < 0.5 ? r.top() : r.bottom()));
            } else if (it.kind == ItemKind::Rect) {
                p.setPen(QPen(it.color, std::max(1.0, it.lineWidth * scale_)));
                p.setBrush(it.fill ? QBrush(it.color) : Qt::NoBrush);
                p.drawRect(r);
                p.setBrush(Qt::NoBrush);
            } else {
                p.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 1, Qt::DotLine));
                p.drawRect(r);
                QFont itf(it.font.family);
                // Points become millimetres (1 pt = 25.4/72 mm) and then pixels: 10 pt at scale 4
                // gives 10 × 0.3528 × 4 ≈ 14 pixels, never under 6.
                itf.setPixelSize(std::max(6, int(it.font.size * 25.4 / 72 * scale_)));
                itf.setBold(it.font.bold);
                itf.setItalic(it.font.italic);
                p.setFont(itf);
                // Text items draw in their own colour; fields, expressions and images in blue,
                // marking them as data rather than fixed text.
                p.setPen(it.kind == ItemKind::Text ? it.color : QColor(0x00, 0x50, 0xA0));
                const int al = it.align == HAlign::Right    ? Qt::AlignRight
                               : it.align == HAlign::Center ? Qt::AlignHCenter
                                                            : Qt::AlignLeft;
                p.drawText(r, al | Qt::AlignVCenter | (it.wordWrap ? Qt::TextWordWrap : 0), itemLabel(it));
            }
            if (b == band_ && i == item_) {
                p.setPen(QPen(QColor(0xE0, 0x30, 0x30), 1));
                p.drawRect(r.adjusted(-1, -1, 1, 1));
                p.fillRect(QRectF(r.right() - kHandle / 2, r.bottom() - kHandle / 2, kHandle, kHandle),
                           QColor(0xE0, 0x30, 0x30));
            }
        }
    }
}

// Bands are tested top to bottom: a click within 3 pixels of a band's lower edge starts a height
// drag before any item is tested. Items are tested from last to first, the reverse of drawing
// order, so the item drawn on top wins. A click on a band's caption or area but on no item selects
// the band alone; a click below every band clears the selection.
void DesignCanvas::mousePressEvent(QMouseEvent* e) {
    setFocus();
    const QPointF pos = e->position();
    drag_ = Drag::None;
    for (int b = 0; b < int(bands_.size()); ++b) {
        const QRectF area = bandRect(b);
        // The lower edge of a band's area drags its height.
        if (std::abs(pos.y() - area.bottom()) <= 3) {
            select(b, -1);
            drag_ = Drag::BandHeight;
            dragStart_ = pos;
            originalHeight_ = bands_[size_t(b)].band->height;
            return;
        }
        if (pos.y() < area.top() - kCaption || pos.y() > area.bottom())
            continue;
        const auto& items = bands_[size_t(b)].band->items;
        for (int i = int(items.size()) - 1; i >= 0; --i) {
            const QRectF r = itemRect(b, i);
            // The grab square is centred on the bottom-right corner and twice the size of the
            // drawn handle, so it is easier to hit.
            const QRectF handle(r.right() - kHandle, r.bottom() - kHandle, 2 * kHandle, 2 * kHandle);
            // The item rect is grown by 2 pixels so thin lines can be picked.
            if (handle.contains(pos) || r.adjusted(-2, -2, 2, 2).contains(pos)) {
                select(b, i);
                drag_ = handle.contains(pos) ? Drag::Resize : Drag::Move;
                dragStart_ = pos;
                original_ = items[size_t(i)].rect;
                return;
            }
        }
        select(b, -1);
        return;
    }
    select(-1, -1);
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* e) {
    // The offset since the press is turned into millimetres and always applied to the values saved
    // at the press, so rounding by snap never accumulates over many move events.
    const QPointF d = (e->position() - dragStart_) / scale_;
    if (drag_ == Drag::BandHeight) {
        // band_ was set by the press that started this drag, so it indexes the band being resized.
        bands_[size_t(band_)].band->height = std::max(0.0, snap(originalHeight_ + d.y()));
        resize(sizeHint());
        update();
        emit changed();
        return;
    }
    Item* it = currentItem();
    if (!it || drag_ == Drag::None || !(e->buttons() & Qt::LeftButton))
        return;
    if (drag_ == Drag::Move) {
        // x may go 50 mm left of the margin, matching EdX's minimum; y stays at or below the
        // band's top.
        it->rect.moveTo(std::max(-50.0, snap(original_.x() + d.x())), std::max(0.0, snap(original_.y() + d.y())));
    } else {
        // A line may shrink to zero width (a vertical line); other items keep at least 1 mm.
        it->rect.setWidth(std::max(it->kind == ItemKind::Line ? 0.0 : 1.0, snap(original_.width() + d.x())));
        it->rect.setHeight(std::max(0.0, snap(original_.height() + d.y())));
    }
    update();
    emit changed();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent*) {
    // Drags update the rect without reloading the panel, so its fields are refreshed once at the
    // end.
    if (drag_ != Drag::None)
        emit selectionChanged(); // the panel shows the new position
    drag_ = Drag::None;
}

// Arrows move the item by 1 mm and Shift+arrows resize it; Delete removes it. Keys not handled
// here, and every key when no item is selected, go to QWidget's handler, which ignores them so F6,
// Ctrl+S and Esc reach the dialog.
void DesignCanvas::keyPressEvent(QKeyEvent* e) {
    Item* it = currentItem();
    if (!it) {
        QWidget::keyPressEvent(e);
        return;
    }
    double dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    case Qt::Key_Delete: {
        auto& items = bands_[size_t(band_)].band->items;
        // Erasing shifts the later items down, so the item selection is cleared rather than left
        // pointing at a neighbour.
        items.erase(items.begin() + item_);
        select(band_, -1);
        emit changed();
        return;
    }
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    if (e->modifiers() & Qt::ShiftModifier) {
        it->rect.setWidth(std::max(0.0, it->rect.width() + dx));
        it->rect.setHeight(std::max(0.0, it->rect.height() + dy));
    } else {
        it->rect.moveTo(std::max(-50.0, it->rect.x() + dx), std::max(0.0, it->rect.y() + dy));
    }
    update();
    emit changed();
    // changed marks the template modified; selectionChanged shows the new position and size in the
    // panel.
    emit selectionChanged();
}

// ---- designer window

TFDesigner::TFDesigner(Report* report, QWidget* parent) : QDialog(parent), report_(report), t_(report->templ()) {
    setObjectName(QStringLiteral("Designer"));
    setWindowTitle(QStringLiteral("Editor de Relatórios"));
    // A template with no main table takes the report's main pipeline name, which camposDe uses
    // when an item names no table.
    if (t_.main.pipeline.isEmpty() && report->mainPipeline)
        t_.main.pipeline = report->mainPipeline->name();

    // Widgets come first, then layout, then connections; select fires selectionChanged, already
    // connected to carregarPropriedades.
    montarFerramentas();
    montarCampos(report);
    montarLayout();
    ligarFerramentas();
    ligarItem();
    ligarBanda();
    ligarPagina();
    if (!Canvas->bandList().empty())
        Canvas->select(0, -1);
    // Called again for the case with no bands, where no selection was made and the panel still
    // needs its disabled state.
    carregarPropriedades();
    // The screen it opens on, also where no window manager maximizes it.
    if (QScreen* tela = parent ? parent->screen() : QGuiApplication::primaryScreen())
        setGeometry(tela->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

void TFDesigner::montarFerramentas() {
    // Buttons are not auto-default, so Enter typed in a property field does not click whichever
    // button last had focus.
    const auto botao = [this](const char* nome, const QString& texto, const QString& dica = {}) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(dica);
        b->setAutoDefault(false);
        return b;
    };
    BtnTexto = botao("BtnTexto", QStringLiteral("Texto"), QStringLiteral("Texto fixo na banda selecionada"));
    BtnCampo = botao("BtnCampo", QStringLiteral("Campo"), QStringLiteral("Campo de uma tabela"));
    BtnExpressao = botao("BtnExpressao", QStringLiteral("Cálculo"),
                         QStringLiteral("Expressão: 'texto' + CAMPO, Soma(TABELA.CAMPO), Pagina, TotalPaginas, Hoje"));
    BtnLinha = botao("BtnLinha", QStringLiteral("Linha"));
    BtnRetangulo = botao("BtnRetangulo", QStringLiteral("Retângulo"));
    BtnImagem = botao("BtnImagem", QStringLiteral("Imagem"), QStringLiteral("Figura de arquivo ou de um campo"));
    BtnGrupo = botao("BtnGrupo", QStringLiteral("Agrupar"), QStringLiteral("Novo grupo por um campo"));
    BtnExcluir = botao("BtnExcluir", QStringLiteral("Excluir"), QStringLiteral("Excluir o item (Del)"));
    BtnVisualizar = botao("BtnVisualizar", QStringLiteral("Visualizar"), QStringLiteral("F6"));
    BtnSalvar = botao("BtnSalvar", QStringLiteral("Salvar"), QStringLiteral("Ctrl+S"));
    BtnFechar = botao("BtnFechar", QStringLiteral("Fechar"), QStringLiteral("Esc"));
    CbBandas = new QComboBox(this);
    CbBandas->setObjectName(QStringLiteral("CbBandas"));
    // The order of these entries must match the alvo array in ligarFerramentas: index 0 is the
    // prompt, 1 to 6 the bands.
    CbBandas->addItems({QStringLiteral("Incluir banda..."), QStringLiteral("Cabeçalho"), QStringLiteral("Título"),
                        QStringLiteral("Cabeçalho de colunas"), QStringLiteral("Detalhe"), QStringLiteral("Sumário"),
                        QStringLiteral("Rodapé")});
}

void TFDesigner::montarCampos(Report* report) {
    // The canvas gets the address of t_, so both work on the same template copy.
    Canvas = new DesignCanvas(&t_);
    AreaPagina = new QScrollArea(this);
    AreaPagina->setObjectName(QStringLiteral("AreaPagina"));
    AreaPagina->setWidget(Canvas);
    AreaPagina->setBackgroundRole(QPalette::Dark);

    EdTexto = new QLineEdit(this);
    EdTexto->setObjectName(QStringLiteral("EdTexto"));
    CbPipeline = new QComboBox(this);
    CbPipeline->setObjectName(QStringLiteral("CbPipeline"));
    // The empty first entry stands for an item without its own table; camposDe then lists the main
    // table's fields.
    CbPipeline->addItem(QString());
    for (Pipeline* p : report->offeredPipelines())
        CbPipeline->addItem(p->name());
    CbCampo = new QComboBox(this);
    CbCampo->setObjectName(QStringLiteral("CbCampo"));
    // Editable, so a field name missing from the list can be typed or kept as the template has it.
    CbCampo->setEditable(true);
    CbFormato = new QComboBox(this);
    CbFormato->setObjectName(QStringLiteral("CbFormato"));
    CbFormato->setEditable(true);
    // The masks offered are suggestions; the combo is editable and any text typed is written to
    // the item.
    CbFormato->addItems({QString(), QStringLiteral("###,##0.00"), QStringLiteral("#,##0.00"), QStringLiteral("0"),
                         QStringLiteral("dd/mm/yyyy"), QStringLiteral("dd/mm/yy"), QStringLiteral("hh:nn")});
    CbFonte = new QFontComboBox(this);
    CbFonte->setObjectName(QStringLiteral("CbFonte"));
    EdTamanhoFonte = new QDoubleSpinBox(this);
    EdTamanhoFonte->setObjectName(QStringLiteral("EdTamanhoFonte"));
    EdTamanhoFonte->setRange(4, 96);
    EdTamanhoFonte->setDecimals(1);
    CkNegrito = new QCheckBox(QStringLiteral("Negrito"), this);
    CkItalico = new QCheckBox(QStringLiteral("Itálico"), this);
    CkQuebra = new QCheckBox(QStringLiteral("Quebrar linhas"), this);
    CkEstica = new QCheckBox(QStringLiteral("Esticar a banda"), this);
    CbAlinhamento = new QComboBox(this);
    CbAlinhamento->setObjectName(QStringLiteral("CbAlinhamento"));
    CbAlinhamento->addItems({QStringLiteral("Esquerda"), QStringLiteral("Centro"), QStringLiteral("Direita")});
    CbZerar = new QComboBox(this);
    CbZerar->setObjectName(QStringLiteral("CbZerar"));
    // The item data is what Item::reset receives: empty for the whole report, "page", or "group:"
    // plus the group name.
    CbZerar->addItem(QStringLiteral("Relatório"), QString());
    CbZerar->addItem(QStringLiteral("Página"), QStringLiteral("page"));
    for (const Group& g : t_.main.groups)
        CbZerar->addItem(QStringLiteral("Grupo ") + g.name, QStringLiteral("group:") + g.name);
    // Every millimetre field shares these settings: 0 to 2000 mm with one decimal.
    const auto mm = [this](const char* nome) {
        auto* s = new QDoubleSpinBox(this);
        s->setObjectName(QString::fromLatin1(nome));
        s->setRange(0, 2000);
        s->setDecimals(1);
        s->setSuffix(QStringLiteral(" mm"));
        return s;
    };
    EdX = mm("EdX");
    EdX->setMinimum(-50); // as far as the mouse may drag an item
    EdY = mm("EdY");
    EdLargura = mm("EdLargura");
    EdAltura = mm("EdAltura");
    EdAlturaBanda = mm("EdAlturaBanda");
    EdLarguraPagina = mm("EdLarguraPagina");
    EdAlturaPagina = mm("EdAlturaPagina");
    EdMargemEsquerda = mm("EdMargemEsquerda");
    EdMargemTopo = mm("EdMargemTopo");
    EdMargemDireita = mm("EdMargemDireita");
    EdMargemBase = mm("EdMargemBase");
    CkPaginaInteira = new QCheckBox(QStringLiteral("Formulário pré-impresso (desde o canto do papel)"), this);
    CkPaginaInteira->setObjectName(QStringLiteral("CkPaginaInteira"));
    // These calls run before ligarPagina connects the fields, so they do not write back into the
    // template.
    EdLarguraPagina->setValue(t_.page.width);
    EdAlturaPagina->setValue(t_.page.height);
    EdMargemEsquerda->setValue(t_.page.marginLeft);
    EdMargemTopo->setValue(t_.page.marginTop);
    EdMargemDireita->setValue(t_.page.marginRight);
    EdMargemBase->setValue(t_.page.marginBottom);
    CkPaginaInteira->setChecked(t_.page.fullPage);
    CbPipelineBanda = new QComboBox(this);
    CbPipelineBanda->setObjectName(QStringLiteral("CbPipelineBanda"));
    // Unlike CbPipeline there is no empty entry: a detail band's table is picked from the offered
    // ones.
    for (Pipeline* p : report->offeredPipelines())
        CbPipelineBanda->addItem(p->name());
    LbSelecao = new QLabel(this);
}

void TFDesigner::montarLayout() {
    auto* propItem = new QGroupBox(QStringLiteral("Item"), this);
    auto* f = new QFormLayout(propItem);
    f->addRow(QStringLiteral("Texto / Cálculo"), EdTexto);
    f->addRow(QStringLiteral("Tabela"), CbPipeline);
    f->addRow(QStringLiteral("Campo"), CbCampo);
    f->addRow(QStringLiteral("Formato"), CbFormato);
    f->addRow(QStringLiteral("Fonte"), CbFonte);
    f->addRow(QStringLiteral("Tamanho"), EdTamanhoFonte);
    f->addRow(CkNegrito, CkItalico);
    f->addRow(QStringLiteral("Alinhamento"), CbAlinhamento);
    f->addRow(CkQuebra, CkEstica);
    f->addRow(QStringLiteral("Totais zeram em"), CbZerar);
    f->addRow(QStringLiteral("Esquerda"), EdX);
    f->addRow(QStringLiteral("Topo"), EdY);
    f->addRow(QStringLiteral("Largura"), EdLargura);
    f->addRow(QStringLiteral("Altura"), EdAltura);
    auto* propBanda = new QGroupBox(QStringLiteral("Banda"), this);
    auto* fb = new QFormLayout(propBanda);
    fb->addRow(QStringLiteral("Altura"), EdAlturaBanda);
    fb->addRow(QStringLiteral("Tabela do detalhe"), CbPipelineBanda);

    auto* propPagina = new QGroupBox(QStringLiteral("Página"), this);
    auto* fp = new QFormLayout(propPagina);
    fp->addRow(QStringLiteral("Largura"), EdLarguraPagina);
    fp->addRow(QStringLiteral("Altura"), EdAlturaPagina);
    fp->addRow(QStringLiteral("Margem esquerda"), EdMargemEsquerda);
    fp->addRow(QStringLiteral("Margem superior"), EdMargemTopo);
    fp->addRow(QStringLiteral("Margem direita"), EdMargemDireita);
    fp->addRow(QStringLiteral("Margem inferior"), EdMargemBase);
    fp->addRow(CkPaginaInteira);

    // On a narrow screen the tools fold into the bar's menu; preview, save and close always show.
    auto* ferramentas = new QToolBar(this);
    ferramentas->setObjectName(QStringLiteral("BarraFerramentas"));
    for (QWidget* w : std::initializer_list<QWidget*>{BtnTexto, BtnCampo, BtnExpressao, BtnLinha, BtnRetangulo,
                                                      BtnImagem, BtnGrupo, CbBandas, BtnExcluir})
        ferramentas->addWidget(w);
    auto* barra = new QHBoxLayout;
    barra->addWidget(ferramentas, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{BtnVisualizar, BtnSalvar, BtnFechar})
        barra->addWidget(w);
    // The properties scroll, so a short screen shows the whole window.
    auto* propriedades = new QWidget;
    auto* painel = new QVBoxLayout(propriedades);
    painel->setContentsMargins(0, 0, 0, 0);
    painel->addWidget(LbSelecao);
    painel->addWidget(propItem);
    painel->addWidget(propBanda);
    painel->addWidget(propPagina);
    painel->addStretch();
    auto* rolagem = new QScrollArea(this);
    rolagem->setObjectName(QStringLiteral("RolagemPropriedades"));
    rolagem->setWidget(propriedades);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The minimum width leaves room for the panel and its vertical scroll bar, so the bar never
    // covers a field and horizontal scrolling is switched off.
    rolagem->setMinimumWidth(propriedades->sizeHint().width() + rolagem->verticalScrollBar()->sizeHint().width());
    auto* corpo = new QHBoxLayout;
    corpo->addWidget(AreaPagina, 1);
    corpo->addWidget(rolagem);
    auto* v = new QVBoxLayout(this);
    v->addLayout(barra);
    v->addLayout(corpo, 1);
}

void TFDesigner::ligarFerramentas() {
    connect(BtnTexto, &QPushButton::clicked, this, [this] { addItem(ItemKind::Text); });
    connect(BtnCampo, &QPushButton::clicked, this, [this] { addItem(ItemKind::Field); });
    connect(BtnExpressao, &QPushButton::clicked, this, [this] { addItem(ItemKind::Expression); });
    connect(BtnLinha, &QPushButton::clicked, this, [this] { addItem(ItemKind::Line); });
    connect(BtnRetangulo, &QPushButton::clicked, this, [this] { addItem(ItemKind::Rect); });
    connect(BtnImagem, &QPushButton::clicked, this, [this] { addItem(ItemKind::Image); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] {
        // Excluir sends a Delete key press to the canvas, so deletion has one code path,
        // keyPressEvent.
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(Canvas, &del);
    });
    connect(BtnGrupo, &QPushButton::clicked, this, [this] {
        QInputDialog d(this);
        d.setWindowTitle(QStringLiteral("Agrupar"));
        d.setLabelText(QStringLiteral("Campo do grupo"));
        // Groups are offered the main table's fields, and the combo is editable for names not
        // listed.
        d.setComboBoxItems(camposDe(t_.main.pipeline));
        d.setComboBoxEditable(true);
        // A cancelled dialog or a blank name adds nothing.
        if (execModal(&d) != QDialog::Accepted || d.textValue().trimmed().isEmpty())
            return;
        Group g;
        g.field = d.textValue().trimmed();
        // The group's name is its field; CbZerar stores it as "group:" plus that name for items to
        // reset on.
        g.name = g.field;
        g.header.present = g.footer.present = true;
        g.header.height = g.footer.height = 6;
        t_.main.groups.push_back(g);
        // The new group is offered at once as a reset scope, without reopening the designer.
        CbZerar->addItem(QStringLiteral("Grupo ") + g.name, QStringLiteral("group:") + g.name);
        Canvas->rebuild();
        marcar();
    });
    connect(CbBandas, &QComboBox::activated, this, [this](int i) {
        // Indexed by the combo's index, entry 0 being the prompt. Only a band the template lacks
        // is added, at 10 mm; choosing one already present changes nothing. The combo goes back to
        // the prompt so the same entry can be chosen again.
        Band* alvo[] = {nullptr,         &t_.pageHeader, &t_.title,     &t_.main.columnHeader,
                        &t_.main.detail, &t_.summary,    &t_.pageFooter};
        if (i > 0 && !alvo[i]->present) {
            alvo[i]->present = true;
            alvo[i]->height = 10;
            Canvas->rebuild();
            marcar();
        }
        CbBandas->setCurrentIndex(0);
    });
    ui::ligar(BtnVisualizar, &QPushButton::clicked, this, &TFDesigner::visualizar);
    ui::ligar(BtnSalvar, &QPushButton::clicked, this, &TFDesigner::salvar);
    // Fechar goes through reject, which asks about unsaved changes, the same path Esc takes.
    connect(BtnFechar, &QPushButton::clicked, this, &TFDesigner::reject);
    ui::ligar(Canvas, &DesignCanvas::selectionChanged, this, &TFDesigner::carregarPropriedades);
    ui::ligar(Canvas, &DesignCanvas::changed, this, &TFDesigner::marcar);
}

void TFDesigner::ligarItem() {
    // Each control writes its own property, and only when the user changes it: whatever was not touched stays
    // as the file has it (a table this screen does not fill, a font this machine lacks, a position finer than
    // the panel shows).
    const auto noItem = [this](auto&& aplicar) {
        return [this, aplicar] {
            if (loading_)
                return;
            if (Item* it = Canvas->currentItem()) {
                aplicar(*it);
                Canvas->resize(Canvas->sizeHint());
                marcar();
            }
        };
    };
    // textEdited fires only on typing, not on the setText done by carregarPropriedades.
    connect(EdTexto, &QLineEdit::textEdited, this, noItem([this](Item& it) { it.text = EdTexto->text(); }));
    // A new table refills the field list with loading_ raised, so clearing and refilling CbCampo
    // does not overwrite the item's field; the field text shown before is put back.
    connect(CbPipeline, &QComboBox::currentIndexChanged, this, [this] {
        if (loading_)
            return;
        const QString campo = CbCampo->currentText();
        loading_ = true;
        CbCampo->clear();
        CbCampo->addItems(camposDe(CbPipeline->currentText()));
        // On an editable combo the name is kept even when the new table does not list it.
        CbCampo->setCurrentText(campo);
        loading_ = false;
        if (Item* it = Canvas->currentItem()) {
            it->pipeline = CbPipeline->currentText();
            marcar();
        }
    });
    // currentTextChanged also fires while typing, so a typed field name is written letter by
    // letter.
    connect(CbCampo, &QComboBox::currentTextChanged, this,
            noItem([this](Item& it) { it.field = CbCampo->currentText(); }));
    connect(CbFormato, &QComboBox::currentTextChanged, this,
            noItem([this](Item& it) { it.format = CbFormato->currentText(); }));
    connect(CbFonte, &QFontComboBox::currentFontChanged, this,
            noItem([this](Item& it) { it.font.family = CbFonte->currentFont().family(); }));
    connect(EdTamanhoFonte, &QDoubleSpinBox::valueChanged, this,
            noItem([this](Item& it) { it.font.size = EdTamanhoFonte->value(); }));
    connect(CkNegrito, &QCheckBox::toggled, this, noItem([this](Item& it) { it.font.bold = CkNegrito->isChecked(); }));
    connect(CkItalico, &QCheckBox::toggled, this,
            noItem([this](Item& it) { it.font.italic = CkItalico->isChecked(); }));
    connect(CkQuebra, &QCheckBox::toggled, this, noItem([this](Item& it) { it.wordWrap = CkQuebra->isChecked(); }));
    connect(CkEstica, &QCheckBox::toggled, this, noItem([this](Item& it) { it.stretch = CkEstica->isChecked(); }));
    connect(CbAlinhamento, &QComboBox::currentIndexChanged, this,
            noItem([this](Item& it) { it.align = HAlign(std::max(0, CbAlinhamento->currentIndex())); }));
    connect(CbZerar, &QComboBox::currentIndexChanged, this,
            noItem([this](Item& it) { it.reset = CbZerar->currentData().toString(); }));
    // moveLeft and moveTop keep the item's size; setWidth and setHeight keep its top-left corner.
    connect(EdX, &QDoubleSpinBox::valueChanged, this, noItem([this](Item& it) { it.rect.moveLeft(EdX->value()); }));
    connect(EdY, &QDoubleSpinBox::valueChanged, this, noItem([this](Item& it) { it.rect.moveTop(EdY->value()); }));
    connect(EdLargura, &QDoubleSpinBox::valueChanged, this,
            noItem([this](Item& it) { it.rect.setWidth(EdLargura->value()); }));
    connect(EdAltura, &QDoubleSpinBox::valueChanged, this,
            noItem([this](Item& it) { it.rect.setHeight(EdAltura->value()); }));
}

void TFDesigner::ligarBanda() {
    connect(EdAlturaBanda, &QDoubleSpinBox::valueChanged, this, [this] {
        if (loading_)
            return;
        if (Band* b = Canvas->currentBand()) {
            b->height = EdAlturaBanda->value();
            Canvas->resize(Canvas->sizeHint());
            marcar();
        }
    });
    connect(CbPipelineBanda, &QComboBox::currentIndexChanged, this, [this] {
        // Empty text means the combo lists no tables at all.
        if (loading_ || CbPipelineBanda->currentText().isEmpty())
            return;
        Band* b = Canvas->currentBand();
        Section* sec = b ? Canvas->bandList()[size_t(Canvas->selectedBand())].section : nullptr;
        // Only a section's detail band carries a table; captions show it as " - name", so the band
        // list is rebuilt.
        if (sec && b == &sec->detail && sec->pipeline != CbPipelineBanda->currentText()) {
            sec->pipeline = CbPipelineBanda->currentText();
            Canvas->rebuild();
            marcar();
        }
    });
}

void TFDesigner::ligarPagina() {
    const auto naPagina = [this](auto&& aplicar) {
        // Each page field writes its value and then goes through caberMargens, which resizes the
        // canvas and marks the change.
        return [this, aplicar] {
            if (loading_)
                return;
            aplicar(t_.page);
            caberMargens();
        };
    };
    connect(EdLarguraPagina, &QDoubleSpinBox::valueChanged, this, naPagina([this](PageSetup& p) {
                // Width and height are at least 20 mm, and orientation follows them: 297 × 210
                // gives landscape.
                p.width = std::max(20.0, EdLarguraPagina->value());
                p.landscape = p.width > p.height;
            }));
    connect(EdAlturaPagina, &QDoubleSpinBox::valueChanged, this, naPagina([this](PageSetup& p) {
                p.height = std::max(20.0, EdAlturaPagina->value());
                p.landscape = p.width > p.height;
            }));
    connect(EdMargemEsquerda, &QDoubleSpinBox::valueChanged, this,
            naPagina([this](PageSetup& p) { p.marginLeft = EdMargemEsquerda->value(); }));
    connect(EdMargemTopo, &QDoubleSpinBox::valueChanged, this,
            naPagina([this](PageSetup& p) { p.marginTop = EdMargemTopo->value(); }));
    connect(EdMargemDireita, &QDoubleSpinBox::valueChanged, this,
            naPagina([this](PageSetup& p) { p.marginRight = EdMargemDireita->value(); }));
    connect(EdMargemBase, &QDoubleSpinBox::valueChanged, this,
            naPagina([this](PageSetup& p) { p.marginBottom = EdMargemBase->value(); }));
    connect(CkPaginaInteira, &QCheckBox::toggled, this,
            naPagina([this](PageSetup& p) { p.fullPage = CkPaginaInteira->isChecked(); }));
}

void TFDesigner::showEvent(QShowEvent* e) {
    // The frame's size is known only once the window is shown, so the fit is checked here rather
    // than in the constructor.
    QDialog::showEvent(e);
    // The frame, known once shown, must fit as well.
    const QRect tela = screen()->availableGeometry();
    if (tela.contains(frameGeometry()))
        return;
    const QRect g = geometry(), f = frameGeometry();
    // The client area is the available screen minus the frame's width on each side: with an
    // 8-pixel border and a 30-pixel title bar the window becomes the screen less 8, 30, 8 and 8
    // pixels.
    setGeometry(tela.marginsRemoved(
        QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom())));
}

QStringList TFDesigner::camposDe(const QString& pipeline) const {
    // An empty table name means the template's main table; an unknown name gives an empty list.
    const Pipeline* p = pipeline.isEmpty() ? report_->findPipeline(t_.main.pipeline) : report_->findPipeline(pipeline);
    return p ? p->fieldNames() : QStringList();
}

void TFDesigner::marcar() {
    modified_ = true;
    // The asterisk in the title shows unsaved changes; salvar sets the title back without it.
    setWindowTitle(QStringLiteral("Editor de Relatórios - %1 *").arg(report_->templateFileName));
    Canvas->update();
}

// Lines default to 50 × 0 mm, images to 30 × 15, everything else to 30 × 5; lugarLivre places the
// new item where it overlaps nothing, the band grows to hold it, and it is selected and scrolled
// into view.
void TFDesigner::addItem(ItemKind kind) {
    Band* b = Canvas->currentBand();
    int band = Canvas->selectedBand();
    if (!b) {
        // Without a selection items go to the detail band, made when missing.
        if (!t_.main.detail.present) {
            t_.main.detail.present = true;
            t_.main.detail.height = 6;
        }
        // The detail band must be listed before its index can be searched for.
        Canvas->rebuild();
        for (int i = 0; i < int(Canvas->bandList().size()); ++i)
            if (Canvas->bandList()[size_t(i)].band == &t_.main.detail)
                band = i;
        b = &t_.main.detail;
    }
    Item it;
    it.kind = kind;
    it.rect = QRectF(0, 0, kind == ItemKind::Line ? 50 : 30, kind == ItemKind::Line ? 0 : 5);
    if (kind == ItemKind::Text)
        it.text = QStringLiteral("Texto");
    if (kind == ItemKind::Expression)
        it.text = QStringLiteral("Pagina");
    if (kind == ItemKind::Image)
        it.rect = QRectF(0, 0, 30, 15);
    it.rect = lugarLivre(band, it.rect.size());
    // The band grows to the item's bottom: an item at y 8 and 5 mm high in a 10 mm band makes it
    // 13 mm.
    if (b->height < it.rect.bottom())
        b->height = it.rect.bottom();
    b->items.push_back(it);
    Canvas->rebuild();
    Canvas->select(band, int(b->items.size()) - 1);
    const QRectF onde = Canvas->itemRect(band, int(b->items.size()) - 1);
    // The margins are half the item's size plus 10 pixels, so the whole item and a little around
    // it come into view.
    AreaPagina->ensureVisible(int(onde.center().x()), int(onde.center().y()), int(onde.width() / 2) + 10,
                              int(onde.height() / 2) + 10);
    marcar();
}

// Candidate corners come from the visible start x0 and y0 and from each existing item's right edge
// plus 2 mm and bottom plus 1 mm, rounded up to whole millimetres. Rows are tried top to bottom
// and, within a row, left to right; the first place inside x0 to xMax that overlaps no item wins.
// When none does, the item goes below every existing one at x0.
QRectF TFDesigner::lugarLivre(int band, QSizeF tamanho) const {
    const Band& b = *Canvas->bandList()[size_t(band)].band;
    const double s = Canvas->scale();
    const double margem = t_.page.fullPage ? 0 : t_.page.marginLeft;
    const double util =
        std::max(1.0, t_.page.width - (t_.page.fullPage ? 0 : t_.page.marginLeft + t_.page.marginRight));
    // An item wider than the printable width is cut to it.
    tamanho.setWidth(std::min(tamanho.width(), util));
    // The part of the band the user is looking at, in millimetres of the band, inside the printable width.
    double x0 = 0, xMax = util, y0 = 0;
    const QRectF faixa = Canvas->bandRect(band);
    // The scroll area shifts the canvas by negative offsets, so the viewport in canvas coordinates
    // starts at minus the canvas's position.
    const QRectF vista = faixa.intersected(QRectF(-Canvas->pos(), AreaPagina->viewport()->size()));
    if (AreaPagina->isVisible() && !vista.isEmpty()) {
        // Pixels become millimetres from the printable left edge: at scale 4 with a 10 mm margin,
        // pixel 200 gives 200 / 4 − 10 = 40 mm.
        x0 = std::ceil(vista.left() / s - margem);
        xMax = std::floor(vista.right() / s - margem);
        y0 = std::ceil((vista.top() - faixa.top()) / s);
    }
    // The item must fit between x0 and xMax: with a printable width of 190, an item 30 wide and a
    // view from 150 to 170 mm, xMax stays 170 and x0 drops from 150 to 140.
    xMax = std::clamp(xMax, tamanho.width(), util);
    x0 = std::clamp(x0, 0.0, xMax - tamanho.width());
    // The first free place from there, row by row; a new item never hides another.
    const auto ocupado = [](const Item& o) {
        // Flipped rects are normalized and each side counts as at least half a millimetre, so
        // zero-height lines still occupy room.
        QRectF r = o.rect.normalized();
        r.setWidth(std::max(r.width(), 0.5));
        r.setHeight(std::max(r.height(), 0.5));
        return r;
    };
    std::vector<double> xs{x0}, ys{y0};
    double fundo = y0;
    for (const Item& o : b.items) {
        const QRectF r = ocupado(o);
        xs.push_back(std::ceil(r.right() + 2));
        ys.push_back(std::ceil(r.bottom() + 1));
        fundo = std::max(fundo, std::ceil(r.bottom() + 1));
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    for (double y : ys) {
        if (y < y0)
            continue;
        for (double x : xs) {
            // The small tolerance lets an item ending exactly at xMax fit despite rounding in the
            // sums.
            if (x < x0 || x + tamanho.width() > xMax + 1e-9)
                continue;
            const QRectF novo(QPointF(x, y), tamanho);
            if (std::none_of(b.items.begin(), b.items.end(),
                             [&](const Item& o) { return ocupado(o).intersects(novo); }))
                return novo;
        }
    }
    return QRectF(QPointF(x0, fundo), tamanho);
}

void TFDesigner::carregarPropriedades() {
    // With loading_ raised, the setValue, setChecked and setCurrent calls below do not write back
    // into the template.
    loading_ = true;
    Item* it = Canvas->currentItem();
    Band* b = Canvas->currentBand();
    const int band = Canvas->selectedBand();
    LbSelecao->setText(b ? Canvas->bandList()[size_t(band)].caption.trimmed() : QStringLiteral("Nada selecionado"));
    // Item fields are enabled only with an item selected, the band height only with a band, the
    // band's table only for a section's detail band.
    for (QWidget* w : std::initializer_list<QWidget*>{EdTexto, CbPipeline, CbCampo, CbFormato, CbFonte, EdTamanhoFonte,
                                                      CkNegrito, CkItalico, CkQuebra, CkEstica, CbAlinhamento, CbZerar,
                                                      EdX, EdY, EdLargura, EdAltura})
        w->setEnabled(it != nullptr);
    EdAlturaBanda->setEnabled(b != nullptr);
    const Section* sec = b ? Canvas->bandList()[size_t(band)].section : nullptr;
    CbPipelineBanda->setEnabled(sec && b == &sec->detail);
    if (b)
        EdAlturaBanda->setValue(b->height);
    // A section without a table leaves the combo as it was.
    if (sec && !sec->pipeline.isEmpty())
        mostrarNome(CbPipelineBanda, sec->pipeline);
    if (it) {
        EdTexto->setText(it->text);
        mostrarNome(CbPipeline, it->pipeline);
        CbCampo->clear();
        CbCampo->addItems(camposDe(it->pipeline));
        CbCampo->setCurrentText(it->field);
        CbFormato->setCurrentText(it->format);
        // setCurrentFont takes the nearest installed family, which the check below compares by
        // name.
        CbFonte->setCurrentFont(QFont(it->font.family));
        // A family this machine lacks is shown by its name, not by the font that would stand in for it.
        if (CbFonte->currentText() != it->font.family)
            CbFonte->setEditText(it->font.family);
        EdTamanhoFonte->setValue(it->font.size);
        CkNegrito->setChecked(it->font.bold);
        CkItalico->setChecked(it->font.italic);
        CkQuebra->setChecked(it->wordWrap);
        CkEstica->setChecked(it->stretch);
        CbAlinhamento->setCurrentIndex(int(it->align));
        // "report" and the empty text both mean the whole report and show as the first entry.
        const QString zera = it->reset == QLatin1String("report") ? QString() : it->reset;
        int z = zera.isEmpty() ? 0 : CbZerar->findData(zera);
        if (z < 0) {
            CbZerar->addItem(zera, zera); // a scope the panel does not offer stays as written
            z = CbZerar->count() - 1;
        }
        CbZerar->setCurrentIndex(z);
        EdX->setValue(it->rect.x());
        EdY->setValue(it->rect.y());
        EdLargura->setValue(it->rect.width());
        EdAltura->setValue(it->rect.height());
    }
    loading_ = false;
}

void TFDesigner::caberMargens() {
    // Margins never eat the page: the template must load again.
    const auto caber = [](double& a, double& b, double total) {
        if (a + b > total - 10) {
            // Both margins shrink in proportion until 10 mm remain: width 210 with margins 150 and
            // 100 gives k = 200 / 250 = 0.8, so 120 and 80.
            const double k = std::max(0.0, total - 10) / (a + b);
            a *= k;
            b *= k;
        }
    };
    caber(t_.page.marginLeft, t_.page.marginRight, t_.page.width);
    caber(t_.page.marginTop, t_.page.marginBottom, t_.page.height);
    Canvas->resize(Canvas->sizeHint());
    marcar();
}

void TFDesigner::salvar() {
    // The template goes to the report first; if saving throws, modified_ stays set and the title
    // keeps its asterisk.
    report_->setTemplate(t_);
    report_->saveToFile();
    modified_ = false;
    setWindowTitle(QStringLiteral("Editor de Relatórios - %1").arg(report_->templateFileName));
}

void TFDesigner::visualizar() {
    // The report lays out the edited copy only while the preview is built, then gets its own
    // template back, on success and on error alike, so only salvar keeps the changes in the
    // report.
    const Template antes = report_->templ();
    report_->setTemplate(t_);
    try {
        TFPreview preview(report_->layoutStored(), report_->documentName, this);
        report_->setTemplate(antes);
        execModal(&preview);
    } catch (const std::exception& e) {
        report_->setTemplate(antes);
        Erro(QString::fromUtf8(e.what()));
    }
}

void TFDesigner::reject() {
    // Yes saves and closes, No closes without saving, Cancel keeps the editor open.
    if (modified_) {
        const auto r = Pergunta(QStringLiteral("O Arquivo foi alterado! Deseja salvar as alterações?"),
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (r == QMessageBox::Cancel)
            return;
        if (r == QMessageBox::Yes)
            salvar();
    }
    QDialog::reject();
}

void TFDesigner::keyPressEvent(QKeyEvent* e) {
    // F6 and Ctrl+S also arrive here from the canvas, which passes on keys it does not handle.
    if (e->key() == Qt::Key_F6) {
        visualizar();
        return;
    }
    if (e->key() == Qt::Key_S && (e->modifiers() & Qt::ControlModifier)) {
        salvar();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace report
