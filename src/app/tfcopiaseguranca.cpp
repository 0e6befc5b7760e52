/*
 * A dialog that backs up the database the program is using, and restores a backup file into a new
 * database. The page is built from the current connection and the saved backup configuration, and
 * the automatic-copy checkbox, the count and the folder write that configuration back whenever
 * they change. A copy or restore runs inside ui::esperarEmSegundoPlano. Its progress callbacks
 * queue screen updates, and their return value tells the work whether to go on, based on
 * cancelar_. comecar and terminar bracket each run, so ocupado_ turns away a second click. After a
 * successful restore, the new database is compared with the live one when that one can be
 * summarised. If validation found no errors and the user agrees, the settings switch to the new
 * database.
 */
#include "app/tfcopiaseguranca.h"

#include "data/copiaseguranca.h"
#include "data/tdm.h"
#include "platform/ui/aparencia.h"
#include "platform/ui/modal.h"
#include "platform/ui/segundoplano.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The connection the program works on, for a service attachment of its own.
copia::Acesso acessoAtual() {
    // The database name and password come from Dm()->Database. The user name is copied only when
    // the connection has one; otherwise whatever copia::Acesso holds by default stays.
    copia::Acesso a;
    db::Database* d = Dm()->Database;
    a.banco = d->databaseName;
    if (!d->param(QStringLiteral("user_name")).isEmpty())
        a.usuario = d->param(QStringLiteral("user_name"));
    a.senha = d->param(QStringLiteral("password"));
    return a;
}
} // namespace

TFCopiaSeguranca::TFCopiaSeguranca(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FCopiaSeguranca"));
    setWindowTitle(u"Cópia de Segurança"_s);
    montarPagina();
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(PnGeral);
    resize(760, 560);
}

// Raises the flag that progresso returns as false.
TFCopiaSeguranca::~TFCopiaSeguranca() { cancelar_ = true; }

