#pragma once

#include "platform/ui/borderlessdialog.h"

class QLabel;
class QTextEdit;

// The shared help window: a read-only memo, a picture and the bar "Pressione Esc para Sair".
class TFAjuda : public ui::BorderlessDialog {
    Q_OBJECT
public:
    explicit TFAjuda(QWidget* parent = nullptr);

    QTextEdit* Memo;
    QLabel* Image1;
    QLabel* LbSair;

    // Replaces the memo's lines.
    void preparar(const QStringList& linhas);

    // The one window, created on first use and kept for the whole run.
    static TFAjuda* instancia();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
