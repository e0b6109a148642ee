#pragma once

// The desktop switching between light and dark while the program runs: the application's
// palette changes under the window.

#include "ui/Theme.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace harkwell::test {

// Switches the application's palette; the test's own palette comes back at the end.
struct Desktop {
    QPalette own = QApplication::palette();
    ~Desktop() { QApplication::setPalette(own); }

    static void switchTo(Appearance appearance)
    {
        const bool dark = appearance == Appearance::dark;
        QPalette palette = QApplication::palette();
        const QColor background = dark ? QColor(30, 30, 30) : QColor(236, 236, 236);
        const QColor text = dark ? QColor(Qt::white) : QColor(Qt::black);
        for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            palette.setColor(role, background);
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(role, text);
        QApplication::setPalette(palette);
        ASSERT_EQ(currentAppearance(), appearance);
    }
};

} // namespace harkwell::test