void TFCopiaSeguranca::montarPagina() {
    PnGeral = new QWidget(this);
    PnGeral->setObjectName(QStringLiteral("PnCopiaSeguranca"));
    const copia::Acesso a = acessoAtual();
    const copia::Configuracao c = copia::lerConfiguracao();

    LbBanco = new QLabel(a.banco, PnGeral);
    LbBanco->setObjectName(QStringLiteral("LbBanco"));
    LbBanco->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Shows the effective folder: the saved one, or the default derived from the database name.
    // gravarConfiguracao stores it only when it differs from that default.
    EdPasta = new QLineEdit(copia::pastaEfetiva(c, a.banco), PnGeral);
    EdPasta->setObjectName(QStringLiteral("EdPasta"));
    EdPasta->setToolTip(u"No servidor, uma pasta da máquina do servidor, onde o Firebird possa gravar."_s);
    CkAutomatica =
        new QCheckBox(u"Esta estação faz a cópia automática (uma vez por dia, ao abrir o programa)"_s, PnGeral);
    CkAutomatica->setObjectName(QStringLiteral("CkAutomatica"));
    CkAutomatica->setChecked(c.automatica);
    EdManter = new QSpinBox(PnGeral);
    EdManter->setObjectName(QStringLiteral("EdManter"));
    EdManter->setRange(1, 365);
    EdManter->setValue(c.manter);
    EdManter->setSuffix(u" cópias"_s);
    LbUltima = new QLabel(PnGeral);
    LbUltima->setObjectName(QStringLiteral("LbUltima"));
    BtnCopiar = new QPushButton(u"Fazer Cópia Agora"_s, PnGeral);
    BtnCopiar->setObjectName(QStringLiteral("BtnCopiar"));

    EdArquivo = new QLineEdit(PnGeral);
    EdArquivo->setObjectName(QStringLiteral("EdArquivo"));
    EdArquivo->setPlaceholderText(u"arquivo .fbk (no servidor, o caminho na máquina do servidor)"_s);
    BtnEscolherArquivo = new QPushButton(u"..."_s, PnGeral);
    BtnEscolherArquivo->setObjectName(QStringLiteral("BtnEscolherArquivo"));
    BtnEscolherArquivo->setFixedWidth(32);
    EdNovoBanco = new QLineEdit(copia::nomeDoRestaurado(a.banco), PnGeral);
    EdNovoBanco->setObjectName(QStringLiteral("EdNovoBanco"));
    BtnRestaurar = new QPushButton(u"Restaurar"_s, PnGeral);
    BtnRestaurar->setObjectName(QStringLiteral("BtnRestaurar"));

    Gauge1 = new QProgressBar(PnGeral);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    LbProgresso = new QLabel(PnGeral);
    LbProgresso->setObjectName(QStringLiteral("LbProgresso"));
    BtnCancelar = new QPushButton(u"Cancelar"_s, PnGeral);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelarCopia"));
    BtnCancelar->setEnabled(false);
    MemoResultado = new QPlainTextEdit(PnGeral);
    MemoResultado->setObjectName(QStringLiteral("MemoResultado"));
    MemoResultado->setReadOnly(true);

    auto* copiaForm = new QFormLayout;
    copiaForm->addRow(u"Banco de Dados"_s, LbBanco);
    copiaForm->addRow(u"Pasta das cópias"_s, EdPasta);
    copiaForm->addRow(QString(), CkAutomatica);
    copiaForm->addRow(u"Manter as últimas"_s, EdManter);
    copiaForm->addRow(u"Última cópia automática"_s, LbUltima);
    auto* linhaCopia = new QHBoxLayout;
    linhaCopia->addStretch(1);
    linhaCopia->addWidget(BtnCopiar);
    copiaForm->addRow(linhaCopia);
    auto* arquivo = new QHBoxLayout;
    arquivo->addWidget(EdArquivo, 1);
    arquivo->addWidget(BtnEscolherArquivo);
    auto* restForm = new QFormLayout;
    restForm->addRow(u"Cópia a restaurar"_s, arquivo);
    restForm->addRow(u"Novo banco de dados"_s, EdNovoBanco);
    auto* linhaRest = new QHBoxLayout;
    linhaRest->addStretch(1);
    linhaRest->addWidget(BtnRestaurar);
    restForm->addRow(linhaRest);
    auto* andamento = new QHBoxLayout;
    andamento->addWidget(Gauge1, 1);
    andamento->addWidget(BtnCancelar);
    const auto titulo = [this](const char* t) {
        auto* l = new QLabel(QString::fromUtf8(t), PnGeral);
        ui::aplicar(l, ui::Aparencia::Secao);
        return l;
    };
    auto* lay = new QVBoxLayout(PnGeral);
    lay->addWidget(titulo("Cópia de Segurança"));
    lay->addLayout(copiaForm);
    lay->addWidget(titulo("Restaurar uma cópia num banco novo"));
    lay->addLayout(restForm);
    lay->addLayout(andamento);
    lay->addWidget(LbProgresso);
    lay->addWidget(MemoResultado, 1);
    // The signals are connected last, so the initial setChecked and setValue above do not write
    // the configuration back while the page is being built.
    mostrarUltima();
    ligarPagina();
}

void TFCopiaSeguranca::ligarPagina() {
    connect(BtnCopiar, &QPushButton::clicked, this, &TFCopiaSeguranca::BtnCopiarClick);
    connect(BtnRestaurar, &QPushButton::clicked, this, &TFCopiaSeguranca::BtnRestaurarClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &TFCopiaSeguranca::BtnCancelarClick);
    connect(BtnEscolherArquivo, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, u"Cópia a restaurar"_s, EdPasta->text(),
                                                       u"Cópias de segurança (*.fbk);;Todos os arquivos (*)"_s);
        if (!f.isEmpty())
            EdArquivo->setText(f);
    });
    connect(CkAutomatica, &QCheckBox::toggled, this, &TFCopiaSeguranca::gravarConfiguracao);
    connect(EdManter, &QSpinBox::valueChanged, this, &TFCopiaSeguranca::gravarConfiguracao);
    // The folder is saved only when editing finishes, not on every keystroke. Each of these three
    // signals rewrites the whole configuration.
    connect(EdPasta, &QLineEdit::editingFinished, this, &TFCopiaSeguranca::gravarConfiguracao);
}

