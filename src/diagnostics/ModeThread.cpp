/*
 * Runs a mode on a worker thread while the main thread turns the Qt event loop; the mode's status,
 * queued back to the loop, stops it and becomes the exit status.
 */
#include "diagnostics/ModeThread.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace harkwell {

[[noreturn]] void runMode(int argc, char **argv, const std::function<int()> &mode)
{
    QCoreApplication app(argc, argv);
    int status = 1;
    std::jthread worker([&] {
        status = mode();
        QMetaObject::invokeMethod(
            &app, [status] { QCoreApplication::exit(status); }, Qt::QueuedConnection);
    });
    QCoreApplication::exec();
    worker.join();
    std::cout.flush();
    std::fflush(stdout);
    std::exit(status);
}

} // namespace harkwell
