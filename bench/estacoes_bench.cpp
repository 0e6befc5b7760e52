// Eight workstations paying installments at once on one server database of 1,000,000 installments, against
// one workstation alone doing the same work. Each workstation is a process of its own (the bench runs itself
// again with --estacao) with its own data modules, and does what a clerk's actions run on the main screen and
// the payment dialogs: cash paid in part and then settled ("Parcial"), an own cheque ("Parcial", now and then
// short and settled with "Quitar"), and "Total" of several rows paid in cash and cheque (now and then short).
// The workstations' lists are overlapping ranges of the open installments, so they collide. Afterwards
// another connection checks that nothing was paid twice and that every cash movement, cash-book row, cheque
// link and discount belongs to a payment a workstation committed.
//
// Usage: estacoes_bench [--parcelas 1000000] [--estacoes 8] [--por-estacao 200] [--servidor 127.0.0.1]
//                       [--senha SYSDBA-password] [--banco host:/path.fdb] [--manter] [--semente 1]
// Without --banco it creates the database through the server and seeds it (a minute or two at full size);
// --manter keeps it, and --banco runs again on the installments a previous run left open. Exits 1 when an
// invariant fails.

#include "semente_listas.h"

#include "common/utilitarios.h"
#include "data/datamodules.h"
#include "data/interacao.h"
#include "data/schema.h"
#include "data/tdmauxiliar.h"
#include "data/tdmconf.h"
#include "data/tdmlk.h"
#include "data/tdmmovimento.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Money as the columns keep it (ten-thousandths) and as the screens compare it (cents).
qint64 dezMil(double v) { return std::llround(v * 10000.0); }
// Rounds to cents first, so 12.3 gives 1230. Screen comparisons and discount counts use this unit.
qint64 centavos(double v) { return std::llround(Arredondar(2, v) * 100.0); }

qint64 agoraMs() {
    // The monotonic clock is the same for every process of the machine: the workstations' start and end
    // compare.
    QElapsedTimer t;
    t.start();
    // msecsSinceReference of a timer just started is the current time of that clock, in ms.
    return t.msecsSinceReference();
}

// Returns the word after the option, or padrao when the option is missing or last.
QString argumento(const QStringList& args, const char* nome, const QString& padrao = {}) {
    const int i = args.indexOf(QString::fromLatin1(nome));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : padrao;
}

// Takes the password from CP_TEST_SERVER_PASSWORD. Otherwise it uses the ISC_PASSWORD= line of the
// server's password file (13 is that prefix's length), with quotes and spaces removed. The result
// is empty if neither source has it.
QString senhaDoServidor() {
    const auto env = QProcessEnvironment::systemEnvironment();
    QString senha = env.value(QStringLiteral("CP_TEST_SERVER_PASSWORD"));
    if (!senha.isEmpty())
        return senha;
    QFile f(QStringLiteral("/etc/firebird/3.0/SYSDBA.password"));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& linha : f.readAll().split('\n'))
            if (linha.startsWith("ISC_PASSWORD="))
                senha = QString::fromUtf8(linha.mid(13)).remove(QLatin1Char('"')).trimmed();
    return senha;
}

// ============================================================================================================
// One workstation
// ============================================================================================================

// Stands in for the person at the screen: every message, box and question the program shows is kept, in
// order.
class Balcao {
public:
    // Replaces the program's global interaction hooks, which capture this, so the Balcao must
    // outlive every call. In Estacao it is declared before modulos_, so it is built before the
    // data modules and destroyed after them.
    Balcao() {
        Interacao& i = interacao();
        // Messages, information boxes and error boxes all land in avisos in the order shown. acao
        // reads the ones added during an action as what the clerk was told.
        i.mensagem = [this](const QString& t) { avisos << t; };
        i.caixaInformacao = [this](const QString& t) { avisos << t; };
        i.caixaErro = [this](const QString& t) { avisos << t; };
        i.mensagemSimNao = [this](const QString& t) {
            // The flows here ask nothing of the data modules; an unforeseen question is answered no and
            // reported.
            inesperadas << t;
            return false;
        };
        // Records the dialog's name and returns 0 as its result.
        i.abrirDialogo = [this](const QString& nome, QObject*) {
            inesperadas << u"dialog "_s + nome;
            return 0;
        };
    }
    QStringList avisos;      // messages and boxes, the error box of the event loop included
    QStringList perguntas;   // the screens' own questions, answered by the clerk
    QStringList inesperadas; // questions and dialogs of the data modules nobody expected
};

// What one committed action wrote, as the workstation knows it; the check compares the database with it.
struct Registro {
    std::vector<std::pair<int, double>> pagamentos; // installment, amount
    // Installments this action settled.
    QList<int> quitadas;
    // A cash-book row: payment form, amount and description, as chaveLivro keys them.
    struct Livro {
        QString forma;
        double valor;
        QString descricao;
    };
    std::vector<Livro> livro;
    // An own cheque: its account, number and amount, and how many payment links it should have (1
    // for "Parcial", one per installment for "Total").
    struct Cheque {
        QString conta;
        QString numero;
        double valor;
        int vinculos;
    };
    std::vector<Cheque> cheques;
    // Discounts, rounded to ten-thousandths.
    std::vector<double> descontos;
};

// A workstation's command-line options: its number, database and password, the CODPARCELA range
// its list shows, how many settlements it aims for, and the seed.
struct OpcoesEstacao {
    int numero = 0;
    QString banco;
    QString senha;
    int de = 0, ate = 0;
    int meta = 200;
    int semente = 1;
};

class Estacao {
public:
    // The seed mixes --semente with the workstation number. Each workstation in a run therefore
    // draws its own sequence, and the same --semente repeats those sequences; the outcomes still
    // depend on timing.
    explicit Estacao(const OpcoesEstacao& o) : o_(o), rng_(std::uint32_t(o.semente * 7919 + o.numero * 104729)) {
        DataModules::Opcoes op;
        op.caminho = o.banco;
        op.parametros = QStringList{u"user_name=SYSDBA"_s, u"password="_s + o.senha};
        modulos_.criar(op);
        mv_ = modulos_.dmMovimento;
        cp_ = mv_->QContasPagar;
        // The cheque account is "EST<number>", one per workstation, so an account and number
        // identify a cheque across every workstation in the check.
        conta_ = QStringLiteral("EST%1").arg(o.numero);
    }

    // The main screen's list on the workstation's range, ordered by due date as the screen orders it.
    void abrirLista() {
        // DE and ATE are parameters, so the range survives each reopening.
        mv_->FiltrarContasPagar(u"AND PC.CODPARCELA>=:DE AND PC.CODPARCELA<=:ATE"_s, u"ORDER BY PC.VENCIMENTO"_s);
        cp_->paramByName(u"DE"_s).setValue(o_.de);
        cp_->paramByName(u"ATE"_s).setValue(o_.ate);
        QElapsedTimer t;
        t.start();
        cp_->open();
        // The footer total the screen shows is counted in the list timing.
        atualizarTotal();
        msLista_ += t.nsecsElapsed() / 1e6;
        ++listas_;
    }

    // Stops when meta settlements are committed, when the list is empty, or after meta * 20
    // attempts or rounds (4,000 for the default 200), so collisions cannot keep it going forever.
    void trabalhar() {
        const int limite = o_.meta * 20;
        for (int voltas = 0; quitadas_ < o_.meta && tentativas_ < limite && voltas < limite; ++voltas) {
            if (cp_->isEmpty()) {
                semParcelas_ = true;
                break;
            }
            // 40 % cash "Parcial", 25 % cheque "Parcial", 35 % "Total".
            const double r = std::uniform_real_distribution<double>(0, 1)(rng_);
            if (r < 0.40)
                emDinheiro();
            else if (r < 0.65)
                comCheque();
            else
                total();
        }
    }

    // Writes one record per line, each starting with its kind. lerSaida reads them back by the
    // same prefixes and field positions, so the two must change together.
    void relatar(std::FILE* out, qint64 inicio, qint64 fim) {
        std::fprintf(out, "INICIO %lld\nFIM %lld\n", static_cast<long long>(inicio), static_cast<long long>(fim));
        for (const auto& [cod, valor] : feito_.pagamentos)
            std::fprintf(out, "PG %d %.4f\n", cod, valor);
        // The action name comes last because it contains spaces; lerSaida takes the rest of the
        // line from field 2.
        for (const auto& [cod, nome] : feito_.quitadas)
            std::fprintf(out, "QT %d %s\n", cod, nome.toUtf8().constData());
        // The description comes last for the same reason and is read from field 3 on.
        for (const auto& l : feito_.livro)
            std::fprintf(out, "LV %s %.4f %s\n", qPrintable(l.forma), l.valor, l.descricao.toUtf8().constData());
        for (const auto& c : feito_.cheques)
            std::fprintf(out, "CH %s %s %.4f %d\n", qPrintable(c.conta), qPrintable(c.numero), c.valor, c.vinculos);
        for (double d : feito_.descontos)
            std::fprintf(out, "DS %.4f\n", d);
        // Fields apart by tabs: the messages have spaces.
        for (const auto& r : recusas_)
            std::fprintf(out, "RC\t%s\t%s\t%s\t%s\t%s\t%s\n", qPrintable(r.tipo), qPrintable(r.via),
                         r.acao.toUtf8().constData(), qPrintable(r.codigos.join(QLatin1Char(','))),
                         r.mensagem.simplified().toUtf8().constData(), r.detalhe.toUtf8().constData());
        // Newlines become spaces so each violation stays on one record line.
        for (const QString& v : violacoes_)
            std::fprintf(out, "VI %s\n", QString(v).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8().constData());
        for (const QString& a : anomalias_)
            std::fprintf(out, "AN %s\n", a.toUtf8().constData());
        for (const QString& q : balcao_.inesperadas)
            std::fprintf(out, "VI unexpected question or dialog: %s\n", q.toUtf8().constData());
        // Totals in the order lerSaida reads fields 1 to 9: settled, payments, actions, attempts,
        // retries, moves, lost, ran out (0 or 1), and the mean ms per list read (0 when there were
        // none).
        std::fprintf(out, "EST %d %d %d %d %d %d %d %d %.3f\n", quitadas_, int(feito_.pagamentos.size()), operacoes_,
                     tentativas_, repeticoes_, trocas_, perdidas_, semParcelas_ ? 1 : 0,
                     listas_ ? msLista_ / listas_ : 0.0);
        std::fflush(out);
    }

private:
    // --- the main screen