void TFCopiaSeguranca::gravarConfiguracao() {
    // Starts from the saved configuration so that fields this page does not edit, such as the last
    // automatic copy, keep their stored values.
    copia::Configuracao c = copia::lerConfiguracao();
    c.automatica = CkAutomatica->isChecked();
    c.manter = EdManter->value();
    const QString pasta = EdPasta->text().trimmed();
    // The default follows the database; only a folder of the user's choice is written.
    c.pasta = pasta == copia::pastaPadrao(acessoAtual().banco) ? QString() : pasta;
    try {
        copia::gravarConfiguracao(c);
    } catch (const std::exception& e) {
        // A failed write is reported, and the dialog stays usable.
        Erro(QString::fromUtf8(e.what()));
    }
}

void TFCopiaSeguranca::mostrarUltima() {
    const QDateTime u = copia::lerConfiguracao().ultima;
    // An invalid date means no automatic copy is recorded, so the label reads "nenhuma".
    LbUltima->setText(u.isValid() ? u.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : u"nenhuma"_s);
}

void TFCopiaSeguranca::comecar(const QString& texto) {
    ocupado_ = true;
    // Clears a cancel left over from an earlier run. The Cancel button is not enabled here; only
    // BtnCopiarClick enables it.
    cancelar_ = false;
    for (QWidget* w :
         {static_cast<QWidget*>(BtnCopiar), static_cast<QWidget*>(BtnRestaurar), static_cast<QWidget*>(EdPasta),
          static_cast<QWidget*>(EdArquivo), static_cast<QWidget*>(EdNovoBanco)})
        w->setEnabled(false);
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    LbProgresso->setText(texto);
    MemoResultado->clear();
}

void TFCopiaSeguranca::terminar() {
    ocupado_ = false;
    for (QWidget* w :
         {static_cast<QWidget*>(BtnCopiar), static_cast<QWidget*>(BtnRestaurar), static_cast<QWidget*>(EdPasta),
          static_cast<QWidget*>(EdArquivo), static_cast<QWidget*>(EdNovoBanco)})
        w->setEnabled(true);
    // Cancel is disabled after every run, whether it finished, failed or was cancelled.
    BtnCancelar->setEnabled(false);
}

// Called on the work's thread: the screen is updated on its own.
bool TFCopiaSeguranca::progresso(int percentual, const QString& texto) {
    // A value of -2 posts no screen update, but the call still reports whether to continue. Any
    // other negative value sets the range to 0..0, which shows the bar as busy.
    if (percentual != -2)
        ui::naTela(this, [this, percentual, texto] {
            if (percentual < 0) {
                Gauge1->setRange(0, 0);
            } else {
                Gauge1->setRange(0, 100);
                Gauge1->setValue(percentual);
            }
            LbProgresso->setText(texto);
        });
    // Returns false once BtnCancelarClick or the destructor has set cancelar_.
    return !cancelar_;
}

void TFCopiaSeguranca::BtnCopiarClick() {
    if (ocupado_)
        return;
    // Saves the page first, so the stored configuration matches the folder this copy uses.
    gravarConfiguracao();
    const copia::Acesso a = acessoAtual();
    const QString pasta = EdPasta->text().trimmed();
    comecar(u"Fazendo a cópia de segurança..."_s);
    BtnCancelar->setEnabled(true);
    copia::Copia c;
    QString erro;
    try {
        // Runs the copy through ui::esperarEmSegundoPlano. A cancellation or any other exception
        // from the work ends up as its message in erro.
        ui::esperarEmSegundoPlano([&] {
            c = copia::fazerCopia(a, pasta,
                                  [this](const copia::Progresso& p) { return progresso(p.percentual, p.texto); });
        });
    } catch (const copia::Cancelada& e) {
        erro = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    }
    // Delivers whatever is still queued for this dialog, such as progress updates, before the
    // final state is written. This keeps a late update from overwriting the result.
    QCoreApplication::sendPostedEvents(this);
    terminar();
    if (!erro.isEmpty()) {
        Gauge1->setRange(0, 100);
        Gauge1->setValue(0);
        // Only the first line of the error goes in the label; the full text goes in the memo and
        // the warning.
        LbProgresso->setText(erro.section(QLatin1Char('\n'), 0, 0));
        MemoResultado->setPlainText(erro);
        Aviso(erro);
        return;
    }
    Gauge1->setValue(100);
    const QString texto =
        u"Cópia de segurança gravada em \"%1\" (%2 bytes). O banco em uso não foi alterado."_s.arg(c.arquivo).arg(
            QLocale(QLocale::Portuguese, QLocale::Brazil).toString(c.bytes));
    LbProgresso->setText(u"Cópia gravada."_s);
    MemoResultado->setPlainText(texto);
    Mensagem(texto);
}

