#pragma once

// A GUI application object for the modes that only render off screen: fonts need one, a
// display does not, so these modes work without a desktop session.

#include <QGuiApplication>

#include <memory>

namespace harkwell {

std::unique_ptr<QGuiApplication> offscreenApplication();

} // namespace harkwell
