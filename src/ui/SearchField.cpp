/*
 * Puts a painted magnifying glass and a frameless QLineEdit side by side in a horizontal layout,
 * over a rounded background the widget paints itself. The line edit is made transparent so that
 * background shows through it. Pressing Return passes the current text to submit_ and then clears
 * the field.
 */
#include "ui/SearchField.h"

#include "ui/Controls.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace harkwell {

namespace {

constexpr int kGlyphSize = 14;

// The magnifying glass in the tertiary shade.
class GlassIcon final : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {kGlyphSize, kGlyphSize}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintGlyph(painter, "magnifyingglass", QRectF(rect()).center(), kGlyphSize,
                   theme::shade(theme::Shade::tertiary));
    }
};

} // namespace

SearchField::SearchField(std::function<void(const QString &)> submit, QWidget *parent)
    : QWidget(parent), submit_(std::move(submit))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(6);
    auto *icon = new GlassIcon(this);
    // A fixed size keeps the layout from stretching the glyph.
    icon->setFixedSize(kGlyphSize, kGlyphSize);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    field_ = new QLineEdit(this);
    field_->setFrame(false);
    field_->setPlaceholderText(QStringLiteral("Look up a word"));
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Without a transparent background the line edit would cover the rounded fill painted behind
    // it.
    field_->setStyleSheet(QStringLiteral("background: transparent"));
    // Stretch 1 gives the text field all the width the icon leaves.
    row->addWidget(field_, 1, Qt::AlignVCenter);
    // submit_ runs before clear(), so it receives the typed text; an empty field is passed on as
    // an empty string.
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        submit_(field_->text());
        field_->clear();
    });
}

void SearchField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), 9, 9);
    painter.fillPath(background, theme::withOpacity(theme::shade(theme::Shade::quaternary), 0.5));
}

} // namespace harkwell
