#pragma once

#include <QDialog>

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
namespace db {
class Dataset;
}
namespace ui {
class ComboVinculado;
class GradeEditavel;
} // namespace ui

// The company (one row, kept in edit while the screen is open), its logo and its branches. Branches are
// written as they are typed and become permanent with the company's "Gravar".
class TFEmpresa : public QDialog {
    Q_OBJECT
public:
    explicit TFEmpresa(QWidget* parent = nullptr);

    QWidget* PnGeral; // every control; the settings menu shows it in its own window
    QLineEdit* EdRazao;
    QLineEdit* EdFantasia;
    QLineEdit* EdCnpj;
    QLineEdit* EdIE;
    QLineEdit* EdEndereco;
    QLineEdit* EdNumero;
    QLineEdit* EdComplemento;
    QLineEdit* EdBairro;
    QLineEdit* EdCep;
    QComboBox* CbCidade;
    QPushButton* BtnCidades;
    QLineEdit* EdFone;
    QLineEdit* EdFax;
    QLineEdit* EdContato;
    QLabel* ImLogo;
    QMenu* MnLogo;
    QAction* MnAbrir;
    QAction* MnLimpar;
    ui::GradeEditavel* GrFiliais;
    QAction* MnExcluirFilial;
    QPushButton* BtnGravar;
    QPushButton* BtnCancelar;

    void BtnGravarClick();
    void BtnCancelarClick();
    void BtnCidadesClick();
    void MnAbrirClick();
    void MnLimparClick();
    void MnExcluirFilialClick();
    void AbrirFilial();
    // Loads a picture file into the logo, its bytes unchanged.
    void CarregarLogo(const QString& arquivo);
    // Unsaved changes of the company or its branches.
    bool alterado() const;
    // The screen's keys; the settings menu passes them on while it shows the panel.
    bool Teclas(QWidget* foco, QKeyEvent* k);
    // Saved or cancelled: the close request went through.
    bool fechou() const { return fechando_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montarCampos(db::Dataset* e, db::Dataset* cidades);
    void montarLogo();
    void montarFiliais();
    void montarLayout();
    void ligarAcoes(db::Dataset* e);
    void mostrarLogo();
    void filiaisEntrando();
    ui::ComboVinculado* cidade_;
    bool fechando_ = false;
};
