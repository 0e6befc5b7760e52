#pragma once

#include "platform/ui/modal.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace ui {

// Test double of the modal seam: answers the next modals from a queue and records every one shown. An
// action receives the dialog already shown (not modally), so it can type into it; the result is then the
// queued one, or the dialog's own when the action closed it. Unanswered modals are cancelled.
class ModalStub : public ModalHandler {
public:
    struct Shown {
        ModalKind kind;
        QString title;
        QString text;
        QString dialogClass;
    };
    using Action = std::function<void(ModalRequest&)>;

    ModalStub();
    ~ModalStub() override;
    ModalStub(const ModalStub&) = delete;
    ModalStub& operator=(const ModalStub&) = delete;

    ModalStub& answer(int result);
    ModalStub& then(Action action, std::optional<int> result = std::nullopt);

    const std::vector<Shown>& shown() const { return shown_; }
    QStringList texts() const;
    // Whether any error box was shown.
    bool houveErro() const;
    size_t pending() const { return queue_.size(); }
    int unanswered() const { return unanswered_; }

    int run(ModalRequest& request) override;

private:
    struct Entry {
        Action action;
        std::optional<int> result;
    };
    std::deque<Entry> queue_;
    std::vector<Shown> shown_;
    int unanswered_ = 0;
    ModalHandler* previous_ = nullptr;
};

} // namespace ui