    double atualizarTotal() {
        // Sum of RESTANTE over every fetched row, as the footer shows it; the callers here only
        // time it.
        double total = 0;
        const int i = cp_->field(u"RESTANTE"_s)->index();
        for (int r = 0; r < cp_->recordCount(); ++r)
            total += cp_->rowValue(r, i).toDouble();
        return total;
    }

    // Rereads with the same statement and parameters, so rows settled by this or another
    // workstation drop out.
    void reabrirContasPagar() {
        QElapsedTimer t;
        t.start();
        cp_->close();
        cp_->open();
        atualizarTotal();
        msLista_ += t.nsecsElapsed() / 1e6;
        ++listas_;
    }

    // Takes the plan code from the configuration when its dataset is open and has a row, and an
    // empty code otherwise; the plans lookup is filtered to that code.
    void restringirPlanoPagamento() {
        db::Dataset* conf = modulos_.dmconf->QConfPlano;
        const QString plano =
            conf->active() && !conf->isEmpty() ? conf->field(u"PLANOPGTOPARCELA"_s)->asString() : QString();
        modulos_.dmLk->FiltrarPlanos(TDmLk::FiltroCodigoPlano(plano));
    }

    // Runs after every dialog, committed or not, so the next action starts with nothing pending;
    // acao reports anything that remains.
    void desfazerPendente() {
        if (mv_->QPagamento->editing())
            mv_->QPagamento->cancel();
        if (mv_->TsMovimento->dirty())
            mv_->TsMovimento->rollbackRetaining();
    }

    // Linear search over the fetched rows. It returns -1 when the installment is no longer listed,
    // which comRepeticao and emDinheiro treat as taken elsewhere.
    int linhaDe(int cod) const {
        const int i = cp_->field(u"CODPARCELA"_s)->index();
        for (int r = 0; r < cp_->recordCount(); ++r)
            if (cp_->rowValue(r, i).toInt() == cod)
                return r;
        return -1;
    }

    double restante(int row) const { return cp_->rowValue(row, cp_->field(u"RESTANTE"_s)->index()).toDouble(); }

    // The clerk pays what is due first: k installments among the first rows of the list.
    QList<int> escolher(int k) {
        // Only the first ten rows with at least 0.02 left are candidates. With fewer than k
        // candidates all of them are returned, and none when no row qualifies.
        std::vector<int> candidatas;
        const int cod = cp_->field(u"CODPARCELA"_s)->index();
        for (int r = 0; r < cp_->recordCount() && candidatas.size() < 10; ++r)
            if (restante(r) >= 0.02)
                candidatas.push_back(cp_->rowValue(r, cod).toInt());
        std::shuffle(candidatas.begin(), candidatas.end(), rng_);
        candidatas.resize(std::min<size_t>(candidatas.size(), size_t(k)));
        return QList<int>(candidatas.begin(), candidatas.end());
    }

    // --- the event loop

    // A handler run as the event loop runs it: a quiet stop just ends it, any other error shows the error
    // box.
    bool evento(const std::function<void()>& f) {
        // Returns false both on a quiet stop and on an error, but only an error sets erro_ and
        // viaCaixaDeErro_. Only the first server statement of an action is kept in detalhe_. Calls
        // can nest: an inner evento that catches returns normally to the outer one.
        try {
            f();
            return true;
        } catch (const db::AbortError&) {
            return false;
        } catch (const db::DbError& e) {
            // Lock conflicts and changed records get kinds of their own, which tipoDaRecusa reads
            // later; any other database error is "erro-do-banco".
            erro_ = dynamic_cast<const db::LockConflictError*>(&e)    ? u"bloqueio"_s
                    : dynamic_cast<const db::RecordChangedError*>(&e) ? u"registro-alterado"_s
                                                                      : u"erro-do-banco"_s;
            balcao_.avisos << QString::fromUtf8(e.what());
            if (detalhe_.isEmpty())
                detalhe_ = (e.statement() + QLatin1Char(' ') + e.serverText()).simplified();
        } catch (const std::exception& e) {
            erro_ = u"erro"_s;
            balcao_.avisos << QString::fromUtf8(e.what());
        }
        viaCaixaDeErro_ = true;
        return false;
    }

    // Records the screen's own question and gives the scripted answer.
    bool pergunta(const char* texto, bool resposta) {
        balcao_.perguntas << QString::fromUtf8(texto);
        return resposta;
    }

    // One action of the clerk on the main screen. Committed, what it wrote is kept for the check; refused, it
    // must have been told, and nothing of it may be pending.
    bool acao(const char* nome, const QList<int>& codigos, const std::function<bool(Registro&)>& f) {
        // marca is where this action's messages start in avisos.
        ++tentativas_;
        if (mv_->TsMovimento->dirty())
            violacoes_ << u"work pending in TsMovimento before an action"_s;
        const int marca = int(balcao_.avisos.size());
        erro_.clear();
        detalhe_.clear();
        viaCaixaDeErro_ = false;
        Registro r;
        bool gravado = false;
        evento([&] { gravado = f(r); });
        // Other workstations' announcements, as the event loop would take them between two actions.
        QCoreApplication::processEvents();
        // Whatever the outcome, the dialogs must have committed or undone everything they began.
        if (mv_->TsMovimento->dirty() || mv_->QPagamento->editing() || mv_->QCheques->editing())
            violacoes_ << u"action ended with work pending in TsMovimento"_s;
        // Only a committed action's Registro reaches feito_, so rows recorded during a failed
        // attempt are dropped with it.
        if (gravado) {
            ++operacoes_;
            for (const auto& p : r.pagamentos)
                feito_.pagamentos.push_back(p);
            for (int q : r.quitadas)
                feito_.quitadas.push_back({q, QString::fromUtf8(nome)});
            quitadas_ += int(r.quitadas.size());
            feito_.livro.insert(feito_.livro.end(), r.livro.begin(), r.livro.end());
            feito_.cheques.insert(feito_.cheques.end(), r.cheques.begin(), r.cheques.end());
            feito_.descontos.insert(feito_.descontos.end(), r.descontos.begin(), r.descontos.end());
            return true;
        }
        const QStringList ditos = balcao_.avisos.mid(marca);
        Recusa rc;
        rc.acao = QString::fromUtf8(nome);
        for (int c : codigos)
            rc.codigos << QString::number(c);
        rc.detalhe = detalhe_;
        rc.mensagem = ditos.value(0);
        // "nenhum" when nothing was shown, "caixa-de-erro" when an evento caught an error, and
        // otherwise "operacao", meaning the operation showed its own message.
        rc.via = ditos.isEmpty() ? u"nenhum"_s : viaCaixaDeErro_ ? u"caixa-de-erro"_s : u"operacao"_s;
        rc.tipo = tipoDaRecusa(ditos);
        recusas_.push_back(rc);
        if (ditos.isEmpty())
            violacoes_ << u"refused without telling the clerk"_s;
        return false;
    }

    // A lock-conflict exception decides first. Otherwise the kind comes from the first message, in
    // the order shown, that carries a known phrase; failing that, from the error kind, or "outra".
    QString tipoDaRecusa(const QStringList& ditos) const {
        if (erro_ == QLatin1String("bloqueio"))
            return erro_;
        for (const QString& m : ditos) {
            if (m.contains(u"sendo paga em outra estação"_s))
                return u"bloqueio"_s;
            if (m.contains(u"já foi quitada"_s))
                return u"quitada"_s;
            if (m.contains(u"foi alterada em outra estação"_s))
                return u"alterada"_s;
            if (m.contains(u"não está mais em aberto"_s))
                return u"fechada"_s;
            if (m.contains(u"não encontrada"_s))
                return u"inexistente"_s;
        }
        return erro_.isEmpty() ? u"outra"_s : erro_;
    }

    // Refused, the workstation reads its list again (the screen did) and tries the same installments once
    // more when they are still listed; otherwise it goes on to others.
    bool comRepeticao(const QList<int>& codigos, const std::function<bool()>& f) {
        // At most two tries, and each first checks that every installment is still listed; a
        // missing one on the second pass counts as a move. Example: the first try is refused, the
        // dialog rereads the list and the installment is still there, so one retry is counted. If
        // that is refused too, the loop ends and counts a move.
        for (int vez = 0; vez < 2; ++vez) {
            for (int c : codigos)
                if (linhaDe(c) < 0) {
                    if (vez > 0)
                        ++trocas_;
                    return false;
                }
            if (vez > 0)
                ++repeticoes_;
            if (f())
                return true;
        }
        ++trocas_;
        return false;
    }

