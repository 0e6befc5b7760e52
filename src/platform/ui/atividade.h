#pragma once

#include <QObject>

class QDialog;

namespace ui {

// What the user has under way in the program: modal showings (through the modal seam) and handlers (through
// ui::protegido). Work that must not run in the middle of them, such as reading a list again because another
// workstation changed it, asks here and waits for terminou().
class Atividade : public QObject {
    Q_OBJECT
public:
    static Atividade* instancia();

    // The dialog of the innermost modal showing, nullptr when none runs.
    QDialog* modalAtual() const { return modais_.isEmpty() ? nullptr : modais_.last(); }
    int modaisEmCurso() const { return int(modais_.size()); }
    int acoesEmCurso() const { return acoes_; }

    // Held while a modal showing runs.
    class Modal {
    public:
        explicit Modal(QDialog* dialogo);
        ~Modal();
        Modal(const Modal&) = delete;
        Modal& operator=(const Modal&) = delete;
    };
    // Held while a handler runs.
    class Acao {
    public:
        Acao();
        ~Acao();
        Acao(const Acao&) = delete;
        Acao& operator=(const Acao&) = delete;
    };

signals:
    // A modal showing or a handler just ended (the caller's code goes on right after: react later, not here).
    void terminou();

private:
    Atividade() = default;
    QList<QDialog*> modais_;
    int acoes_ = 0;
};

} // namespace ui
