#include "model/KeyMonitor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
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

KeyPress keyPressOf(const QKeyEvent &event, const QWidget *focus)
{
    const Qt::KeyboardModifiers mods = event.modifiers();
    return {keyOf(event.key()), focusOf(focus), mods.testFlag(Qt::ControlModifier), mods.testFlag(Qt::AltModifier),
            mods.testFlag(Qt::MetaModifier)};
}

KeyMonitor::KeyMonitor(std::function<void(KeyAction)> act, QObject *parent) : QObject(parent), act_(std::move(act))
{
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
    const KeyAction action = keyAction(keyPressOf(static_cast<const QKeyEvent &>(*event), QApplication::focusWidget()));
    if (action == KeyAction::pass)
        return false;
    act_(action);
    return true;
}

} // namespace harkwell
