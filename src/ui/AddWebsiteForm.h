#pragma once

// The small form that adds a lookup website, opened under the inspector's "+" and closed by a
// click elsewhere: a name, an address with "{word}" where the word goes, Cancel and Add. Its
// fields keep their text when it closes without adding.

#include <QFrame>

#include <functional>

class QLineEdit;
class QPushButton;

namespace harkwell {

class AddWebsiteForm final : public QFrame {
    Q_OBJECT
public:
    // `add` gets the name and the address as typed.
    explicit AddWebsiteForm(std::function<void(const QString &, const QString &)> add, QWidget *parent = nullptr);

    // Opens the form below the widget.
    void openBelow(const QWidget *anchor);

    QLineEdit *nameField() const { return name_; }
    QLineEdit *addressField() const { return address_; }
    QPushButton *addButton() const { return add_; }
    QPushButton *cancelButton() const { return cancel_; }

private:
    void enable();
    void submit();

    std::function<void(const QString &, const QString &)> onAdd_;
    QLineEdit *name_ = nullptr;
    QLineEdit *address_ = nullptr;
    QPushButton *add_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

} // namespace harkwell
