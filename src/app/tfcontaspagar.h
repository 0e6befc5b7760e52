#pragma once

#include <QMainWindow>

class QFrame;
class QLabel;
class QMenu;

// The main window: open payables, and the hub from which every other screen is reached.
class TFContasPagar : public QMainWindow {
    Q_OBJECT
public:
    explicit TFContasPagar(bool iniciadoComArgumento, QWidget* parent = nullptr);

    QFrame* PnMenu;
    QFrame* PnConf;
    QLabel* LbUsuario;
    QMenu* Menu;
    QAction* MnTrocarUsuario;
    QAction* MnConfiguracoes;
    QAction* MnUsuario;
    QAction* MnEmpresa;

    void AjustarMenus();
    void MnTrocarUsuarioClick();
    void AtualizarUsuario();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    QAction* acao(const QString& texto, const QKeySequence& tecla = {});
    bool iniciadoComArgumento_;
};

// Functions whose screens come with a later version say so.
void EmProximaVersao(const QString& funcao);