    // --- the cheque dialog

    // TFCheque on a new own cheque, as the payment dialogs open it: the clerk types it and presses Gravar.
    bool emitirCheque(double valor, Registro::Cheque& cheque) {
        // Follows the dialog's steps: open, append a row of kind "P", then look up holidays on
        // leaving the due date. The lookup runs in its own evento, so its failure does not stop
        // the cheque.
        db::Dataset* q = mv_->QCheques;
        q->open();
        q->append();
        q->field(u"TIPO"_s)->setValue(u"P"_s);
        const QDate vencimento = QDate::currentDate().addDays(30);
        // Leaving the due date looks it up among the holidays.
        evento([&] { modulos_.dmAuxiliar->VerificaFeriado(vencimento); });
        // Cheque numbers count from 1 per workstation, and the amount is kept at ten-thousandths
        // as the column keeps it.
        cheque = {conta_, QString::number(++numeroCheque_), Arredondar(4, valor), 0};
        bool aceito = false;
        evento([&] {
            q->field(u"BANCO"_s)->setValue(u"001"_s);
            q->field(u"AGENCIA"_s)->setValue(u"1234"_s);
            q->field(u"CONTA"_s)->setValue(cheque.conta);
            q->field(u"NRCHEQUE"_s)->setValue(cheque.numero);
            q->field(u"CPFCNPJ"_s)->setValue(u"12345678000195"_s);
            q->field(u"VALOR"_s)->setValue(cheque.valor);
            q->field(u"VENCIMENTO"_s)->setValue(vencimento);
            // If Gravar stops quietly while the row is still being edited, the dialog stays open
            // and the cheque is not taken. A quiet stop after the row has left editing counts as
            // saved.
            try {
                mv_->Gravar(q);
            } catch (const db::AbortError&) {
                if (q->editing())
                    return;
            }
            aceito = true;
        });
        // Closed without OK, the cheque being entered is cancelled.
        if (!aceito && q->editing())
            q->cancel();
        return aceito;
    }

    // --- "Parcial": the payment of one installment

    enum class Meio { Dinheiro, Cheque };

    // The main screen's "Parcial" on the installment, then TFPagamento: one payment of the amount the clerk
    // types from what the dialog shows as missing (none when 0), then "Confirmar", or "Quitar" when
    // `quitarComFalta`. True when the dialog closed with it committed.
    using Quanto = std::function<double(double falta)>;

    // The installment must be listed (comRepeticao checks this first). setRecNo makes its row
    // current for the payment datasets opened next.
    bool parcial(int cod, Meio meio, const Quanto& quanto, bool quitarComFalta, Registro& r) {
        cp_->setRecNo(linhaDe(cod));
        restringirPlanoPagamento();
        bool gravado = false;
        try {
            mv_->QPagamento->close();
            mv_->QPagamento->open();
            mv_->AbrirChequesParcelas(cp_->field(u"CODPARCELA"_s)->asString());
            gravado = dialogoPagamento(cod, meio, quanto, quitarComFalta, r);
        } catch (...) {
            // On any exception the pending work is undone and the list reread before rethrowing,
            // so acao's evento records the error on a clean screen.
            desfazerPendente();
            reabrirContasPagar();
            throw;
        }
        // The same cleanup runs after a normal return, committed or not.
        desfazerPendente();
        reabrirContasPagar();
        return gravado;
    }

    bool dialogoPagamento(int cod, Meio meio, const Quanto& quanto, bool quitarComFalta, Registro& r) {
        const QString fornecedor = cp_->field(u"FORNECEDOR"_s)->asString();
        // Shown: the installment's value, what was paid on it and the cheques.
        const double falta = Arredondar(2, mv_->ValorDevidoParcela() - mv_->TotalPagoParcela());
        // Called only as the dialog calls it to show the cheques; its value is not used.
        mv_->TotalChequesParcela();
        // quanto turns what is missing into the amount the clerk types. An amount of 0 or less
        // writes no payment and goes straight to the confirmation.
        const double valor = Arredondar(2, quanto(falta));
        bool ok = true;
        if (valor > 0) {
            if (meio == Meio::Dinheiro) {
                ok = evento([&] { mv_->PagarEmDinheiro(Arredondar(4, valor)); });
                // The rows go into r even if the payment fails, because r only counts when the
                // action commits.
                r.pagamentos.push_back({cod, Arredondar(4, valor)});
                r.livro.push_back({u"DINHEIRO"_s, Arredondar(4, valor), fornecedor});
            } else {
                Registro::Cheque cheque;
                bool emitido = false;
                ok = evento([&] {
                    if (!emitirCheque(valor, cheque))
                        return;
                    mv_->PagarComChequeProprio();
                    emitido = true;
                });
                // A cheque payment counts only when the dialog accepted the cheque and the payment
                // with it went through.
                ok = ok && emitido;
                // A "Parcial" cheque is linked to this one payment.
                cheque.vinculos = 1;
                r.pagamentos.push_back({cod, cheque.valor});
                r.livro.push_back({u"CHEQUE"_s, cheque.valor, fornecedor});
                r.cheques.push_back(cheque);
            }
        }
        // Any failed payment or cheque ends the dialog: the movement transaction is rolled back
        // but kept open, and the action is reported as not committed.
        if (!ok) {
            // "Cancelar".
            evento([&] { mv_->TsMovimento->rollbackRetaining(); });
            return false;
        }
        bool gravado = false;
        evento([&] {
            const double devido = mv_->ValorDevidoParcela();
            const double pago = mv_->TotalPagoParcela();
            // On a plain "Confirmar" the question is asked, and answered yes, only when the amount
            // paid covers what is due; otherwise the installment stays open with its payment.
            if (!quitarComFalta) {
                const bool quitar =
                    devido <= pago && pergunta("O Valor pago é suficiente para quitar parcela. Quitar parcela?", true);
                gravado = mv_->ConfirmarPagamento(quitar);
                if (quitar)
                    r.quitadas << cod;
            } else if (devido <= pago) {
                // "Quitar" with enough paid settles without a discount.
                gravado = mv_->ConfirmarPagamento(true);
                r.quitadas << cod;
            } else if (pergunta("O Valor pago é menor que o valor da parcela. Quitar parcela?", true)) {
                // The shortfall becomes a discount rounded to ten-thousandths: 150.00 due and
                // 149.00 paid give 1.0000.
                r.descontos.push_back(Arredondar(0, (devido - pago) * 10000) / 10000);
                gravado = mv_->QuitarComDesconto();
                r.quitadas << cod;
            }
        });
        return gravado;
    }

    // Cash: 40 % of what is missing, confirmed; then at once the rest, settling it.
    void emDinheiro() {
        // One installment, first paid in part and then settled, in two separate actions.
        const QList<int> escolhida = escolher(1);
        if (escolhida.isEmpty())
            return;
        const int cod = escolhida.first();
        const bool parte = comRepeticao({cod}, [&] {
            return acao("Parcial: cash in part", {cod}, [&](Registro& r) {
                // Pays 40 % of what is missing and at least 0.01, so 90.00 missing gives 36.00.
                return parcial(
                    cod, Meio::Dinheiro, [](double falta) { return std::max(0.01, falta * 0.4); }, false, r);
            });
        });
        if (!parte)
            return;
        // Between the two actions another workstation may have settled the installment; if so, the
        // reread after the first dialog no longer lists it.
        if (linhaDe(cod) < 0) {
            ++perdidas_; // another workstation settled it meanwhile
            return;
        }
        // Pays everything still missing. If nothing is missing, the amount is 0 and only the
        // confirmation runs.
        comRepeticao({cod}, [&] {
            return acao("Parcial: cash settling", {cod}, [&](Registro& r) {
                return parcial(
                    cod, Meio::Dinheiro, [](double falta) { return std::max(falta, 0.0); }, false, r);
            });
        });
    }

    // An own cheque of what is missing; one in five is a real short and settled with "Quitar".
    void comCheque() {
        const QList<int> escolhida = escolher(1);
        if (escolhida.isEmpty())
            return;
        const int cod = escolhida.first();
        // One chance in five.
        const bool curto = std::uniform_int_distribution<int>(0, 4)(rng_) == 0;
        comRepeticao({cod}, [&] {
            return acao(curto ? "Parcial: own cheque short, Quitar" : "Parcial: own cheque", {cod}, [&](Registro& r) {
                // A short cheque pays 1.00 less when more than 2.00 is missing, and "Quitar" turns
                // that 1.00 into a discount; with 2.00 or less missing it pays in full. For
                // example, 87.50 missing gives a cheque of 86.50.
                return parcial(
                    cod, Meio::Cheque,
                    [curto](double falta) { return curto && falta > 2 ? falta - 1.0 : std::max(falta, 0.0); }, curto,
                    r);
            });
        });
    }

    // --- "Total": several installments settled at once

