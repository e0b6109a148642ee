#pragma once

// The inspector's search field: a magnifying glass and a borderless text field on a faint
// rounded background. Return hands over what was typed and empties the field, whatever becomes
// of the word.

#include <QWidget>

#include <functional>

class QLineEdit;

namespace harkwell {

class SearchField final : public QWidget {
    Q_OBJECT
public:
    explicit SearchField(std::function<void(const QString &)> submit, QWidget *parent = nullptr);

    QLineEdit *field() const { return field_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void(const QString &)> submit_;
    QLineEdit *field_ = nullptr;
};

} // namespace harkwell
