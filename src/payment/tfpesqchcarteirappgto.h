#pragma once

#include <QDialog>

#include <functional>

class DbGrid;
class QPushButton;
class QToolButton;
namespace ui {
class ValorEdit;
}

// "Cheques em Carteira": the portfolio cheques, from which a payment screen takes one. OK leaves the chosen
// cheque current in QPesquisaCheques; Cancel means nothing was chosen.
class TFPesqCHCarteiraPPgto : public QDialog {
    Q_OBJECT
public:
    explicit TFPesqCHCarteiraPPgto(QWidget* parent = nullptr);

    DbGrid* Grid;
    ui::ValorEdit* EdTotal;
    QPushButton* BtnTodos;
    QPushButton* BtnData;
    QPushButton* BtnPeriodo;
    QPushButton* BtnCpfCnpj;
    QPushButton* BtnCliente;
    QPushButton* BtnNrCheque;
    QPushButton* BtnConfirmar;
    QPushButton* BtnCancelar;
    QToolButton* SpeedButton1;

    // Each search rewrites the list and opens it; false when its prompt was cancelled (list unchanged).
    bool PesquisarTodos();
    bool PesquisarData();
    bool PesquisarPeriodo();
    bool PesquisarCpfCnpj();
    bool PesquisarCliente();
    bool PesquisarNrCheque();

    void BtnConfirmarClick();
    void SpeedButton1Click();
    void AtualizarTotal();

    // The text-input box of the searches: caption, prompt; false when cancelled.
    static bool PedirTexto(QWidget* parent, const QString& prompt, QString& texto);

    // The grid's layout is kept between runs.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The grid's width in its columns, before a saved layout is loaded.
    int montarGrade();
    void montarBotoes();
    void montarLayout(int largura);
    void montarTeclas();
    bool pesquisar(const QString& filtro, const QVariantMap& parametros);
    bool porTexto(const QString& prompt, const std::function<QString(const QString&)>& peca);
};