    // The main screen's "Total" on the selected rows, then TFPagamentoVarias: an own cheque for part of it
    // when `comCheque`, the rest in cash, short by a little when `curto`, and "Confirmar".
    bool pagarVarias(const QList<int>& codigos, bool comCheque, bool curto, Registro& r) {
        // Row numbers of the chosen installments, sorted ascending before QuitarParcelas receives
        // them.
        QList<int> linhas;
        for (int c : codigos)
            linhas << linhaDe(c);
        std::sort(linhas.begin(), linhas.end());
        restringirPlanoPagamento();
        double totalPagar = 0;
        QStringList aspas, fornecedores;
        std::vector<std::pair<int, double>> pagamentos;
        const int icod = cp_->field(u"CODPARCELA"_s)->index();
        const int iforn = cp_->field(u"FORNECEDOR"_s)->index();
        for (int row : linhas) {
            // The total to pay is the sum of what each row still lacks, and each installment's
            // expected payment is its own remainder at ten-thousandths.
            totalPagar += restante(row);
            const int cod = cp_->rowValue(row, icod).toInt();
            // Codes are quoted and comma-joined for AbrirChequesParcelas, giving for example
            // '12','15'.
            aspas << QStringLiteral("'%1'").arg(cod);
            const QString f = cp_->rowValue(row, iforn).toString();
            if (!fornecedores.contains(f))
                fornecedores << f;
            pagamentos.push_back({cod, Arredondar(4, restante(row))});
        }
        bool confirmado = false;
        try {
            mv_->QuitarParcelas(linhas);
            mv_->AbrirChequesParcelas(aspas.join(QLatin1Char(',')));
            confirmado = dialogoVarias(totalPagar, comCheque, curto, int(linhas.size()), r);
        } catch (...) {
            desfazerPendente();
            reabrirContasPagar();
            throw;
        }
        desfazerPendente();
        reabrirContasPagar();
        if (confirmado) {
            // Payments and settlements are recorded only when the dialog confirmed; dialogoVarias
            // already added the book rows.
            r.pagamentos = pagamentos;
            for (const auto& p : pagamentos)
                r.quitadas << p.first;
            // One supplier is named; several are not.
            const QString descricao = fornecedores.size() == 1 ? fornecedores.first() : u"DIVERSOS FORNECEDORES"_s;
            for (auto& l : r.livro)
                l.descricao = descricao;
        }
        return confirmado;
    }

    bool dialogoVarias(double totalPagar, bool comCheque, bool curto, int parcelas, Registro& r) {
        // Called as the dialog shows it on opening; the value is read again at confirmation.
        mv_->TotalChequesDoTotal();
        double cheque = 0;
        if (comCheque) {
            Registro::Cheque ch;
            bool emitido = false;
            // The cheque covers 60 % of the total, in cents, so 300.00 to pay gives 180.00.
            const double valor = Arredondar(2, totalPagar * 0.6);
            evento([&] {
                if (!emitirCheque(valor, ch))
                    return;
                mv_->EmitirChequeDoTotal();
                emitido = true;
            });
            if (!emitido) {
                // "Cancelar": the dialog closes and takes the settlement back.
                evento([&] { mv_->CancelarTotal(); });
                return false;
            }
            // A "Total" cheque is linked to one payment per installment.
            ch.vinculos = parcelas;
            r.cheques.push_back(ch);
            cheque = ch.valor;
        }
        // What is handed over in cash: the rest, or a little less.
        double dinheiro = Arredondar(2, totalPagar - cheque);
        // 300.00 with a 180.00 cheque leaves 120.00 in cash; a short payment hands over 119.00,
        // never below 0.
        if (curto)
            dinheiro = std::max(0.0, dinheiro - 1.0);
        bool confirmado = false;
        evento([&] {
            // Paid is the cash typed plus the cheques the dialog itself adds up.
            const double pago = Arredondar(2, dinheiro) + mv_->TotalChequesDoTotal();
            const double devido = Arredondar(2, totalPagar);
            double desconto = 0;
            if (devido > pago) {
                // Recorded as an anomaly because the two amounts differ only below a cent, yet the
                // clerk is still asked about a shortfall.
                if (centavos(devido) == centavos(pago))
                    anomalias_ << QStringLiteral("shortfall question with nothing missing: to pay %1, paid "
                                                 "%2 (%3 cash + %4 cheques)")
                                      .arg(devido, 0, 'f', 17)
                                      .arg(pago, 0, 'f', 17)
                                      .arg(dinheiro, 0, 'f', 2)
                                      .arg(mv_->TotalChequesDoTotal(), 0, 'f', 2);
                if (!pergunta("O Valor pago é menor que o valor a pagar. Quitar assim mesmo?", true))
                    return;
                // The unrounded difference: 1.00 when 119.00 in cash and a 180.00 cheque pay
                // 300.00.
                desconto = devido - pago;
            }
            try {
                // A failure here cancels the settlement first, then rethrows so the outer evento
                // records the error.
                mv_->ConfirmarTotal(totalPagar, dinheiro, false, desconto);
            } catch (...) {
                // Closed without confirming: done() takes the settlement back.
                evento([&] { mv_->CancelarTotal(); });
                throw;
            }
            confirmado = true;
            // The cash row is capped at the total to pay.
            if (dinheiro > 0)
                r.livro.push_back({u"DINHEIRO"_s, Arredondar(4, std::min(dinheiro, totalPagar)), {}});
            if (cheque > 0)
                r.livro.push_back({u"CHEQUE"_s, Arredondar(4, Arredondar(2, cheque)), {}});
            if (desconto > 0)
                r.descontos.push_back(Arredondar(0, desconto * 10000) / 10000);
            // The receipt dialog that follows only prints.
        });
        return confirmado;
    }

    void total() {
        // Two to five installments at once.
        const int k = std::uniform_int_distribution<int>(2, 5)(rng_);
        const QList<int> codigos = escolher(k);
        if (codigos.isEmpty())
            return;
        const int sorteio = std::uniform_int_distribution<int>(0, 9)(rng_);
        // sorteio 0 to 3 (40 %) adds a cheque, and 9 (10 %) pays short. Since 9 is not below 4, a
        // short "Total" is always cash only.
        const bool comCheque = sorteio < 4;
        const bool curto = sorteio == 9;
        comRepeticao(codigos, [&] {
            return acao(comCheque ? "Total: cheque and cash" : "Total: cash", codigos,
                        [&](Registro& r) { return pagarVarias(codigos, comCheque, curto, r); });
        });
    }

    // What a refused action left: its kind, how the clerk was told, the action, the installments,
    // the first message and the first refused server statement.
    struct Recusa {
        QString tipo, via, acao;
        QStringList codigos;
        QString mensagem, detalhe;
    };

    OpcoesEstacao o_;
    std::mt19937 rng_;
    Balcao balcao_;
    DataModules modulos_;
    TDmMovimento* mv_ = nullptr;
    db::Dataset* cp_ = nullptr;
    QString conta_;
    int numeroCheque_ = 0;
    // Kind of the error an evento caught during the current action; acao clears it at the start.
    QString erro_;
    QString detalhe_; // the statement the server refused, first of the action
    // True when an evento turned an error into the error box during the current action.
    bool viaCaixaDeErro_ = false;

    // Everything the workstation's committed actions wrote, gathered from each Registro; relatar
    // writes it out for the check.
    struct Feito {
        std::vector<std::pair<int, double>> pagamentos;
        std::vector<std::pair<int, QString>> quitadas; // installment, the action that settled it
        std::vector<Registro::Livro> livro;
        std::vector<Registro::Cheque> cheques;
        std::vector<double> descontos;
    } feito_;
    std::vector<Recusa> recusas_;
    QStringList violacoes_;
    QStringList anomalias_;
    // Settled installments, committed actions, attempts, immediate retries, moves to other
    // installments after a refusal, and installments lost to another workstation between their two
    // cash actions.
    int quitadas_ = 0, operacoes_ = 0, tentativas_ = 0, repeticoes_ = 0, trocas_ = 0, perdidas_ = 0;
    bool semParcelas_ = false;
    // Sum of list-reading times and the number of reads; relatar prints their mean.
    double msLista_ = 0;
    int listas_ = 0;
};

// Workstation mode: every option comes from the arguments the coordinator passes.
int rodarEstacao(const QStringList& args) {
    OpcoesEstacao o;
    o.numero = argumento(args, "--estacao").toInt();
    o.banco = argumento(args, "--banco");
    o.senha = argumento(args, "--senha");
    o.de = argumento(args, "--de").toInt();
    o.ate = argumento(args, "--ate").toInt();
    o.meta = argumento(args, "--meta", u"200"_s).toInt();
    o.semente = argumento(args, "--semente", u"1"_s).toInt();
    const QString saida = argumento(args, "--saida");
    try {
        Estacao estacao(o);
        estacao.abrirLista();
        // The workstation is ready once it is connected and its list is open; the coordinator
        // starts the work only after every workstation has said so.
        std::printf("PRONTO\n");
        std::fflush(stdout);
        char linha[16];
        // Blocks until the coordinator's go line arrives; closed input ends with code 2.
        if (!std::fgets(linha, sizeof linha, stdin))
            return 2;
        const qint64 inicio = agoraMs();
        estacao.trabalhar();
        const qint64 fim = agoraMs();
        // The report goes to a file, not stdout. Exit codes: 4 when the file cannot be written, 3
        // when the workstation throws, 0 otherwise.
        std::FILE* out = std::fopen(saida.toLocal8Bit().constData(), "w");
        if (!out)
            return 4;
        estacao.relatar(out, inicio, fim);
        std::fclose(out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "workstation %d stopped: %s\n", o.numero, e.what());
        return 3;
    }
    return 0;
}

// ============================================================================================================
// The coordinator: database, the two runs, the check
// ============================================================================================================

