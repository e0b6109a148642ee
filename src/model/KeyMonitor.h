#pragma once

// The application-wide key monitor: an event filter on the application that turns space, left
// arrow and backspace into transport actions by the rules of KeyRules.h, whatever widget has
// the focus, and lets every other key through. While a menu or another popup is open, the keys
// are its own.

#include "model/KeyRules.h"

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

namespace harkwell {

// What the widget that takes the keys counts as for the key rules.
Focus focusOf(const QWidget *widget);

// The widget that takes the keys: an open popup (a menu among them), else the focused widget.
QWidget *keyboardHolder();

// The rules' input for a key event with the given focus.
KeyPress keyPressOf(const QKeyEvent &event, const QWidget *focus);

class KeyMonitor final : public QObject {
    Q_OBJECT
public:
    // Installs itself on the application; `act` is called for every key it takes.
    explicit KeyMonitor(std::function<void(KeyAction)> act, QObject *parent = nullptr);
    ~KeyMonitor() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(KeyAction)> act_;
};

} // namespace harkwell
