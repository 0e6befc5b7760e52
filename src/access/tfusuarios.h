#pragma once

#include <QDialog>
#include <QPointer>

class DbGrid;
class QCheckBox;
class QKeyEvent;
class QComboBox;
class QLineEdit;
class QPushButton;
class TFAcoes;
class TFTabelas;
namespace ui {
class ComboVinculado;
}
namespace db {
class Dataset;
}

// Users: login, password, employee, status, administrator flag, and each user's rights per table and action.
// Everything works in the main transaction: "Gravar" commits, "Cancelar" rolls back.
class TFUsuarios : public QDialog {
    Q_OBJECT
public:
    explicit TFUsuarios(QWidget* parent = nullptr);
    ~TFUsuarios() override;

    QWidget* Panel1; // every control; the settings menu shows it in its own window
    QLineEdit* EdCodigo;
    QLineEdit* EdLogin;
    QComboBox* CbFuncionario;
    QPushButton* BtnFuncionario;
    QCheckBox* CkAtivo;
    QCheckBox* CkAdministrador;
    DbGrid* GridTabelas;
    DbGrid* GridAcoes;
    QPushButton* BtnNovo;
    QPushButton* BtnAlterar;
    QPushButton* BtnGravar;
    QPushButton* BtnCancelar;
    QPushButton* BtnSenha;
    QPushButton* BtnAcessoGeral;
    QPushButton* BtnExcluir;
    QPushButton* BtnTabelas;
    QPushButton* BtnAcoes;
    QPushButton* BtnPrimeiro;
    QPushButton* BtnAnterior;
    QPushButton* BtnProximo;
    QPushButton* BtnUltimo;

    void Habilitar();
    // The screen's keys; the settings menu passes them on while it shows the panel.
    bool Teclas(QWidget* foco, QKeyEvent* k);
    void BtnNovoClick();
    void BtnAlterarClick();
    void BtnGravarClick();
    void BtnCancelarClick();
    void BtnSenhaClick();
    void BtnAcessoGeralClick();
    void BtnExcluirClick();
    void BtnTabelasClick();
    void BtnAcoesClick();
    void BtnFuncionarioClick();
    void LocalizarUsuario();
    void SwitchPermitido(db::Dataset* direito);
    void ExcluirTabelaClick();
    void ExcluirAcaoClick();
    // Rights added from the companion lists.
    void AdicionarTabela(int codTabela);
    void AdicionarAcao(int codAcao);

    bool editando() const;
    TFTabelas* tabelas() const;
    TFAcoes* acoes() const;
    // Closes the companion lists (the settings menu does so when it closes).
    void fecharListas();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void montarCampos(db::Dataset* u);
    void montarGrades();
    void montarBotoes();
    void montarLayout();
    void ligarAcoes(db::Dataset* u);
    bool loginRepetido();
    void gravarNovoAntes();
    void gravarUsuario();
    QPointer<TFTabelas> tabelas_;
    QPointer<TFAcoes> acoes_;
    ui::ComboVinculado* funcionario_ = nullptr;
};
