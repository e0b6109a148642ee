/*
 * Decides a key press in order: a focus that keeps its keys passes, then any modifier passes, and
 * only then does the key choose the action.
 */
#include "model/KeyRules.h"

namespace harkwell {

KeyAction keyAction(const KeyPress &press)
{
    if (press.focus == Focus::filledText || press.focus == Focus::webView || press.focus == Focus::menu)
        return KeyAction::pass;
    if (press.control || press.alt || press.meta)
        return KeyAction::pass;
    switch (press.key) {
    case Key::space:
        return KeyAction::playPause;
    case Key::leftArrow:
    case Key::backspace:
        return KeyAction::stepBack;
    case Key::other:
        return KeyAction::pass;
    }
    return KeyAction::pass;
}

} // namespace harkwell
