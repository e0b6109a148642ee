#include "ui/AppearanceWatch.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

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
    if (event->type() != QEvent::ApplicationPaletteChange || watched != QCoreApplication::instance())
        return false;
    // Each window takes the new palette and passes it on to what it holds. The toolkit does not
    // tell every window (not one that was never shown, a popover say): each is told here.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        QEvent paletteChange(QEvent::ApplicationPaletteChange);
        QCoreApplication::sendEvent(window, &paletteChange);
    }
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
