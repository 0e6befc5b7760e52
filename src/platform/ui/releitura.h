#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class DbGrid;
class QWidget;

namespace ui {

// Reads a window's lists again when told that others changed them (parts: an OR of the window's own flags).
// Requests that come close together make one reading, a moment later. While the user has something under way
// over the window (a modal dialog above it, a pop-up open, a handler running, or whatever `ocupada` says) the
// reading waits until that ends.
class ReleituraAdiada : public QObject {
    Q_OBJECT
public:
    ReleituraAdiada(QWidget* janela, std::function<void(int partes)> reler, std::function<bool()> ocupada = {});

    void pedir(int partes);
    // The window has just read these itself: what was asked for them before is served.
    void lidas(int partes) {
        pendentes_ &= ~partes;
        aguardando_ = aguardando_ && pendentes_;
    }
    int pendentes() const { return pendentes_; }
    // Held back by something the user has under way.
    bool aguardando() const { return aguardando_; }
    bool livre() const;

    // How long requests are gathered before reading.
    static constexpr int IntervaloMs = 300;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void tentar();

    QPointer<QWidget> janela_;
    std::function<void(int)> reler_;
    std::function<bool()> ocupada_;
    QTimer timer_;
    int pendentes_ = 0;
    bool aguardando_ = false;
};

// Reads the grid's list again with the same SQL and parameters, staying on the same row and keeping selected
// the rows that are still there, found by the key field (the row's position when the current one is gone).
// `ordem` gives the order in which the rows were selected, kept for whoever tracks it (the selection's own
// order otherwise).
void relerGrade(DbGrid* grade, const QString& campoChave, const QList<int>& ordem = {});

} // namespace ui
