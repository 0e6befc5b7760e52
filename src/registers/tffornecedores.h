#pragma once

#include <QDialog>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ui {
class GradeEditavel;
}

// One supplier with its addresses, telephone contacts, bank accounts and internet addresses. Opened by the
// list with QFornecedores already appended or in edit.
class TFFornecedores : public QDialog {
    Q_OBJECT
public:
    explicit TFFornecedores(QWidget* parent = nullptr);
    ~TFFornecedores() override;

    QLineEdit* EdCodigo;
    QLineEdit* EdNome;
    QLineEdit* EdRazao;
    QLineEdit* EdCnpj;
    QLineEdit* EdRgIe;
    QLineEdit* EdObs;
    QLineEdit* EdChavePix;
    QTabWidget* Paginas;
    ui::GradeEditavel* GridEnd;
    ui::GradeEditavel* GridContatos;
    ui::GradeEditavel* GridBanco;
    ui::GradeEditavel* GridNet;
    QPushButton* BtnGravar;
    QPushButton* BtnCancelar;
    QPushButton* BtnCidades;

    void BtnGravarClick();
    void BtnCancelarClick();
    void BtnCidadesClick();
    void EdCnpjExit();
    void PaginasEnter();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The supplier's boxes under their captions.
    QGridLayout* montarCampos();
    void montarPaginas();
    void montarBotoes();
    void montarLayout(QGridLayout* dados);
    void montarTeclas();
    void mostrarPagina(int i);
    QString chaveGravada() const;
    QString chavePixLida_;
    bool fechando_ = false;
};
