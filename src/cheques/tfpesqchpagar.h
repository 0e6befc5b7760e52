#pragma once

#include <QDialog>

class DbGrid;
class QAction;
class QLabel;
class QMenu;
class QPushButton;

// "Cheques a Pagar": the own cheques not yet seen cleared, with their searches, total, deposit and return
// confirmations and the way to their origins.
class TFPesqChPagar : public QDialog {
    Q_OBJECT
public:
    explicit TFPesqChPagar(QWidget* parent = nullptr);
    ~TFPesqChPagar() override;

    DbGrid* Grid;
    QLabel* LbTotal;
    QPushButton* BtnTodos;
    QPushButton* BtnDataVenc;
    QPushButton* BtnPeriodoVenc;
    QPushButton* BtnDataEmiss;
    QPushButton* BtnNome;
    QPushButton* BtnConfDep;
    QPushButton* BtnConfDev;
    QPushButton* BtnImprimir;
    QPushButton* BtnSair;
    QMenu* Popup;

    // Each search rewrites the list; a cancelled prompt or an unreadable entry leaves it as it was.
    void PesquisarTodos();
    void PesquisarDataVenc();
    void PesquisarPeriodoVenc();
    void PesquisarDataEmiss();
    void PesquisarNome();
    void PesquisarNrCheque();
    void PesquisarVariosNumeros();
    void PesquisarBanco();
    void PesquisarConta();
    void PesquisarCpfCnpj();
    void ConfDepositoClick();
    void ConfDevolucaoClick();
    void ImprimirChequeClick();
    void ImprimirRelatorioClick();
    void OrigensClick();
    void AtualizarTotal();

private:
    void montarGrade();
    void montarBotoes();
    void montarMenu();
    void montarLayout();
    void montarTeclas();
    void filtrar(const QString& peca, const QList<QPair<QString, QVariant>>& parametros = {});
    bool perguntar(const QString& titulo, const QString& pergunta, QString& texto);
    // The six text prompts offer the last text typed in any of them.
    QString lembrado_;
};

// Colours of a list of cheques: due today or earlier in orange, returned (a reason code) in red.
class DatasetModel;
void coresDeCheques(DatasetModel* modelo);

// "Cadastrar cheque avulso": standalone cheques one after the other while the registration asks for another.
void CadastrarChequeAvulso(QWidget* parent);
