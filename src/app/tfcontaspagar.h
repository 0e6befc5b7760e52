#pragma once

#include <QMainWindow>
#include <QVariantMap>

#include <functional>

class DbGrid;
class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QMenu;
class QSplitter;
class QToolButton;
class QPushButton;
namespace db {
class Dataset;
}
namespace ui {
class ReleituraAdiada;
class ValorEdit;
} // namespace ui

// The main window: the open installments with their totals, the cheques to pay below them, and the hub from
// which every other screen is reached.
//
// Screens reached through telas::abrir get as context:
// - "TFPagamento", "TFPagamentoVarias", "TFPagamentoEmConta": this window; the amount to pay of the last two
//   is its property "EdTotalPagar" (double). Whatever a payment dialog leaves pending in TsMovimento when it
//   returns (neither confirmed nor cancelled, or not available) is rolled back here.
// - "TFPesqContasPagarAgrupada": an object on which the dialog, when confirmed, sets the properties "RbData"
//   (bool), "EdData", "EdDataI", "EdDataF" (texts "dd/mm/yyyy"); the supplier is the current row of
//   QLocFornecedores.
// - "TFConfigGrids": the grid to configure.
class TFContasPagar : public QMainWindow {
    Q_OBJECT
public:
    explicit TFContasPagar(bool iniciadoComArgumento, QWidget* parent = nullptr);
    ~TFContasPagar() override;

    // Top panel.
    QFrame* PnMenu;
    QFrame* PnConf;
    QToolButton* ImFornecedores;
    QToolButton* ImDespesas;
    QToolButton* Image4;
    QToolButton* ImCadCheque;
    QToolButton* ImEmpresa;
    QToolButton* ImUsuarios;
    QToolButton* ImConfiguracoes;

    // Installments and cheques to pay.
    QSplitter* Splitter;
    DbGrid* Grid;
    QFrame* PnCheques;
    QCheckBox* CbMostraCheque;
    DbGrid* GridChPagar;
    QLabel* LbTotalCh;
    QPushButton* SpeedButton2; // "Configurar Grade" of the cheques
    QPushButton* BtnConfDep;
    QPushButton* BtnConfDev;
    QPushButton* BtnImprimirCh;

    // Bottom panel.
    ui::ValorEdit* Edtotal;
    ui::ValorEdit* EdTotalSelecionado;
    QCheckBox* CbFilial;
    QComboBox* LkFilial;
    QLabel* LbUsuario;
    QLabel* LbVersao;
    QPushButton* SpeedButton1; // "Configurar Grade" of the installments
    QPushButton* BtnEmConta;
    QPushButton* BtnFornecedor;
    QPushButton* BtnData;
    QPushButton* BtnTodos;
    QPushButton* BtnPeriodo;
    QPushButton* BtnTotal;
    QPushButton* BtnParcial;
    QPushButton* BtnImprimir;
    QPushButton* BtnSair;

    // Context menu.
    QMenu* Menu;
    QAction* MnPesquisaAgrupada;
    QAction* MnPlanoDeContas;
    QAction* MnFornecedores;
    QAction* MnDesp;
    QAction* MnChequeAvulso;
    QAction* MnContasPagas;
    QAction* MnMostraDadosMov;
    QAction* MnTrocarUsuario;
    QAction* Mnconf;
    QAction* MnUsuario;
    QAction* MnEmpresa;
    QAction* MnImprimir;
    QAction* MnMostrarCheques;
    QAction* MnFluxoCaixa;
    QAction* MnExportar;        // the installments (Ctrl+E in their grid)
    QAction* MnExportarCheques; // the cheques to pay (Ctrl+E in theirs)

    // The current list's filter and order pieces.
    QString FiltroAtual;
    QString OrdemAtual;
    // The current filters as the user chose them, named in exported lists.
    QString DescricaoFiltro;
    QString DescricaoCheques;

    // Operations other screens call.
    void GravarPlanoPagamentos();
    QString ParcelasSelecionadas() const;

    // Operations of the window.
    void AtualizarTotal();
    void AtualizarTotalCheques();
    double TotalSelecionado() const;
    void QuitarSelecionadas();
    void AjustarMenus();
    void AtualizarUsuario();
    void AbrirDespesas();
    // The reminder of what is overdue and falls due soon, after login: only for a user with the right to this
    // list, once a day unless asked again. Enter in it shows those installments here.
    void MostrarLembrete();
    // The cash-flow projection (Ctrl+F).
    void MnFluxoCaixaClick();

    // Handlers.
    void BtnFornecedorClick();
    void BtnDataClick();
    void BtnTodosClick();
    void BtnPeriodoClick();
    void MnPlanoDeContasClick();
    void MnPesquisaAgrupadaClick();
    void GridTitleClick(const QString& campo);
    void BtnParcialClick();
    void BtnTotalClick();
    void BtnEmContaClick();
    void BtnConfDepClick();
    void BtnConfDevClick();
    void MnFornecedoresClick();
    void MnDespClick();
    void Image4Click();
    void MnChequeAvulsoClick();
    void MnContasPagasClick();
    void MnMostraDadosMovClick();
    void MnTrocarUsuarioClick();
    void MnconfClick();
    void MnUsuarioClick();
    void MnEmpresaClick();
    void BtnImprimirClick();
    void BtnImprimirChClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void MnMostrarChequesClick();

    // Rows of the installments grid the operations work on, in list order (the current one when none is
    // selected).
    QList<int> LinhasSelecionadas() const;

    // The lists read again when other workstations change them: installments and cheques to pay.
    enum Lista { ListaParcelas = 1, ListaCheques = 2 };
    ui::ReleituraAdiada* releitura() const { return releitura_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Filtro {
        QString parcelas;
        QVariantMap parametros;
        bool cheques = true;
        QString pecaCheques;
        QVariantMap parametrosCheques;
        QString descricao;
    };
    void montarTopo();
    void montarGrades();
    void montarPainelCheques();
    void montarRodape();
    QHBoxLayout* montarComandos(QFrame* rodape);
    void montarMenu();
    QAction* acao(QMenu* menu, const QString& texto, void (TFContasPagar::*handler)(), const QKeySequence& tecla = {});
    bool teclaPrevia(QKeyEvent* k);

    void aplicarFiltro(const Filtro& f);
    void abrirContasPagar();
    void reabrirContasPagar();
    void filtrarCheques(const QString& peca, const QVariantMap& parametros);
    void restringirPlanoPagamento();
    void pagarVarias(const QString& dialogo);
    void desfazerPendente();
    void atualizarFiliais();
    void mostrarPainelCheques(bool mostrar);
    double restanteDaLinha(int row) const;
    void relerPorOutraEstacao(int listas);
    bool abrirComAcesso(const QString& tabela, const QString& acao, const QString& tela, QObject* contexto = nullptr);

    bool iniciadoComArgumento_;
    // Rows in the order the user selected them.
    QList<int> ordemSelecao_;
    ui::ReleituraAdiada* releitura_ = nullptr;
    // The totals following every read of their lists.
    QList<QMetaObject::Connection> totaisDasListas_;
};

// The main window while it exists (the payment dialogs write the chosen account through it).
TFContasPagar* FContasPagar();
