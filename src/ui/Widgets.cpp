/*
 * Wraps two small widget helpers: a plain label filled in with its text, and a box whose
 * single-child vertical layout supplies padding through its own margins.
 */
#include "ui/Widgets.h"

#include "ui/Controls.h"

#include <QVBoxLayout>
#include <QWidget>

namespace harkwell {

QLabel *textLabel(const QString &text, const QFont &font, const theme::Ink &ink, QWidget *parent)
{
    QLabel *label = plainLabel(font, ink, parent);
    label->setText(text);
    return label;
}

QWidget *padded(QWidget *content, QMargins padding, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    layout->addWidget(content);
    return box;
}

} // namespace harkwell
