#pragma once

// Following the appearance: the desktop may switch between light and dark while the program
// runs. What a view sets up once from the appearance (a palette, a style sheet, colours kept
// in its items) is made again then; what is painted anew from the current appearance needs
// nothing.

#include <QObject>

#include <functional>

namespace harkwell {

// Says when the application's palette has changed. One for the application, made on first use
// and owned by the application object.
class AppearanceWatch : public QObject {
    Q_OBJECT
public:
    static AppearanceWatch &instance();

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit AppearanceWatch(QObject *application);
};

// Runs `restyle` each time the application's palette changes, for as long as `owner` lives.
void onAppearanceChange(QObject *owner, std::function<void()> restyle);

// The same, and runs `restyle` once now.
void followAppearance(QObject *owner, std::function<void()> restyle);

} // namespace harkwell