struct Fase {
    const char* nome = "";
    int estacoes = 0;
    // Earliest start and latest end over the workstations, in ms of the shared monotonic clock.
    qint64 inicio = 0, fim = 0;
    int quitadas = 0, pagamentos = 0, operacoes = 0, tentativas = 0, repeticoes = 0, trocas = 0, perdidas = 0;
    int semParcelas = 0;
    // Mean list time per workstation, built by adding each workstation's mean divided by estacoes.
    double msLista = 0;
    std::map<std::pair<QString, QString>, int> recusas;      // (kind, how told) -> count
    std::map<std::pair<QString, QString>, QString> exemplos; // the first message the clerk saw for each
    // A refusal of an uncommon kind, kept with its workstation so it can be reported on its own.
    struct Rara {
        int estacao;
        QString tipo, acao, codigos, mensagem, detalhe;
    };
    std::vector<Rara> raras;
    // Number of refusals, and how many of them the clerk was told about.
    int recusadas = 0, avisadas = 0;
    double segundos() const { return (fim - inicio) / 1000.0; }
};

struct Conferencia {
    QMap<int, qint64> pagoPorParcela; // ten-thousandths
    // How many committed actions settled each installment, over both runs.
    QMap<int, int> quitadaPor;
    // Who settled each installment, as "workstation N (action)", shown next to the rare refusals.
    QMap<int, QStringList> quemQuitou;
    QMap<QString, int> livro;                      // "forma|valor|descrição"
    QMap<QString, std::pair<qint64, int>> cheques; // "conta|número" -> (valor, vínculos)
    QMap<qint64, int> descontos;                   // cents
    QStringList violacoes;
    QStringList anomalias; // not wrong in the database, but not what the clerk should see
};

// Both sides build their keys through this, with trimmed text and the amount in ten-thousandths:
// ("DINHEIRO", 36.0, "X") gives "DINHEIRO|360000|X".
QString chaveLivro(const QString& forma, double valor, const QString& descricao) {
    return QStringLiteral("%1|%2|%3").arg(forma.trimmed()).arg(dezMil(valor)).arg(descricao.trimmed());
}

void lerSaida(const QByteArray& saida, int estacao, Fase& fase, Conferencia& c) {
    for (const QByteArray& bruta : saida.split('\n')) {
        const QString linha = QString::fromUtf8(bruta);
        if (linha.isEmpty() || linha == QLatin1String("PRONTO"))
            continue;
        // The kind is the first word, cut again at the first tab because RC records are
        // tab-separated: "RC\tbloqueio\t..." gives "RC".
        const QString tipo = linha.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('\t'), 0, 0);
        const auto campo = [&](int i) { return linha.section(QLatin1Char(' '), i, i); };
        const auto resto = [&](int i) { return linha.section(QLatin1Char(' '), i); };
        if (tipo == QLatin1String("INICIO")) {
            const qint64 v = campo(1).toLongLong();
            // 0 means not yet set, so the first start is taken as it is and later ones can only
            // lower it.
            fase.inicio = fase.inicio ? std::min(fase.inicio, v) : v;
        } else if (tipo == QLatin1String("FIM")) {
            fase.fim = std::max(fase.fim, campo(1).toLongLong());
        } else if (tipo == QLatin1String("PG")) {
            // Payments add up per installment in ten-thousandths, across workstations and across
            // both runs.
            c.pagoPorParcela[campo(1).toInt()] += dezMil(campo(2).toDouble());
        } else if (tipo == QLatin1String("QT")) {
            c.quitadaPor[campo(1).toInt()] += 1;
            c.quemQuitou[campo(1).toInt()] << QStringLiteral("workstation %1 (%2)").arg(estacao).arg(resto(2));
        } else if (tipo == QLatin1String("LV")) {
            c.livro[chaveLivro(campo(1), campo(2).toDouble(), resto(3))] += 1;
        } else if (tipo == QLatin1String("CH")) {
            // Account and number form the key, and each workstation has its own account.
            c.cheques[campo(1) + QLatin1Char('|') + campo(2)] = {dezMil(campo(3).toDouble()), campo(4).toInt()};
        } else if (tipo == QLatin1String("DS")) {
            c.descontos[centavos(campo(1).toDouble())] += 1;
        } else if (tipo == QLatin1String("RC")) {
            const QStringList f = linha.split(QLatin1Char('\t'));
            const auto chave = std::make_pair(f.value(1), f.value(2));
            fase.recusas[chave] += 1;
            // emplace keeps the first message seen for each kind and way of telling.
            fase.exemplos.emplace(chave, f.value(5));
            fase.recusadas += 1;
            if (f.value(2) != QLatin1String("nenhum"))
                fase.avisadas += 1;
            // The rare kinds are shown one by one, with what the other workstations did to the installments.
            if (!QStringList{u"bloqueio"_s, u"quitada"_s, u"alterada"_s}.contains(f.value(1)))
                fase.raras.push_back({estacao, f.value(1), f.value(3), f.value(4), f.value(5), f.value(6)});
        } else if (tipo == QLatin1String("AN")) {
            c.anomalias << QStringLiteral("workstation %1: %2").arg(estacao).arg(resto(1));
        } else if (tipo == QLatin1String("VI")) {
            c.violacoes << QStringLiteral("workstation %1: %2").arg(estacao).arg(resto(1));
        } else if (tipo == QLatin1String("EST")) {
            fase.quitadas += campo(1).toInt();
            fase.pagamentos += campo(2).toInt();
            fase.operacoes += campo(3).toInt();
            fase.tentativas += campo(4).toInt();
            fase.repeticoes += campo(5).toInt();
            fase.trocas += campo(6).toInt();
            fase.perdidas += campo(7).toInt();
            fase.semParcelas += campo(8).toInt();
            // Relies on fase.estacoes being set before the reading, as rodarFase does.
            fase.msLista += campo(9).toDouble() / fase.estacoes;
        } else {
            // Any line of an unknown kind counts as a violation.
            c.violacoes << QStringLiteral("workstation %1 wrote: %2").arg(estacao).arg(linha);
        }
    }
}

struct Faixa {
    int de, ate;
};

// Starts the workstations, lets them go together once all are connected, and gathers what they did.
void rodarFase(Fase& fase, const std::vector<Faixa>& faixas, int primeira, const QString& banco, const QString& senha,
               int meta, int semente, Conferencia& c) {
    // Workstations are numbered from primeira: 0 for the lone one, 1 and up for those running
    // together.
    fase.estacoes = int(faixas.size());
    QTemporaryDir saidas;
    // The output files live in a temporary folder that is removed when this returns, after every
    // file has been read.
    const auto saida = [&](size_t i) { return QDir(saidas.path()).filePath(QStringLiteral("estacao-%1.txt").arg(i)); };
    std::vector<std::unique_ptr<QProcess>> processos;
    for (size_t i = 0; i < faixas.size(); ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QCoreApplication::applicationFilePath());
        p->setArguments({u"--estacao"_s, QString::number(primeira + int(i)), u"--banco"_s, banco, u"--senha"_s, senha,
                         u"--de"_s, QString::number(faixas[i].de), u"--ate"_s, QString::number(faixas[i].ate),
                         u"--meta"_s, QString::number(meta), u"--semente"_s, QString::number(semente), u"--saida"_s,
                         saida(i)});
        // The workstations' errors go straight to this terminal; stdout is read here only for the
        // ready line.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start();
        processos.push_back(std::move(p));
    }
    for (size_t i = 0; i < processos.size(); ++i) {
        QProcess* p = processos[i].get();
        // Waits up to ten minutes at a time for the ready line. A workstation that exits or stays
        // silent is recorded and not waited for again.
        while (!p->canReadLine()) {
            if (p->state() == QProcess::NotRunning || !p->waitForReadyRead(600000)) {
                c.violacoes << QStringLiteral("workstation %1 never got ready: %2")
                                   .arg(primeira + int(i))
                                   .arg(QString::fromUtf8(p->readAll()));
                break;
            }
        }
        // Consumes the ready line.
        if (p->canReadLine())
            p->readLine();
    }
    // The go line is written only after every workstation is ready, so they start their work as
    // close together as this loop allows.
    for (auto& p : processos) {
        p->write("VAI\n");
        p->waitForBytesWritten();
    }
    for (size_t i = 0; i < processos.size(); ++i) {
        QProcess* p = processos[i].get();
        p->waitForFinished(-1);
        QFile f(saida(i));
        if (f.open(QIODevice::ReadOnly))
            lerSaida(f.readAll(), primeira + int(i), fase, c);
        // A crash or non-zero exit is a violation even if the workstation's file was read.
        if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            c.violacoes
                << QStringLiteral("workstation %1 ended with code %2").arg(primeira + int(i)).arg(p->exitCode());
    }
}

struct Bases {
    // Generator values from before the runs: any row with a key above them was written during the
    // runs.
    qint64 pagamento, caixa, movCaixa, cheque, vinculo, desconto;
};

Bases lerBases(db::Transaction* t) {
    // GEN_ID with a step of 0 reads each generator without moving it.
    const auto r =
        db::selectSql(t, u"SELECT GEN_ID(GEN_PARCELASPGTO, 0), GEN_ID(GEN_CAIXAPARCELAS, 0), GEN_ID(GEN_MOVCAIXA, 0), "
                         "GEN_ID(GEN_CHEQUES, 0), GEN_ID(GEN_CHPARCELAS, 0), GEN_ID(GEN_DESCONTOPARCELA, 0) FROM "
                         "RDB$DATABASE"_s);
    const auto& l = r.at(0);
    return {l[0].toLongLong(), l[1].toLongLong(), l[2].toLongLong(),
            l[3].toLongLong(), l[4].toLongLong(), l[5].toLongLong()};
}

