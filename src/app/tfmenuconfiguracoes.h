#pragma once

#include "platform/ui/borderlessdialog.h"

#include <QPointer>

class QLabel;
class QPushButton;
class QVBoxLayout;
class TFConfiguracoes;
class TFCopiaSeguranca;
class TFEmpresa;
class TFUsuarios;

// The settings menu: the pages "Geral", "Usuários" and "Empresa" of other windows shown in one window.
// Closing it asks each page's own question about unsaved changes; a page that stays open keeps the menu open.
class TFMenuConfiguracoes : public ui::BorderlessDialog {
    Q_OBJECT
public:
    explicit TFMenuConfiguracoes(QWidget* parent = nullptr);
    ~TFMenuConfiguracoes() override;

    QPushButton* BtnGeral;
    QPushButton* BtnUsuarios;
    QPushButton* BtnEmpresa;
    QPushButton* BtnCopia;
    QPushButton* BtnSair;
    QWidget* PnDireita;

    void GeralClick();
    void UsuariosClick();
    void EmpresaClick();
    void CopiaClick();
    // The page shown now (nullptr before any is chosen).
    QWidget* paginaAtual() const { return atual_; }
    TFConfiguracoes* configuracoes() const;
    TFEmpresa* empresa() const;
    TFUsuarios* usuarios() const;
    TFCopiaSeguranca* copiaSeguranca() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void mostrar(QWidget* pagina, QPushButton* entrada);
    QVBoxLayout* area_;
    QPointer<TFConfiguracoes> configuracoes_;
    QPointer<TFEmpresa> empresa_;
    QPointer<TFUsuarios> usuarios_;
    QPointer<TFCopiaSeguranca> copia_;
    QWidget* atual_ = nullptr;
};
