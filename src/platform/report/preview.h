#pragma once

#include "platform/report/page.h"
#include "platform/report/pagestore.h"

#include <QDialog>
#include <QPointF>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace report {

// The preview window: one page at a time, zoom, page navigation, print and save as PDF. The pages stay in their
// store; only the one shown is in memory, so a long report costs no more to look at than a short one.
// Keys: PgDn/PgUp next and previous page, Home/End first and last, + and - zoom, Esc closes.
class TFPreview : public QDialog {
    Q_OBJECT
public:
    TFPreview(PageStore pages, const QString& documentName, QWidget* parent = nullptr);

    int pageIndex() const { return index_; }
    int pageCount() const { return pages_.count(); }
    Page page(int index) const { return pages_.page(index); }
    // Every page read back (tests, small reports).
    std::vector<Page> pages() const;
    double zoom() const { return zoom_; }
    void showPage(int index);
    void setZoom(double z);
    // Asks for a file name and writes the pages there.
    void salvarPdf();
    void imprimir();
    std::function<QPointF(const QString& printerName)> offsetFor;

    QPushButton* BtnPrimeira;
    QPushButton* BtnAnterior;
    QPushButton* BtnProxima;
    QPushButton* BtnUltima;
    QPushButton* BtnMenos;
    QPushButton* BtnMais;
    QPushButton* BtnImprimir;
    QPushButton* BtnPdf;
    QPushButton* BtnFechar;
    QLabel* LbPagina;
    QLabel* Folha;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    PageStore pages_;
    QString documentName_;
    QScrollArea* area_;
    int index_ = 0;
    double zoom_ = 1.0;
};

} // namespace report
