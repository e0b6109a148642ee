#pragma once

// A borderless text button: its text in one font and colour, with padding after it that also
// takes clicks. The inspector's source tabs and the statistics' Daily/Weekly switch.

#include <QAbstractButton>
#include <QColor>

class QLabel;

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

// A label in a font and colour.
QLabel *styledLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent = nullptr);
// The colour a label or a text field draws its text in.
void setTextColour(QWidget *widget, const QColor &colour);

} // namespace harkwell
