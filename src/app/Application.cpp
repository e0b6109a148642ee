#include "app/Application.h"

#include <QApplication>
#include <QMainWindow>

namespace harkwell {

int runApplication(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Harkwell");
    QApplication::setApplicationDisplayName("Harkwell");
    QApplication::setQuitOnLastWindowClosed(true);

    QMainWindow window;
    window.setObjectName("main");
    window.setWindowTitle("Harkwell");
    window.setMinimumSize(1000, 640);
    window.resize(1800, 1130);
    window.show();
    return QApplication::exec();
}

} // namespace harkwell
