#pragma once

#include "platform/ui/borderlessdialog.h"

#include <QDate>

class DbGrid;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// Finds an expense movement for the expense entry: by code, document, supplier, date, period or account. OK
// leaves the chosen movement current in the movement module's search list.
class TFLocDespRec : public ui::BorderlessDialog {
    Q_OBJECT
public:
    explicit TFLocDespRec(QWidget* parent = nullptr);
    ~TFLocDespRec() override;

    QLineEdit* EdPesquisa;
    QPushButton* BtnPesquisa;
    QLineEdit* EdDocumento;
    QPushButton* BtnDocumento;
    QRadioButton* RbCodigo;
    QRadioButton* RbDoc;
    DbGrid* Grid;
    QPushButton* BtnColunas;
    QPushButton* BtnVoltar;
    QPushButton* BtnConfirmar;
    QPushButton* BtnFornecedor;
    QPushButton* BtnData;
    QPushButton* BtnPeriodo;
    QPushButton* BtnPlanoContas;

    void EdPesquisaEnter();
    void EdDocumentoEnter();
    void BtnFornecedorClick();
    void BtnDataClick();
    void BtnPeriodoClick();
    void BtnPlanoContasClick();
    void BtnConfirmarClick();
    void BtnColunasClick();

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montarPesquisa(QVBoxLayout* lay);
    void montarGrade(QVBoxLayout* lay);
    void montarBotoes(QVBoxLayout* lay);
    void ligarAcoes();
    // The expense base piece followed by the search's own piece; opens at the last row with the grid focused.
    void pesquisar(const QString& peca, const QList<QPair<QString, QVariant>>& parametros, bool ordenar = true);
    QString ordem() const;
    bool tecla(QWidget* foco, QKeyEvent* k);
};

// Registers the expense search and the movement's payment forms under their names.
void registrarPesquisasDespesas();
