#pragma once

#include "platform/ui/datasetmodel.h"

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace db {
class Dataset;
class Transaction;
} // namespace db

// The register lists: a search box (F3, Enter), "Novo" (F2), "Alterar" (F4, Enter or double click in the
// grid), "Ativar\Inativar" (F5), "Sair" (Esc), odd rows tinted and inactive rows red. Each register declares
// what differs; the list restores its dataset's whole statement when it closes, so other screens find every
// row.
class PesquisaCadastro : public QDialog {
    Q_OBJECT
public:
    struct Declaracao {
        QString objeto;
        QString titulo;
        db::Dataset* dataset = nullptr;
        QString tabela;
        QString campo;      // searched and ordered by
        QString filtroFixo; // a "WHERE ..." line kept in every statement (employees only)
        QList<ColunaGrade> colunas;
        bool comPesquisa = true; // search box and F3
        bool pesquisaAoDigitar = false;
        bool ativar = true; // F5 switches STATUS and commits the dataset's transaction
        bool inativosEmVermelho = true;
        bool buscaNaGrade = false; // typing in the grid finds the first row beginning with the typed text
        bool excluir = false;      // pop-up "Excluir" (Ctrl+Del)
        QString tabelaAcesso;      // access checks "Cadastrar", "Alterar", "Ativar"/"Inativar" on this table
    };

    PesquisaCadastro(const Declaracao& d, QWidget* parent = nullptr);

    QLineEdit* EdPesquisa;
    QPushButton* BtnPesquisar;
    QPushButton* BtnNovo;
    QPushButton* BtnAlterar;
    QPushButton* BtnAtivar;
    QPushButton* BtnSair;
    DbGrid* Grid;
    QMenu* Menu;
    QAction* MnExcluir;

    void Pesquisar();
    void BtnNovoClick();
    void BtnAlterarClick();
    void BtnAtivarClick();
    void MnExcluirClick();
    // The text typed in the grid so far (typing search).
    const QString& textoBusca() const { return busca_; }

protected:
    // Opens the edit dialog on the dataset already appended or in edit.
    virtual void abrirEdicao() = 0;
    // Defaults of a new row besides the dataset's own.
    virtual void novoRegistro() {}
    // Double click in the grid; "Alterar" unless the register says otherwise.
    virtual void duploClique();
    // On close: the whole statement back.
    virtual void restaurar();
    void pesquisarCom(const QString& condicao);
    QString sqlInteiro() const;
    // Puts a search-box label or extra controls above the grid.
    QLabel* LbPesquisa;

    void showEvent(QShowEvent* e) override;
    void done(int r) override;

    Declaracao d_;
    db::Dataset* dataset_;

private:
    bool teclaNaGrade(QKeyEvent* k);
    QString busca_;
};
