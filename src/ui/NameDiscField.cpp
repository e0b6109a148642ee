/*
 * Builds the disc-naming widget: a centred line edit above a row holding the "no catalogue"
 * caption and a "Not now" button. Pressing Return sends the field's text to the model's nameDisc
 * with an empty second argument, and the button calls declineName. The widget keeps no state
 * beyond its children.
 */
#include "ui/NameDiscField.h"

#include "model/AppModel.h"
#include "ui/AppearanceWatch.h"
#include "ui/Controls.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace harkwell {

NameDiscField::NameDiscField(AppModel &model, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 0, 18, 0);
    column->setSpacing(6);

    field_ = new QLineEdit(this);
    field_->setPlaceholderText(QStringLiteral("Name this disc"));
    field_->setAlignment(Qt::AlignCenter);
    field_->setFont(theme::font(theme::TextStyle::body));
    followAppearance(field_, [this] {
        // The fill is computed inside the callback, from the current quaternary shade at half
        // opacity, so the stylesheet's rgba values are rebuilt each time the callback runs.
        const QColor fill = theme::withOpacity(theme::shade(theme::Shade::quaternary), 0.5);
        field_->setStyleSheet(QStringLiteral("QLineEdit { border: none; border-radius: 8px; padding: 6px 10px; "
                                             "background: rgba(%1, %2, %3, %4); }")
                                  .arg(fill.red())
                                  .arg(fill.green())
                                  .arg(fill.blue())
                                  .arg(fill.alpha()));
    });
    // The model is the connection's context, so the connection ends if the model is destroyed; the
    // text is read at the moment Return is pressed.
    connect(field_, &QLineEdit::returnPressed, &model,
            [this, &model] { model.nameDisc(field_->text().toStdString(), {}); });
    column->addWidget(field_);

    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    // The stretches on both sides keep the caption and button centred as a pair.
    row->addStretch();
    // At the narrowest sidebar the row is wider than the room: the text wraps beside the button.
    unknown_ = new WrappingLabel(theme::font(theme::TextStyle::caption), theme::Shade::tertiary, this);
    unknown_->setText(QStringLiteral("No catalogue knows this disc."));
    unknown_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    row->addWidget(unknown_);
    notNow_ = new PlainButton(QStringLiteral("Not now"), theme::font(theme::TextStyle::caption),
                              theme::Shade::secondary, this);
    connect(notNow_, &PlainButton::clicked, &model, &AppModel::declineName);
    row->addWidget(notNow_);
    row->addStretch();
    column->addLayout(row);
}

} // namespace harkwell
