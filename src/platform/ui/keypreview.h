#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace ui {

// A form that sees key presses before its controls (F-keys, Enter to the next field, Esc), also of the controls
// added to it later. The handler gets the control that has the focus and returns true when it used the key.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(QWidget* focus, QKeyEvent* key)>;
    KeyPreview(QWidget* form, Handler handler);

    // Watches a control and all it holds.
    void watch(QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* form_;
    Handler handler_;
};

// The next control in the form's tab order that can take the focus.
void focusNext(QWidget* from);
// True when w is o or holds it (an edit inside a combo box counts as the combo box).
bool within(const QObject* o, const QWidget* w);

} // namespace ui
