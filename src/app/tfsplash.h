#pragma once

#include "data/progresso.h"
#include "platform/ui/borderlessdialog.h"

class QLabel;
class QProgressBar;

// Start-up progress while the data modules connect and open; closed before the event loop starts.
class TFSplash : public ui::BorderlessDialog, public ProgressoInicio {
    Q_OBJECT
public:
    explicit TFSplash(QWidget* parent = nullptr);
    QLabel* LbMensagens;
    QProgressBar* Gauge1;

    void texto(const QString& t) override;
    void passo() override;
    void repintar() override;
};
