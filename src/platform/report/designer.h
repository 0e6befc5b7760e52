#pragma once

#include "platform/report/template.h"

#include <QDialog>
#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace report {

class Report;

// A band as the designer lists it, top to bottom.
struct BandSlot {
    Band* band;
    QString caption;
    Section* section; // the data section of section bands, else null
};

// The page of the designer: bands stacked as they print, items drawn where they go. Click selects, drag
// moves, the corner handle resizes; positions snap to a millimetre grid. Arrows move the selection by 1 mm,
// Shift+arrows resize it, Delete removes it.
class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(Template* t, QWidget* parent = nullptr);
    void rebuild();
    const std::vector<BandSlot>& bandList() const { return bands_; }
    double scale() const { return scale_; }
    void setScale(double s);
    // Selection: a band, and an item of it or -1.
    int selectedBand() const { return band_; }
    int selectedItem() const { return item_; }
    Item* currentItem();
    Band* currentBand();
    void select(int band, int item);
    // Screen rectangle of an item or of a band's area.
    QRectF itemRect(int band, int item) const;
    QRectF bandRect(int band) const;
    QSize sizeHint() const override;

signals:
    void selectionChanged();
    void changed();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    double bandTop(int band) const;
    Template* t_;
    std::vector<BandSlot> bands_;
    double scale_ = 3.0; // pixels per millimetre
    int band_ = -1, item_ = -1;
    enum class Drag { None, Move, Resize, BandHeight } drag_ = Drag::None;
    QPointF dragStart_;
    QRectF original_;
    double originalHeight_ = 0;
};

// The report designer ("Editor de Relatórios"): the page with its bands, items added and placed with the mouse
// or the keyboard, a property panel, preview, and save to the template file.
class TFDesigner : public QDialog {
    Q_OBJECT
public:
    explicit TFDesigner(Report* report, QWidget* parent = nullptr);

    Template& edited() { return t_; }
    bool isModified() const { return modified_; }
    void addItem(ItemKind kind);
    void salvar();
    void visualizar();

    DesignCanvas* Canvas;
    QScrollArea* AreaPagina; // the page, scrolled
    QPushButton *BtnTexto, *BtnCampo, *BtnExpressao, *BtnLinha, *BtnRetangulo, *BtnImagem;
    QPushButton *BtnGrupo, *BtnExcluir, *BtnVisualizar, *BtnSalvar, *BtnFechar;
    QComboBox* CbBandas; // adds a missing band
    // Item properties.
    QLineEdit* EdTexto;
    QComboBox* CbPipeline;
    QComboBox* CbCampo;
    QComboBox* CbFormato;
    QFontComboBox* CbFonte;
    QDoubleSpinBox* EdTamanhoFonte;
    QCheckBox *CkNegrito, *CkItalico, *CkQuebra, *CkEstica;
    QComboBox* CbAlinhamento;
    QComboBox* CbZerar;
    QDoubleSpinBox *EdX, *EdY, *EdLargura, *EdAltura;
    // Page.
    QDoubleSpinBox *EdLarguraPagina, *EdAlturaPagina, *EdMargemEsquerda, *EdMargemTopo, *EdMargemDireita, *EdMargemBase;
    QCheckBox* CkPaginaInteira;
    // Band properties.
    QDoubleSpinBox* EdAlturaBanda;
    QComboBox* CbPipelineBanda;
    QLabel* LbSelecao;

protected:
    void reject() override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void montarFerramentas();
    void montarCampos(Report* report);
    void montarLayout();
    void ligarFerramentas();
    void ligarItem();
    void ligarBanda();
    void ligarPagina();
    void carregarPropriedades();
    void caberMargens();
    // Where a new item of that size goes in the band: inside the printable width, where the page is shown,
    // clear of the items there.
    QRectF lugarLivre(int band, QSizeF tamanho) const;
    void marcar();
    QStringList camposDe(const QString& pipeline) const;
    Report* report_;
    Template t_;
    bool modified_ = false;
    bool loading_ = false;
};

} // namespace report
