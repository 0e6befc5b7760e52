/*
 * Reads a boleto line or a PIX code typed, scanned or pasted into one field, and shows what was
 * read as an HTML table, or the reading's error in red. ler parses the current text, keeps the
 * result in boleto_ or pix_, and records the exact text in lido_. confirmar and copiar reuse that
 * reading while the text is unchanged and read again otherwise. Accept happens only on a valid
 * reading. The type of code follows ehPix_, which ler sets from the text's prefix.
 */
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
#include <QString>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Formats an amount with group separators and two decimals.
QString valor(double v) { return db::formatFloat(u"#,##0.00"_s, v); }
QString linhaDe(const QString& rotulo, const QString& texto) {
    // Only the value is HTML-escaped. The label is always a literal chosen in this file.
    return u"<tr><td style='color:#506070; padding-right:10px'>%1</td><td><b>%2</b></td></tr>"_s.arg(
        rotulo, texto.toHtmlEscaped());
}

} // namespace

TFCodigoConta::TFCodigoConta(const QString& atual, QWidget* parent) : QDialog(parent) {
    setObjectName(u"TFCodigoConta"_s);
    setWindowTitle(u"Boleto ou PIX da Parcela"_s);
    auto* rotulo = new QLabel(u"Digite ou leia com o leitor o código do boleto, ou cole o código PIX:"_s, this);
    EdCodigo = new QLineEdit(this);
    EdCodigo->setObjectName(u"EdCodigo"_s);
    EdCodigo->setMinimumWidth(520);
    EdCodigo->setMaxLength(512);
    rotulo->setBuddy(EdCodigo);
    LbResultado = new QLabel(this);
    LbResultado->setObjectName(u"LbResultado"_s);
    LbResultado->setTextFormat(Qt::RichText);
    LbResultado->setWordWrap(true);
    LbResultado->setMinimumHeight(120);
    LbResultado->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    BtnConfirmar = dialogos::botao(u"BtnConfirmar"_s, u"Confirmar"_s, u"F6"_s, this);
    BtnCopiar = dialogos::botao(u"BtnCopiar"_s, u"Copiar"_s, u"F5"_s, this);
    BtnCancelar = dialogos::botao(u"BtnCancelar"_s, u"Cancelar"_s, u"Esc"_s, this);
    // With no default button, Enter reaches only the key preview, which decides between reading
    // and confirming.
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
        // A stored code of up to 48 characters is taken as boleto digits and shown in the printed
        // layout. A longer one is taken as PIX text and shown unchanged. Either way it is read at
        // once.
        EdCodigo->setText(atual.size() <= 48 ? boleto::formatarLinha(atual) : atual);
        ler();
    }
    EdCodigo->selectAll();
}

bool TFCodigoConta::ler() {
    const QString texto = EdCodigo->text().trimmed();
    // lido_ keeps the untrimmed text, the same form compared in confirmar, copiar and the Enter
    // handler.
    lido_ = EdCodigo->text();
    // Text beginning with that prefix is read as PIX. Anything else is read as a boleto.
    ehPix_ = texto.startsWith(u"000201"_s);
    QString html;
    bool ok = false;
    // Empty text clears both readings and the result label, so neither one counts as valid
    // afterwards.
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
            html = linhaDe(u"PIX"_s, pix_.dinamico ? u"cobrança (código dinâmico)"_s : u"código estático"_s);
            html += pix_.dinamico ? linhaDe(u"Endereço"_s, pix_.url) : linhaDe(u"Chave"_s, pix_.chave);
            html += linhaDe(u"Favorecido"_s, pix_.nome) + linhaDe(u"Cidade"_s, pix_.cidade);
            // A zero amount in the code is shown as an amount still to be given.
            html += linhaDe(u"Valor"_s, pix_.valor > 0 ? valor(pix_.valor) : u"a informar"_s);
            if (!pix_.txid.isEmpty())
                html += linhaDe(u"Identificador"_s, pix_.txid);
        }
    } else {
        boleto_ = boleto::ler(texto);
        ok = boleto_.valido;
        if (ok) {
            const bool bancario = boleto_.tipo == boleto::Tipo::Bancario;
            html = linhaDe(u"Boleto"_s, bancario ? u"bancário"_s : u"conta de consumo ou tributo"_s);
            if (bancario)
                html += linhaDe(u"Banco"_s, boleto_.nomeBanco.isEmpty() ? boleto_.banco
                                                                        : boleto_.banco + u" - "_s + boleto_.nomeBanco);
            html += linhaDe(u"Valor"_s, boleto_.valor > 0 ? valor(boleto_.valor) : u"a preencher por quem paga"_s);
            // With no due date in the code, a bank boleto says the payer fills it in. Other
            // boletos say the code has none.
            html += linhaDe(u"Vencimento"_s, boleto_.vencimento.isValid() ? boleto_.vencimento.toString(u"dd/MM/yyyy"_s)
                                                                          : (bancario ? u"a preencher por quem paga"_s
                                                                                      : u"não consta do código"_s));
            html += linhaDe(u"Linha digitável"_s, boleto::formatarLinha(boleto_.linha));
        }
    }
    // On a failed reading, the error from the parser matching the code type is shown in red.
    if (!ok) {
        const QString erro = ehPix_ ? pix_.erro : boleto_.erro;
        LbResultado->setText(u"<span style='color:#b00020'><b>%1</b></span>"_s.arg(erro.toHtmlEscaped()));
        return false;
    }
    LbResultado->setText(u"<table>%1</table><p style='color:#506070'>Enter ou F6 confirma.</p>"_s.arg(html));
    return true;
}

QString TFCodigoConta::codigo() const {
    // A PIX code is returned as the trimmed text typed. A boleto returns the line the parser
    // produced. An invalid reading gives an empty string.
    if (ehPix_)
        return pix_.valido ? EdCodigo->text().trimmed() : QString();
    return boleto_.valido ? boleto_.linha : QString();
}

void TFCodigoConta::confirmar() {
    // The text is read again only when it changed since the last reading. If it is now invalid,
    // nothing happens beyond the error shown.
    if (EdCodigo->text() != lido_ && !ler())
        return;
    // This also covers an unchanged text whose earlier reading failed; focus goes back to the
    // field.
    if (!(ehPix_ ? pix_.valido : boleto_.valido)) {
        EdCodigo->setFocus();
        return;
    }
    accept();
}

void TFCodigoConta::copiar() {
    // Copies only a valid code, read again first if the text changed. With nothing valid, the
    // clipboard is left alone.
    if (EdCodigo->text() != lido_)
        ler();
    const QString c = codigo();
    if (!c.isEmpty())
        QApplication::clipboard()->setText(c);
}
