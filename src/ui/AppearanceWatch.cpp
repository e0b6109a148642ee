#include "ui/AppearanceWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace harkwell {

AppearanceWatch::AppearanceWatch(QObject *application) : QObject(application)
{
    // The application object itself is told of a new palette; a filter on it sees that event.
    application->installEventFilter(this);
}

AppearanceWatch &AppearanceWatch::instance()
{
    static QPointer<AppearanceWatch> watch;
    if (!watch)
        watch = new AppearanceWatch(QCoreApplication::instance());
    return *watch;
}

bool AppearanceWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
        emit changed();
    return false;
}

void onAppearanceChange(QObject *owner, std::function<void()> restyle)
{
    QObject::connect(&AppearanceWatch::instance(), &AppearanceWatch::changed, owner, std::move(restyle));
}

void followAppearance(QObject *owner, std::function<void()> restyle)
{
    restyle();
    onAppearanceChange(owner, std::move(restyle));
}

} // namespace harkwell
