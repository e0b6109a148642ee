/*
 * Turns key presses anywhere in the application into transport actions. The filter catches each
 * key press bound for a widget, finds the widget holding the keyboard, classes it with focusOf and
 * hands the resulting KeyPress to keyAction. A pass leaves the event to Qt; any other action goes
 * to the stored callback and the event stops there.
 */
#include "model/KeyMonitor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace harkwell {

namespace {

bool isWebView(const QWidget *widget)
{
    // The page's own widget sits inside the view: look at it and every ancestor.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (QByteArray(w->metaObject()->className()).contains("WebEngine"))
            return true;
    }
    return false;
}

Key keyOf(int code)
{
    switch (code) {
    case Qt::Key_Space:
        return Key::space;
    case Qt::Key_Left:
        return Key::leftArrow;
    case Qt::Key_Backspace:
        return Key::backspace;
    default:
        return Key::other;
    }
}

} // namespace

Focus focusOf(const QWidget *widget)
{
    if (!widget)
        return Focus::nothing;
    // Tested first, so a text field inside a popup window counts as menu and keeps its keys.
    if (qobject_cast<const QMenu *>(widget) || qobject_cast<const QMenuBar *>(widget) ||
        widget->window()->windowType() == Qt::Popup)
        return Focus::menu;
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return line->text().isEmpty() ? Focus::emptyText : Focus::filledText;
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return text->document()->isEmpty() ? Focus::emptyText : Focus::filledText;
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return plain->document()->isEmpty() ? Focus::emptyText : Focus::filledText;
    if (isWebView(widget))
        return Focus::webView;
    return Focus::otherWidget;
}

QWidget *keyboardHolder()
{
    // An open popup takes the keys while the focus widget can still be the one beneath it.
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    return QApplication::focusWidget();
}

KeyPress keyPressOf(const QKeyEvent &event, const QWidget *focus)
{
    // Shift is not read, so a shifted space still counts as space.
    const Qt::KeyboardModifiers mods = event.modifiers();
    return {keyOf(event.key()), focusOf(focus), mods.testFlag(Qt::ControlModifier), mods.testFlag(Qt::AltModifier),
            mods.testFlag(Qt::MetaModifier)};
}

KeyMonitor::KeyMonitor(std::function<void(KeyAction)> act, QObject *parent) : QObject(parent), act_(std::move(act))
{
    // Without an application object nothing is installed, and the destructor then removes nothing.
    if (qApp)
        qApp->installEventFilter(this);
}

KeyMonitor::~KeyMonitor()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyMonitor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // The type test above makes this cast valid.
    const KeyAction action = keyAction(keyPressOf(static_cast<const QKeyEvent &>(*event), keyboardHolder()));
    if (action == KeyAction::pass)
        return false;
    act_(action);
    return true;
}

} // namespace harkwell
