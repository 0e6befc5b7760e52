#include "payables/tfcodigoconta.h"

#include "dialogs/dialogos.h"
#include "platform/db/field.h"
#include "platform/ui/keypreview.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }
QString valor(double v) { return db::formatFloat(S("#,##0.00"), v); }
QString linhaDe(const QString& rotulo, const QString& texto) {
    return S("<tr><td style='color:#506070; padding-right:10px'>%1</td><td><b>%2</b></td></tr>")
        .arg(rotulo, texto.toHtmlEscaped());
}

} // namespace

TFCodigoConta::TFCodigoConta(const QString& atual, QWidget* parent) : QDialog(parent) {
    setObjectName(S("TFCodigoConta"));
    setWindowTitle(S("Boleto ou PIX da Parcela"));
    auto* rotulo = new QLabel(S("Digite ou leia com o leitor o código do boleto, ou cole o código PIX:"), this);
    EdCodigo = new QLineEdit(this);
    EdCodigo->setObjectName(S("EdCodigo"));
    EdCodigo->setMinimumWidth(520);
    EdCodigo->setMaxLength(512);
    rotulo->setBuddy(EdCodigo);
    LbResultado = new QLabel(this);
    LbResultado->setObjectName(S("LbResultado"));
    LbResultado->setTextFormat(Qt::RichText);
    LbResultado->setWordWrap(true);
    LbResultado->setMinimumHeight(120);
    LbResultado->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    BtnConfirmar = dialogos::botao(S("BtnConfirmar"), S("Confirmar"), S("F6"), this);
    BtnCopiar = dialogos::botao(S("BtnCopiar"), S("Copiar"), S("F5"), this);
    BtnCancelar = dialogos::botao(S("BtnCancelar"), S("Cancelar"), S("Esc"), this);
    for (QPushButton* b : {BtnConfirmar, BtnCopiar, BtnCancelar})
        b->setAutoDefault(false);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(rotulo);
    lay->addWidget(EdCodigo);
    lay->addWidget(LbResultado, 1);
    lay->addLayout(dialogos::linhaBotoes({BtnConfirmar, BtnCopiar, BtnCancelar}));

    connect(BtnConfirmar, &QPushButton::clicked, this, [this] { confirmar(); });
    connect(BtnCopiar, &QPushButton::clicked, this, [this] { copiar(); });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    new ui::KeyPreview(this, [this](QWidget*, QKeyEvent* k) {
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A scanner ends with Enter: the first shows the reading, the next one takes it.
            if (EdCodigo->text() == lido_ && (ehPix_ ? pix_.valido : boleto_.valido))
                confirmar();
            else
                ler();
            return true;
        case Qt::Key_F6:
            confirmar();
            return true;
        case Qt::Key_F5:
            copiar();
            return true;
        default:
            return false;
        }
    });
    if (!atual.isEmpty()) {
        EdCodigo->setText(atual.size() <= 48 ? boleto::formatarLinha(atual) : atual);
        ler();
    }
    EdCodigo->selectAll();
}

bool TFCodigoConta::ler() {
    const QString texto = EdCodigo->text().trimmed();
    lido_ = EdCodigo->text();
    ehPix_ = texto.startsWith(S("000201"));
    QString html;
    bool ok = false;
    if (texto.isEmpty()) {
        boleto_ = {};
        pix_ = {};
        LbResultado->clear();
        return false;
    }
    if (ehPix_) {
        pix_ = pix::lerCodigo(texto);
        ok = pix_.valido;
        if (ok) {
            html = linhaDe(S("PIX"), pix_.dinamico ? S("cobrança (código dinâmico)") : S("código estático"));
            html += pix_.dinamico ? linhaDe(S("Endereço"), pix_.url) : linhaDe(S("Chave"), pix_.chave);
            html += linhaDe(S("Favorecido"), pix_.nome) + linhaDe(S("Cidade"), pix_.cidade);
            html += linhaDe(S("Valor"), pix_.valor > 0 ? valor(pix_.valor) : S("a informar"));
            if (!pix_.txid.isEmpty())
                html += linhaDe(S("Identificador"), pix_.txid);
        }
    } else {
        boleto_ = boleto::ler(texto);
        ok = boleto_.valido;
        if (ok) {
            const bool bancario = boleto_.tipo == boleto::Tipo::Bancario;
            html = linhaDe(S("Boleto"), bancario ? S("bancário") : S("conta de consumo ou tributo"));
            if (bancario)
                html += linhaDe(S("Banco"), boleto_.nomeBanco.isEmpty() ? boleto_.banco
                                                                        : boleto_.banco + S(" - ") + boleto_.nomeBanco);
            html += linhaDe(S("Valor"), boleto_.valor > 0 ? valor(boleto_.valor) : S("a preencher por quem paga"));
            html += linhaDe(S("Vencimento"), boleto_.vencimento.isValid() ? boleto_.vencimento.toString(S("dd/MM/yyyy"))
                                                                          : (bancario ? S("a preencher por quem paga")
                                                                                      : S("não consta do código")));
            html += linhaDe(S("Linha digitável"), boleto::formatarLinha(boleto_.linha));
        }
    }
    if (!ok) {
        const QString erro = ehPix_ ? pix_.erro : boleto_.erro;
        LbResultado->setText(S("<span style='color:#b00020'><b>%1</b></span>").arg(erro.toHtmlEscaped()));
        return false;
    }
    LbResultado->setText(S("<table>%1</table><p style='color:#506070'>Enter ou F6 confirma.</p>").arg(html));
    return true;
}

QString TFCodigoConta::codigo() const {
    if (ehPix_)
        return pix_.valido ? EdCodigo->text().trimmed() : QString();
    return boleto_.valido ? boleto_.linha : QString();
}

void TFCodigoConta::confirmar() {
    if (EdCodigo->text() != lido_ && !ler())
        return;
    if (!(ehPix_ ? pix_.valido : boleto_.valido)) {
        EdCodigo->setFocus();
        return;
    }
    accept();
}

void TFCodigoConta::copiar() {
    if (EdCodigo->text() != lido_)
        ler();
    const QString c = codigo();
    if (!c.isEmpty())
        QApplication::clipboard()->setText(c);
}
