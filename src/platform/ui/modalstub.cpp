/*
 * Answers the program's modals in tests. Constructing a ModalStub makes it the handler and its
 * destructor restores the previous one, so stubs must end in the reverse order of their creation.
 * run records each request, then takes the next queued entry.
 */
#include "platform/ui/modalstub.h"

#include <QApplication>
#include <QDialog>

namespace ui {

namespace {

int cancelResult(const ModalRequest& r) {
    if (auto* box = qobject_cast<QMessageBox*>(r.dialog)) {
        // A box answers with the first of Cancel, No and Ok that it has: a Yes/No box gives No.
        for (QMessageBox::StandardButton b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok})
            if (box->standardButtons() & b)
                return b;
        return QMessageBox::NoButton;
    }
    return QDialog::Rejected;
}

} // namespace

ModalStub::ModalStub() : previous_(setModalHandler(this)) {}

ModalStub::~ModalStub() { setModalHandler(previous_); }

ModalStub& ModalStub::answer(int result) {
    queue_.push_back({{}, result});
    return *this;
}

ModalStub& ModalStub::then(Action action, std::optional<int> result) {
    queue_.push_back({std::move(action), result});
    return *this;
}

QStringList ModalStub::texts() const {
    QStringList l;
    for (const Shown& s : shown_)
        l << s.text;
    return l;
}

int ModalStub::run(ModalRequest& r) {
    shown_.push_back(
        {r.kind, r.title, r.text, r.dialog ? QString::fromLatin1(r.dialog->metaObject()->className()) : QString()});
    if (queue_.empty()) {
        ++unanswered_;
        return cancelResult(r);
    }
    Entry e = std::move(queue_.front());
    queue_.pop_front();
    if (!e.action)
        return *e.result;

    QDialog* d = r.dialog;
    if (d) {
        // Rejected is set before showing, so an action that hides the dialog without accepting it
        // reads as rejected.
        d->setResult(QDialog::Rejected);
        d->show();
        d->activateWindow();
        // Events are processed once so that the dialog is shown and active before the action types
        // into it.
        QApplication::processEvents();
    }
    e.action(r);
    if (e.result) {
        if (d)
            d->hide();
        return *e.result;
    }
    if (d && d->isVisible()) {
        // Left open by the action: cancelled, like a human closing it.
        d->hide();
        return cancelResult(r);
    }
    return d ? d->result() : 0;
}

bool ModalStub::houveErro() const {
    for (const auto& s : shown_)
        if (s.kind == ModalKind::Error)
            return true;
    return false;
}

} // namespace ui