struct Resultado {
    QString nome;
    int conferidos = 0;
    QStringList falhas;
};

// Reads what the workstations left, from a connection of its own, and compares it with what they committed.
std::vector<Resultado> conferir(db::Transaction* t, const Bases& b, const std::vector<int>& pool, Conferencia& c) {
    std::vector<Resultado> res;
    // Each check takes its Resultado from item and finishes with it before the next call, since
    // adding an entry may move the earlier ones.
    const auto item = [&](const char* nome) -> Resultado& {
        res.emplace_back();
        res.back().nome = QString::fromUtf8(nome);
        return res.back();
    };
    // Keeps at most 20 failures, then one "..." to show there were more.
    const auto amostra = [](Resultado& r, const QString& texto) {
        if (r.falhas.size() < 20)
            r.falhas << texto;
        else if (r.falhas.size() == 20)
            r.falhas << u"..."_s;
    };

    // The installments the workstations could reach, each with what was paid on it, before and during the
    // run.
    struct Parcela {
        // Per installment: the PAGO flag, its value, everything paid on it, what the runs paid,
        // and the discount that settles it.
        QString pago;
        double valor = 0, totalPago = 0, pagoAgora = 0, desconto = 0;
    };
    std::map<int, Parcela> parcelas;
    const QSet<int> dopool(pool.begin(), pool.end());
    // The second subquery adds only payments whose key is above the pre-run generator value, which
    // is what the runs wrote.
    for (const auto& l :
         db::selectSql(t,
                       u"SELECT P.CODPARCELA, P.PAGO, P.VALORPARCELA, "
                       "(SELECT COALESCE(SUM(PG.VALOR), 0) FROM PARCELASPGTO PG WHERE PG.CODPARCELA = P.CODPARCELA), "
                       "(SELECT COALESCE(SUM(PG.VALOR), 0) FROM PARCELASPGTO PG WHERE PG.CODPARCELA = P.CODPARCELA "
                       "AND PG.CODPARCELAPGTO > ?) "
                       "FROM PARCELASCONTAS P WHERE P.CODPARCELA BETWEEN ? AND ?"_s,
                       {b.pagamento, pool.front(), pool.back()})) {
        const int cod = l[0].toInt();
        // BETWEEN spans the first to the last pool code; only codes in the pool are kept.
        if (dopool.contains(cod))
            parcelas[cod] = {l[1].toString(), l[2].toDouble(), l[3].toDouble(), l[4].toDouble()};
    }
    // Discounts written in the run, with the installments whose payments they complete.
    std::map<qint64, std::pair<double, QSet<int>>> descontos;
    for (const auto& l :
         db::selectSql(t,
                       u"SELECT D.CODDESCONTOPARCELA, D.VALOR, PG.CODPARCELA FROM DESCONTOPARCELA D "
                       "LEFT JOIN LINKDESCONTOPARCELEA L ON (L.CODDESCONTOPARCELA = D.CODDESCONTOPARCELA) "
                       "LEFT JOIN PARCELASPGTO PG ON (PG.CODPARCELAPGTO = L.CODPARCELAPGTO) "
                       "WHERE D.CODDESCONTOPARCELA > ?"_s,
                       {b.desconto})) {
        // There is one result row per link, so a discount linked to several payments gathers all
        // their installments; an unlinked discount keeps an empty set.
        auto& d = descontos[l[0].toLongLong()];
        d.first = l[1].toDouble();
        if (!l[2].isNull())
            d.second.insert(l[2].toInt());
    }
    // A discount either settles installments short of their value ("Quitar": what they lack is the discount)
    // or makes up for money short of the payments recorded ("Total": the installments are paid in full).
    double descontoDeDinheiro = 0;
    for (const auto& [cod, d] : descontos) {
        double falta = 0;
        for (int p : d.second)
            if (parcelas.count(p))
                falta += parcelas[p].valor - parcelas[p].totalPago;
        // A discount belongs to installments when what they lack matches it within half a cent.
        // Example: value 150.00, paid 149.00, discount 1.00 counts for that installment. A "Total"
        // that was 1.00 short leaves its installments paid in full, lacking 0, so that 1.00 counts
        // as money short.
        const bool daParcela = !d.second.isEmpty() && std::fabs(falta - d.first) < 0.005;
        if (!daParcela)
            descontoDeDinheiro += d.first;
        if (daParcela)
            for (int p : d.second)
                if (auto it = parcelas.find(p); it != parcelas.end())
                    it->second.desconto += d.first;
    }

    {
        Resultado& r = item("no installment paid beyond its value");
        for (const auto& [cod, p] : parcelas) {
            ++r.conferidos;
            // Half a cent of tolerance for floating-point sums.
            if (p.totalPago + p.desconto > p.valor + 0.005)
                amostra(r, QStringLiteral("installment %1: value %2, paid %3, discount %4")
                               .arg(cod)
                               .arg(p.valor, 0, 'f', 2)
                               .arg(p.totalPago, 0, 'f', 4)
                               .arg(p.desconto, 0, 'f', 2));
        }
    }
    {
        Resultado& r = item("each settled installment settled by one committed action");
        for (const auto& [cod, p] : parcelas) {
            const int vezes = c.quitadaPor.value(cod);
            const bool quitada = p.pago == QLatin1String("S");
            if (quitada || vezes)
                ++r.conferidos;
            // A settled installment needs exactly one settling action in the reports, counted over
            // both runs.
            if (quitada && vezes != 1)
                amostra(r, QStringLiteral("installment %1 settled; actions that settled it: %2").arg(cod).arg(vezes));
            if (!quitada && vezes)
                amostra(r, QStringLiteral("installment %1 open (PAGO %2), yet %3 action(s) settled it")
                               .arg(cod)
                               .arg(p.pago)
                               .arg(vezes));
            // Settled means paid in full, or short by the discount written for it.
            if (quitada && p.totalPago + p.desconto < p.valor - 0.005)
                amostra(r, QStringLiteral("installment %1 settled with %2 paid and %3 discount on %4")
                               .arg(cod)
                               .arg(p.totalPago, 0, 'f', 4)
                               .arg(p.desconto, 0, 'f', 2)
                               .arg(p.valor, 0, 'f', 2));
        }
    }
    {
        Resultado& r = item("payments in the database = payments committed");
        QSet<int> todas;
        for (const auto& [cod, p] : parcelas)
            if (p.pagoAgora != 0)
                todas.insert(cod);
        for (auto it = c.pagoPorParcela.cbegin(); it != c.pagoPorParcela.cend(); ++it)
            todas.insert(it.key());
        // Compares every installment that has a payment from the runs, in the database or in the
        // reports, in ten-thousandths within 2. An installment not in the pool reads as -1.
        for (int cod : todas) {
            ++r.conferidos;
            const qint64 banco = parcelas.count(cod) ? dezMil(parcelas[cod].pagoAgora) : -1;
            const qint64 feito = c.pagoPorParcela.value(cod);
            if (std::llabs(banco - feito) > 2)
                amostra(r, QStringLiteral("installment %1: %2 in the database, %3 committed by the workstations")
                               .arg(cod)
                               .arg(banco / 10000.0, 0, 'f', 4)
                               .arg(feito / 10000.0, 0, 'f', 4));
        }
        // Counts payments written during the runs on installments outside the pool's span.
        const auto fora = db::executeSql(t,
                                         u"SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELAPGTO > ? AND "
                                         "(CODPARCELA < ? OR CODPARCELA > ?)"_s,
                                         {b.pagamento, pool.front(), pool.back()});
        if (fora.at(0).toInt() > 0)
            amostra(r, QStringLiteral("%1 payments outside the ranges").arg(fora.at(0).toInt()));
    }
    {
        Resultado& r = item("every payment has one cash movement of its amount");
        for (const auto& l :
             db::selectSql(t,
                           u"SELECT PG.CODPARCELAPGTO, PG.VALOR, (SELECT COUNT(*) FROM MOVCAIXA M WHERE "
                           "M.CODPARCELAPGTO = "
                           "PG.CODPARCELAPGTO), (SELECT SUM(M.VALOR) FROM MOVCAIXA M WHERE M.CODPARCELAPGTO = "
                           "PG.CODPARCELAPGTO) FROM PARCELASPGTO PG WHERE PG.CODPARCELAPGTO > ?"_s,
                           {b.pagamento})) {
            ++r.conferidos;
            // Each payment needs exactly one cash movement, whose amount matches the payment
            // within one ten-thousandth.
            if (l[2].toInt() != 1 || std::llabs(dezMil(l[1].toDouble()) - dezMil(l[3].toDouble())) > 1)
                amostra(r, QStringLiteral("payment %1 of %2: %3 cash movement(s) adding up to %4")
                               .arg(l[0].toInt())
                               .arg(l[1].toDouble(), 0, 'f', 4)
                               .arg(l[2].toInt())
                               .arg(l[3].toDouble(), 0, 'f', 4));
        }
    }
    {
        Resultado& r = item("every cash movement has its payment");
        for (const auto& l :
             db::selectSql(t,
                           u"SELECT M.CODMOVCAIXA, M.CODPARCELAPGTO FROM MOVCAIXA M WHERE M.CODMOVCAIXA > ? "
                           "AND NOT EXISTS "
                           "(SELECT 1 FROM PARCELASPGTO PG WHERE PG.CODPARCELAPGTO = M.CODPARCELAPGTO)"_s,
                           {b.movCaixa}))
            amostra(r, QStringLiteral("cash movement %1 of payment %2, which does not exist")
                           .arg(l[0].toInt())
                           .arg(l[1].toString()));
        // conferidos is the number of cash movements written during the runs.
        r.conferidos =
            db::executeSql(t, u"SELECT COUNT(*) FROM MOVCAIXA WHERE CODMOVCAIXA > ?"_s, {b.movCaixa}).at(0).toInt();
    }
    {
        Resultado& r = item("cash-book rows = those of committed payments");
        QMap<QString, int> banco;
        double soma = 0;
        for (const auto& l : db::selectSql(t,
                                           u"SELECT FORMAPGTO, VALOR, DESCRICAO, TIPOMOV FROM CAIXAPARCELAS "
                                           "WHERE CODCXPARCELA > ?"_s,
                                           {b.caixa})) {
            ++r.conferidos;
            // Rows are counted by key, so the book and the reports are compared as multisets.
            banco[chaveLivro(l[0].toString(), l[1].toDouble(), l[2].toString())] += 1;
            soma += l[1].toDouble();
        }
        QSet<QString> chaves;
        for (auto it = banco.cbegin(); it != banco.cend(); ++it)
            chaves.insert(it.key());
        for (auto it = c.livro.cbegin(); it != c.livro.cend(); ++it)
            chaves.insert(it.key());
        for (const QString& k : chaves)
            if (banco.value(k) != c.livro.value(k))
                amostra(r, QStringLiteral("%1: %2 in the book, %3 from committed payments")
                               .arg(k)
                               .arg(banco.value(k))
                               .arg(c.livro.value(k)));
        // The money in the book and the discounts for money short make up the payments recorded.
        double pagos = 0;
        for (const auto& [cod, p] : parcelas)
            pagos += p.pagoAgora;
        // New book rows plus money-short discounts must equal what the runs paid, within a cent.
        if (std::fabs(soma + descontoDeDinheiro - pagos) > 0.01)
            amostra(r, QStringLiteral("book %1 + discounts for money short %2 <> payments %3")
                           .arg(soma, 0, 'f', 4)
                           .arg(descontoDeDinheiro, 0, 'f', 2)
                           .arg(pagos, 0, 'f', 4));
    }
    {
        Resultado& r = item("no cheque linked twice (CHPARCELAS)");
        // Finds pairs of cheque and payment linked more than once.
        for (const auto& l :
             db::selectSql(t,
                           u"SELECT CODCHEQUE, CODPARCELAPGTO, COUNT(*) FROM CHPARCELAS WHERE CODCHPARCELA > ? "
                           "GROUP BY CODCHEQUE, CODPARCELAPGTO HAVING COUNT(*) > 1"_s,
                           {b.vinculo}))
            amostra(r, QStringLiteral("cheque %1 linked %2 times to payment %3")
                           .arg(l[0].toInt())
                           .arg(l[2].toInt())
                           .arg(l[1].toInt()));
        // Finds links from the runs to a cheque that existed before them, or to a payment that is
        // missing or older than the runs.
        for (const auto& l : db::selectSql(t,
                                           u"SELECT CP.CODCHPARCELA, CP.CODCHEQUE, CP.CODPARCELAPGTO FROM "
                                           "CHPARCELAS CP WHERE CP.CODCHPARCELA > ? "
                                           "AND (CP.CODCHEQUE <= ? OR NOT EXISTS (SELECT 1 FROM "
                                           "PARCELASPGTO PG WHERE PG.CODPARCELAPGTO = "
                                           "CP.CODPARCELAPGTO AND PG.CODPARCELAPGTO > ?))"_s,
                                           {b.vinculo, b.cheque, b.pagamento}))
            amostra(r, QStringLiteral("link %1: cheque %2 to payment %3, an old or missing one")
                           .arg(l[0].toInt())
                           .arg(l[1].toInt())
                           .arg(l[2].toInt()));
        QSet<QString> vistos;
        for (const auto& l :
             db::selectSql(t,
                           u"SELECT C.CODCHEQUE, C.CONTA, C.NRCHEQUE, C.VALOR, "
                           "(SELECT COUNT(*) FROM CHPARCELAS CP WHERE CP.CODCHEQUE = C.CODCHEQUE), "
                           "(SELECT COUNT(DISTINCT PG.CODPARCELA) FROM CHPARCELAS CP JOIN PARCELASPGTO PG ON "
                           "(PG.CODPARCELAPGTO = CP.CODPARCELAPGTO) WHERE CP.CODCHEQUE = C.CODCHEQUE) "
                           "FROM CHEQUES C WHERE C.CODCHEQUE > ?"_s,
                           {b.cheque})) {
            ++r.conferidos;
            const QString chave = l[1].toString().trimmed() + QLatin1Char('|') + l[2].toString().trimmed();
            vistos.insert(chave);
            const int vinculos = l[4].toInt();
            // Each link should point to a different installment, so the link count must equal the
            // number of distinct installments.
            if (vinculos != l[5].toInt())
                amostra(r, QStringLiteral("cheque %1 linked twice to one installment").arg(l[0].toInt()));
            if (!c.cheques.contains(chave)) {
                amostra(r, QStringLiteral("cheque %1 (%2) of no committed payment, with %3 link(s)")
                               .arg(l[0].toInt())
                               .arg(chave)
                               .arg(vinculos));
                continue;
            }
            const auto [valor, esperados] = c.cheques.value(chave);
            // The link count and the value (within one ten-thousandth) must match the report.
            if (vinculos != esperados || std::llabs(valor - dezMil(l[3].toDouble())) > 1)
                amostra(r, QStringLiteral("cheque %1 (%2): %3 link(s), %4 expected")
                               .arg(l[0].toInt())
                               .arg(chave)
                               .arg(vinculos)
                               .arg(esperados));
        }
        // Reported cheques that are not among the new rows.
        for (auto it = c.cheques.cbegin(); it != c.cheques.cend(); ++it)
            if (!vistos.contains(it.key()))
                amostra(r, QStringLiteral("cheque %1 committed by a workstation and missing").arg(it.key()));
    }
    {
        Resultado& r = item("discounts = those of committed settlements");
        QMap<qint64, int> banco;
        int zerados = 0;
        for (const auto& [cod, d] : descontos) {
            ++r.conferidos;
            // Discounts are counted by cents, as lerSaida counts the reported ones.
            banco[centavos(d.first)] += 1;
            zerados += centavos(d.first) == 0 ? 1 : 0;
            if (d.second.isEmpty())
                amostra(r, QStringLiteral("discount %1 without a payment").arg(cod));
        }
        QSet<qint64> chaves;
        for (auto it = banco.cbegin(); it != banco.cend(); ++it)
            chaves.insert(it.key());
        for (auto it = c.descontos.cbegin(); it != c.descontos.cend(); ++it)
            chaves.insert(it.key());
        // Discounts of 0.00 are not failures; they are shown as anomalies.
        if (zerados)
            c.anomalias << QStringLiteral("discount rows of 0.00 in the database: %1").arg(zerados);
        for (qint64 k : chaves)
            if (banco.value(k) != c.descontos.value(k))
                amostra(r, QStringLiteral("discount of %1: %2 in the database, %3 committed")
                               .arg(k / 100.0, 0, 'f', 2)
                               .arg(banco.value(k))
                               .arg(c.descontos.value(k)));
    }
    {
        Resultado& r = item("refusals told and rolled back (workstations' own check)");
        for (const QString& v : c.violacoes)
            amostra(r, v);
    }
    return res;
}

