#pragma once

#include <QApplication>

#include <functional>

namespace ui {

// The program's application object: an exception that escapes an event handler is shown in the error box
// (through the modal seam) instead of ending the program; a silently abandoned post is swallowed.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Delivers an event (or runs any step) and shows what escapes it, as notify does.
bool runGuarded(const std::function<bool()>& step);

// Ends the program as soon as its event loop runs (or at once when it already runs).
void requestTerminate();
bool terminateRequested();
// Forgets a terminate request (tests run several start-ups in one process).
void clearTerminateRequest();

// Qt's own Portuguese texts for the standard dialogs and buttons ("Examinar", "Cancelar"), when installed;
// false when they are not.
bool instalarTraducoes(QCoreApplication* app);

// Brings a window of ours to the front, as a second start of the program asks.
void bringToFront(QWidget* window);

} // namespace ui
