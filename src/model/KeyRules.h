#pragma once

// Which keys the application takes anywhere in its windows, and when it leaves them to what
// has the focus: the listener typing into a field, a web page, an open menu or popup, or a
// shortcut with a modifier.

namespace harkwell {

enum class Key { space, leftArrow, backspace, other };

// What holds the keyboard focus when a key goes down.
enum class Focus {
    nothing,     // no window or no focused widget
    filledText,  // a text field or text view holding text
    emptyText,   // a text field or text view with nothing in it
    webView,     // a web page
    menu,        // an open menu or popup, or the menu bar taking keys
    otherWidget, // anything else (buttons, lists, the deck)
};

struct KeyPress {
    Key key = Key::other;
    Focus focus = Focus::nothing;
    bool control = false; // Shift, Caps Lock and the function key do not count
    bool alt = false;
    bool meta = false;
    bool operator==(const KeyPress &) const = default;
};

enum class KeyAction {
    pass,      // the key goes on to the focused widget or the menus
    playPause, // play when paused, pause when playing
    stepBack,  // back 15 seconds
};

KeyAction keyAction(const KeyPress &press);

} // namespace harkwell
