#pragma once

// A borderless text button: its text in one font and colour, with padding after it that also
// takes clicks. The inspector's source tabs and the statistics' Daily/Weekly switch.

#include <QAbstractButton>
#include <QColor>

namespace harkwell {

class TextButton final : public QAbstractButton {
    Q_OBJECT
public:
    TextButton(const QString &text, const QFont &font, QColor colour, int trailingPadding = 0,
               QWidget *parent = nullptr);

    void setColour(QColor colour);
    QColor colour() const { return colour_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor colour_;
    int trailingPadding_;
};

} // namespace harkwell