// Plain-English label for each refusal kind; a kind not in the map, such as "outra", prints
// "other".
const char* descricaoDaRecusa(const QString& tipo) {
    static const std::map<QString, const char*> nomes{
        {u"bloqueio"_s, "lock conflict: being paid elsewhere"},
        {u"quitada"_s, "already settled elsewhere"},
        {u"alterada"_s, "changed elsewhere (amounts differ)"},
        {u"fechada"_s, "no longer open"},
        {u"inexistente"_s, "installment not found"},
        {u"registro-alterado"_s, "record changed (optimistic check)"},
        {u"erro-do-banco"_s, "other database error"},
    };
    const auto it = nomes.find(tipo);
    return it == nomes.end() ? "other" : it->second;
}

// Any way of telling other than the two known ones, "nenhum" included, prints as not told.
const char* descricaoDoAviso(const QString& via) {
    if (via == QLatin1String("operacao"))
        return "message of the operation";
    if (via == QLatin1String("caixa-de-erro"))
        return "error box of the event loop";
    return "NOT TOLD";
}

int coordenar(const QStringList& args) {
    const long long parcelas = argumento(args, "--parcelas", u"1000000"_s).toLongLong();
    const int nEstacoes = argumento(args, "--estacoes", u"8"_s).toInt();
    const int meta = argumento(args, "--por-estacao", u"200"_s).toInt();
    const int semente = argumento(args, "--semente", u"1"_s).toInt();
    const QString servidor = argumento(
        args, "--servidor", QProcessEnvironment::systemEnvironment().value(u"CP_TEST_SERVER"_s, u"127.0.0.1"_s));
    QString senha = argumento(args, "--senha");
    if (senha.isEmpty())
        senha = senhaDoServidor();
    QString banco = argumento(args, "--banco");
    const bool manter = args.contains(u"--manter"_s);
    // Requires at least 1,000 installments in multiples of ten, at least one workstation, and at
    // least one settlement per workstation.
    if (parcelas < 1000 || parcelas % 10 != 0 || nEstacoes < 1 || meta < 1) {
        std::fprintf(stderr, "--parcelas must be a multiple of 10 (at least 1000); --estacoes and --por-estacao "
                             "at least 1\n");
        return 2;
    }
    const QStringList credenciais{u"user_name=SYSDBA"_s, u"password="_s + senha};

    // The server writes the file, so the folder must be open to it.
    std::unique_ptr<QTemporaryDir> pasta;
    if (banco.isEmpty()) {
        pasta = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/cp-estacoes-XXXXXX"_s);
        // With --manter the folder, and the database in it, stay after exit.
        pasta->setAutoRemove(!manter);
        QFile::setPermissions(pasta->path(), QFileDevice::Permissions(0x7777));
        banco = servidor + QLatin1Char(':') + QDir(pasta->path()).filePath(u"estacoes.fdb"_s);
        QElapsedTimer relogio;
        relogio.start();
        schema::createDatabase(banco, false, u"SYSDBA"_s, senha);
        db::Database seed;
        seed.databaseName = banco;
        seed.params = credenciais;
        seed.open();
        db::runScript(&seed, sementeListas(int(parcelas / 10)), u"seed"_s);
        schema::refreshStatistics(&seed);
        seed.close();
        std::printf("database %s: %lld installments created and seeded through the server in %.1f s\n",
                    qPrintable(banco), parcelas, relogio.elapsed() / 1000.0);
    } else {
        std::printf("database %s (as a previous run left it)\n", qPrintable(banco));
    }
    std::fflush(stdout);

    // A connection of the coordinator's own, used only to pick the installments before the runs
    // and to check them afterwards.
    db::Database verificador;
    verificador.databaseName = banco;
    verificador.params = credenciais;
    verificador.open();

    // Open installments past those any earlier run touched. The single workstation gets a range of its own;
    // the others' ranges overlap by half with each neighbour, so that each list shares rows with two others.
    const int largura = meta * 3;
    const int passo = largura / 2;
    // With the defaults, largura is 600 and passo is 300, so precisa is 600 + 300 * 7 + 600 =
    // 3,300 open installments. The lone workstation takes pool positions 0 to 599, and workstation
    // i of the joint run starts at 600 + 300 * i, so the last one (i = 7) ends at 3,299.
    const int precisa = largura + passo * (nEstacoes - 1) + largura;
    std::vector<int> pool;
    Bases bases{};
    {
        db::Transaction t(&verificador);
        // Starts past the highest installment that has a payment whose key exceeds the installment
        // count; COALESCE gives 0 when there is none.
        const int inicio = db::executeSql(&t, u"SELECT COALESCE(MAX(CODPARCELA), 0) FROM PARCELASPGTO WHERE "
                                              "CODPARCELAPGTO > (SELECT COUNT(*) FROM PARCELASCONTAS)"_s)
                               .at(0)
                               .toInt();
        // The first precisa open installments after that point, in code order.
        for (const auto& l : db::selectSql(&t,
                                           u"SELECT FIRST %1 CODPARCELA FROM PARCELASCONTAS WHERE PAGO = 'N' "
                                           "AND CODPARCELA > ? ORDER BY CODPARCELA"_s.arg(precisa),
                                           {inicio}))
            pool.push_back(l[0].toInt());
        // The generator values are read in the same transaction, before any workstation starts.
        bases = lerBases(&t);
        t.commit();
    }
    if (int(pool.size()) < precisa) {
        std::fprintf(stderr, "only %d open installments left, %d needed\n", int(pool.size()), precisa);
        return 2;
    }
    // A range from the code at pool position de to the code n - 1 positions later; the pool's open
    // installments only mark its ends.
    const auto faixa = [&](int de, int n) { return Faixa{pool[de], pool[de + n - 1]}; };

    Conferencia conf;
    Fase sozinha;
    sozinha.nome = "one workstation alone";
    // The lone run goes first, then the joint one. Both write into conf, and the check covers
    // both.
    rodarFase(sozinha, {faixa(0, largura)}, 0, banco, senha, meta, semente, conf);
    Fase juntas;
    juntas.nome = "workstations together";
    std::vector<Faixa> faixas;
    for (int i = 0; i < nEstacoes; ++i)
        faixas.push_back(faixa(largura + i * passo, largura));
    rodarFase(juntas, faixas, 1, banco, senha, meta, semente, conf);

    std::vector<Resultado> resultados;
    {
        db::Transaction t(&verificador);
        // Runs after both phases, against the bases read before them.
        resultados = conferir(&t, bases, pool, conf);
        t.commit();
    }
    verificador.close();

    std::printf("\n%d installments to settle per workstation; lists of %d open installments, neighbours sharing "
                "half (%d workstations over %d installments)\n",
                meta, largura, nEstacoes, largura + passo * (nEstacoes - 1));
    std::printf("\n%-24s %4s %8s %8s %7s %7s %7s %6s %6s %6s %7s %8s %8s %7s\n", "run", "ws", "settled", "payments",
                "actions", "refused", "told", "retry", "moved", "lost", "wall s", "settled/s", "paymts/s", "list ms");
    for (const Fase* f : {&sozinha, &juntas})
        std::printf("%-24s %4d %8d %8d %7d %7d %7d %6d %6d %6d %7.1f %8.1f %8.1f %7.1f\n", f->nome, f->estacoes,
                    f->quitadas, f->pagamentos, f->operacoes, f->recusadas, f->avisadas, f->repeticoes, f->trocas,
                    f->perdidas, f->segundos(), f->quitadas / f->segundos(), f->pagamentos / f->segundos(), f->msLista);
    // Settlements per second together over alone: 1,600 in 20 s against 200 in 10 s gives x4.00.
    const double ganho = (juntas.quitadas / juntas.segundos()) / (sozinha.quitadas / sozinha.segundos());
    std::printf("throughput of %d workstations against one: x%.2f settled/s\n", nEstacoes, ganho);
    if (sozinha.semParcelas + juntas.semParcelas)
        std::printf("workstations whose list ran out before their %d: %d\n", meta,
                    sozinha.semParcelas + juntas.semParcelas);

    std::printf("settled: installments whose settlement the workstation committed; payments: payment rows committed; "
                "actions: dialogs closed with their work committed; retry: a refused installment tried again at "
                "once; "
                "moved: went on to another after a refusal; lost: paid in part, then settled by another workstation "
                "before this one came back to it; list ms: mean time to read the workstation's list again\n");
    std::printf("\n%-44s %-30s %6s\n", "refused attempts (workstations together)", "told by", "count");
    for (const auto& [chave, n] : juntas.recusas)
        std::printf("%-44s %-30s %6d\n", descricaoDaRecusa(chave.first), descricaoDoAviso(chave.second), n);
    for (const auto& [chave, texto] : juntas.exemplos)
        std::printf("  %s / %s: \"%s\"\n", descricaoDaRecusa(chave.first), descricaoDoAviso(chave.second),
                    texto.left(200).toUtf8().constData());
    // Rare refusals from both runs, each installment shown with who settled it, or "open".
    for (const Fase* f : {&sozinha, &juntas})
        for (const auto& r : f->raras) {
            QStringList quem;
            for (const QString& cod : r.codigos.split(QLatin1Char(',')))
                quem << cod + QStringLiteral(": ") +
                            (conf.quemQuitou.value(cod.toInt()).isEmpty()
                                 ? u"open"_s
                                 : conf.quemQuitou.value(cod.toInt()).join(u", "_s));
            std::printf("  workstation %d, %s on installment(s) %s: %s\n    told: \"%s\"\n    server: %s\n"
                        "    settled by: %s\n",
                        r.estacao, r.acao.toUtf8().constData(), qPrintable(r.codigos), descricaoDaRecusa(r.tipo),
                        r.mensagem.toUtf8().constData(), r.detalhe.toUtf8().constData(),
                        quem.join(u"; "_s).toUtf8().constData());
        }
    if (!sozinha.recusas.empty()) {
        std::printf("%-44s\n", "refused attempts (one workstation alone)");
        for (const auto& [chave, n] : sozinha.recusas)
            std::printf("%-44s %-30s %6d\n", descricaoDaRecusa(chave.first), descricaoDoAviso(chave.second), n);
    }

    bool falhou = false;
    std::printf("\n%-60s %8s %s\n", "invariant", "checked", "result");
    for (const Resultado& r : resultados) {
        std::printf("%-60s %8d %s\n", qPrintable(r.nome), r.conferidos, r.falhas.isEmpty() ? "ok" : "FAILED");
        for (const QString& f : r.falhas)
            std::printf("    %s\n", f.toUtf8().constData());
        falhou = falhou || !r.falhas.isEmpty();
    }
    if (!conf.anomalias.isEmpty()) {
        std::printf("\nanomalies (%d):\n", int(conf.anomalias.size()));
        for (int i = 0; i < std::min<int>(20, int(conf.anomalias.size())); ++i)
            std::printf("    %s\n", conf.anomalias[i].toUtf8().constData());
    }
    if (manter)
        std::printf("\ndatabase kept: %s\n", qPrintable(banco));
    return falhou ? 1 : 0;
}

} // namespace

// --estacao runs a workstation, which catches its own exceptions; without it this process
// coordinates.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.contains(u"--estacao"_s))
        return rodarEstacao(args);
    try {
        return coordenar(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
