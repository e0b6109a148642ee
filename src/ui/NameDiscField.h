#pragma once

// The field in which the listener names a disc that no catalogue knows, with a button to
// decline. Naming and declining are the model's; the field only collects the text.

#include <QWidget>

class QLineEdit;

namespace harkwell {

class AppModel;
class PlainButton;
class WrappingLabel;

class NameDiscField : public QWidget {
    Q_OBJECT
public:
    explicit NameDiscField(AppModel &model, QWidget *parent = nullptr);

    QLineEdit *field() const { return field_; }
    PlainButton *notNow() const { return notNow_; }
    WrappingLabel *unknownLine() const { return unknown_; }

private:
    QLineEdit *field_;
    PlainButton *notNow_;
    WrappingLabel *unknown_;
};

} // namespace harkwell
