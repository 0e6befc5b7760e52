#pragma once

#include <QDialog>

class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace db {
class Dataset;
}
namespace ui {
class CampoVinculado;
class ComboVinculado;
class ValorEdit;
} // namespace ui

// Entry of an expense: the movement, its value and description, supplier, document, cash part, payment plan,
// installments and cheques. Works on the movement module's datasets, which the caller opened; everything is
// written at once in TsMovimento and becomes permanent only on Salvar.
class TFDespesasReceitas : public QDialog {
    Q_OBJECT
public:
    explicit TFDespesasReceitas(QWidget* parent = nullptr);

    QLabel* LbBanner;
    QLineEdit* EdCodigo;
    QLineEdit* EdData;
    QComboBox* CbTipo;
    QComboBox* CbPlanoContas;
    QComboBox* CbFilial;
    ui::ValorEdit* EdValor;
    QLineEdit* EdDescricao;
    QFrame* PnFornecedor;
    QLabel* LbForn;
    QLineEdit* EdFornecedor;
    QPushButton* BtnFornecedor;
    QFrame* PnDocumento;
    QComboBox* CbCFOP;
    QComboBox* CbNatureza;
    QLineEdit* EdNrDocumento;
    QFrame* Panel1; // cash part
    ui::ValorEdit* EdDinheiro;
    QFrame* PnPgto;
    QComboBox* CbFormaPgto;
    QPushButton* BtnParcelas;
    QLineEdit* EdTotParcelas;
    QPushButton* BtnCheques;
    QLineEdit* EdTotCheques;
    QPushButton* BtnNovo;
    QPushButton* BtnAlterar;
    QPushButton* BtnSalvar;
    QPushButton* BtnCancelar;
    QPushButton* BtnPesquisar;
    QPushButton* BtnImprimir;
    QPushButton* BtnSair;
    QPushButton* BtnFormaPgto;
    QPushButton* BtnCFOP;
    QPushButton* BtnFornecedores;
    QPushButton* BtnCalculadora;
    QMenu* Menu;
    QAction* MnCFOP;
    QAction* MnFormasPgto;
    QAction* MnCalculadora;
    QAction* MnExcluir;
    QAction* MnImportarNFe;

    bool novo() const { return novo_; }

    void Habilitar();
    void ConfigurarTipo();
    void BtnNovoClick();
    void BtnAlterarClick();
    void BtnSalvarClick();
    void BtnCancelarClick();
    void BtnPesquisarClick();
    void BtnImprimirClick();
    void BtnFornecedorClick();
    void BtnParcelasClick();
    void BtnChequesClick();
    void MnExcluirClick();
    void MnFormasPgtoClick();
    void MnCFOPClick();
    void LbFornClick();
    void CbTipoHelp();

    // However the window closes (Esc, its close button), an entry being edited is cancelled first, with
    // the question of "Cancelar": nothing half-made may wait in the shared transaction.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Boxes bound to a field of d, sized in characters.
    QLineEdit* caixa(const char* nome, db::Dataset* d, const char* campo, int tamanho, bool autoEdit = true);
    ui::ValorEdit* caixaValor(const char* nome, db::Dataset* d, const char* campo, bool autoEdit = true);
    QComboBox* caixaCombo(const char* nome, int tamanho);
    QGridLayout* montarCabecalho();
    void montarFornecedor();
    void montarDocumento();
    void montarDinheiro();
    void montarPgto();
    QFrame* montarTabelas();
    void montarBotoes();
    void montarMenu();
    void ligarAcoes();
    void montarLayout(QGridLayout* cab, QFrame* tabelas);
    void montarTeclas();
    enum class Grupo { Nenhum, Fornecedor, Valor, Documento, Pgto, Dinheiro };
    Grupo grupoDe(QObject* o) const;
    void entrar(Grupo g);
    void sair(Grupo g);
    bool editando() const;
    void postarMovimentoSeInserindo();
    void reabrirTotais();
    QFrame* painel(const QString& nome);

    bool novo_ = false;
    Grupo grupoAtual_ = Grupo::Nenhum;
    QList<ui::CampoVinculado*> campos_;
    QList<ui::ComboVinculado*> combos_;
};
