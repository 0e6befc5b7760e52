/*
 * Imports a supplier's NF-e file into a new expense entry, step by step. A refused check or a "no"
 * from the user returns false before the entry is touched. The file is picked (or taken from the
 * argument), parsed, rejected if it was already imported, and confirmed with the user when it is
 * addressed to another company or its issuer is not registered. Only then is a new entry started
 * on the screen and filled from the note inside a protected call. A failure while filling cancels
 * the entry and rolls back retaining, leaving the screen as after "Cancelar".
 */
#include "payables/importarnfe.h"

#include "common/nfe.h"
#include "data/contasdigitadas.h"
#include "data/tdmmovimento.h"
#include "payables/tfdespesasreceitas.h"
#include "platform/db/dataset.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/modal.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

namespace {

QString escolherArquivo(QWidget* pai) {
    QFileDialog d(pai, QStringLiteral("Importar NF-e"), QString(),
                  QStringLiteral("NF-e (*.xml *.XML);;Todos os arquivos (*)"));
    d.setFileMode(QFileDialog::ExistingFile);
    d.setOption(QFileDialog::DontUseNativeDialog);
    // A cancelled dialog, or one with no file selected, gives an empty name, which ImportarNFe
    // treats as giving up.
    if (execModal(&d) != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().front();
}

} // namespace

bool ImportarNFe(TFDespesasReceitas* tela, const QString& nome) {
    TDmMovimento* m = DmMovimento();
    // A movement already in edit would be overwritten by the new entry, so the import is refused
    // outright.
    if (m->QMovimentos->editing()) {
        Mensagem(QStringLiteral("Grave ou cancele o lançamento em andamento antes de importar uma NF-e."));
        return false;
    }
    const QString arquivo = nome.isEmpty() ? escolherArquivo(tela) : nome;
    if (arquivo.isEmpty())
        return false;
    const nfe::Nota nota = nfe::lerArquivo(arquivo);
    if (!nota.valida) {
        Aviso(QStringLiteral("A NF-e não foi importada.\n%1").arg(nota.erro));
        return false;
    }
    db::Transaction* tr = m->TsMovimento;
    // The note's key is looked up among stored movements. A non-empty result names the movement
    // that already holds it, and that name is shown to the user.
    const QString ja = contasdigitadas::MovimentoDaNota(tr, nota.chave);
    if (!ja.isEmpty()) {
        Aviso(QStringLiteral("Esta NF-e já foi importada: %1.").arg(ja));
        return false;
    }
    // The question is asked only when the recipient is not the company. Answering no stops the
    // import.
    if (!contasdigitadas::DestinadaAEmpresa(tr, nota.destinatario) &&
        !MensagemSimNao(
            QStringLiteral("A NF-e %1 de %2 não é destinada ao CNPJ da empresa (destinatário %3): pode ser "
                           "uma venda, não uma compra.\nImportar assim mesmo?")
                .arg(nota.numero, nota.emitente.nome, contasdigitadas::DocumentoFormatado(nota.destinatario))))
        return false;
    // Zero means no supplier has the issuer's document. Going on then depends on the user agreeing
    // to register it, and the zero is passed on to the filling.
    const int fornecedor = contasdigitadas::FornecedorPorDocumento(tr, nota.emitente.documento);
    if (fornecedor == 0 &&
        !MensagemSimNao(QStringLiteral("O emitente %1 (%2 %3) não está cadastrado.\nCadastrar como fornecedor?")
                            .arg(nota.emitente.nome, nota.emitente.cpf ? QStringLiteral("CPF") : QStringLiteral("CNPJ"),
                                 contasdigitadas::DocumentoFormatado(nota.emitente.documento))))
        return false;
    tela->BtnNovoClick();
    // If the new entry did not reach edit state, there is nothing to fill.
    if (!m->QMovimentos->editing())
        return false;
    bool feito = false;
    // ui::protegido runs the filling. If it does not finish, feito stays false and the branch
    // below drops the entry.
    ui::protegido([&] {
        m->PreencherComNota(nota, fornecedor);
        feito = true;
    });
    if (!feito) {
        // Nothing half-filled waits for "Gravar": the entry is dropped as "Cancelar" would.
        m->QMovimentos->cancel();
        m->TsMovimento->rollbackRetaining();
        m->QMovimentos->reopen();
        tela->Habilitar();
        return false;
    }
    // The supplier name shown comes from the code now in QFornMov, which holds the result of the
    // filling.
    tela->EdFornecedor->setText(
        contasdigitadas::NomeDoFornecedor(tr, m->QFornMov->field(QStringLiteral("CODFORNECEDOR"))->asInteger()));
    tela->Habilitar();
    tela->CbPlanoContas->setFocus();
    return true;
}
