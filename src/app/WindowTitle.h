#pragma once

// The window's status: the model's notice, or else its drive and cache line. The desktop's
// windows have no subtitle, so it follows the name in the title: "Harkwell — <status>".

#include <string>

class QWidget;

namespace harkwell {

class AppModel;

std::string windowTitle(const std::string &status);

// Keeps the window's title up to date with the model for as long as both live.
void showStatusInTitle(QWidget &window, AppModel &model);

} // namespace harkwell