void TFCopiaSeguranca::BtnRestaurarClick() {
    if (ocupado_)
        return;
    const QString arquivo = EdArquivo->text().trimmed();
    // Nothing starts without a file. The user is asked for one, and focus moves to the field.
    if (arquivo.isEmpty()) {
        Mensagem(u"Escolha a cópia de segurança a restaurar."_s);
        EdArquivo->setFocus();
        return;
    }
    const copia::Acesso a = acessoAtual();
    const QString novo = EdNovoBanco->text().trimmed();
    comecar(u"Restaurando a cópia num banco novo..."_s);
    // restaurado describes the new database and atual the live one. atual is used only when
    // temAtual is set.
    copia::Resumo restaurado, atual;
    bool temAtual = false;
    QString erro;
    try {
        ui::esperarEmSegundoPlano([&] {
            restaurado = copia::restaurar(
                a, arquivo, novo, [this](const copia::Progresso& p) { return progresso(p.percentual, p.texto); });
            // The live database is summarised in the same background run. If that fails, temAtual
            // stays false and the comparison below is skipped, but the restore still counts as
            // done.
            try {
                atual = copia::resumir(a);
                temAtual = true;
            } catch (const std::exception&) {
                // The live database may be the reason for the restore.
            }
        });
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    }
    QCoreApplication::sendPostedEvents(this);
    terminar();
    // Resets the range, because a negative progress value may have left the bar in busy mode.
    Gauge1->setRange(0, 100);
    if (!erro.isEmpty()) {
        Gauge1->setValue(0);
        LbProgresso->setText(erro.section(QLatin1Char('\n'), 0, 0));
        MemoResultado->setPlainText(erro);
        Aviso(erro);
        return;
    }
    Gauge1->setValue(100);
    QString texto = u"Banco restaurado: %1\n\n"_s.arg(novo) + copia::textoDoResumo(restaurado);
    if (temAtual) {
        // An empty list from copia::diferencas means both databases have the same rows and sums.
        // Otherwise each difference goes on its own line.
        const QStringList d = copia::diferencas(atual, restaurado);
        texto += d.isEmpty() ? u"\n\nO banco restaurado tem as mesmas linhas e somas do banco em uso."_s
                             : u"\n\nDiferenças em relação ao banco em uso (o que mudou depois da cópia):\n"_s +
                                   d.join(QLatin1Char('\n'));
    }
    MemoResultado->setPlainText(texto);
    LbProgresso->setText(u"Banco restaurado e conferido."_s);
    // When validation found errors, the report stays on screen but switching to the restored
    // database is not offered.
    if (!restaurado.errosValidacao.isEmpty()) {
        Aviso(u"A validação do Firebird encontrou erros no banco restaurado; as configurações não foram "
              "alteradas.\n"_s +
              restaurado.errosValidacao.join(QLatin1Char('\n')));
        return;
    }
    // The settings change only on the user's confirmation, and take effect the next time the
    // program opens.
    if (!MensagemSimNao(u"O banco restaurado foi conferido (veja o resultado na tela).\nUsar o banco "
                        "restaurado \"%1\" a partir da próxima abertura do programa?"_s.arg(novo)))
        return;
    try {
        copia::usarBancoRestaurado(novo);
    } catch (const std::exception& e) {
        Erro(QString::fromUtf8(e.what()));
        return;
    }
    Mensagem(u"As configurações agora apontam para \"%1\". Feche e abra o programa para usá-lo."_s.arg(novo));
}

void TFCopiaSeguranca::BtnCancelarClick() {
    // Only raises the flag. The work stops when its next progress call returns false, and the
    // button is disabled so the request is not repeated.
    cancelar_ = true;
    BtnCancelar->setEnabled(false);
    LbProgresso->setText(u"Cancelando..."_s);
}
