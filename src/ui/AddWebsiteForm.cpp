/*
 * Builds the add-website popup and ties its fields and buttons together. Every edit re-runs
 * canAddWebsite to enable Add, and Return in either field or a click on Add goes through submit.
 * Cancel only hides the form, while a submit that adds also resets the fields.
 */
#include "ui/AddWebsiteForm.h"

#include "lookup/LookupPaneRules.h"
#include "ui/Theme.h"
#include "ui/Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace harkwell {

namespace {
const QString kFreshAddress = QStringLiteral("https://");
} // namespace

AddWebsiteForm::AddWebsiteForm(std::function<void(const QString &, const QString &)> add, QWidget *parent)
    : QFrame(parent, Qt::Popup), onAdd_(std::move(add))
{
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(340);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    column->addWidget(textLabel(QStringLiteral("Add a website"), theme::font(theme::TextStyle::headline),
                                theme::Shade::primary, this));
    name_ = new QLineEdit(this);
    name_->setPlaceholderText(QStringLiteral("Name"));
    column->addWidget(name_);
    // The address starts with the scheme filled in; submit puts it back after each add.
    address_ = new QLineEdit(kFreshAddress, this);
    address_->setPlaceholderText(QStringLiteral("Address"));
    column->addWidget(address_);
    QLabel *hint = textLabel(
        QStringLiteral("Put {word} where the word goes, like https://www.merriam-webster.com/dictionary/{word}"),
        theme::font(theme::TextStyle::callout), theme::Shade::secondary, this);
    hint->setWordWrap(true);
    column->addWidget(hint);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    add_ = new QPushButton(QStringLiteral("Add"), this);
    add_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(add_);
    column->addLayout(buttons);

    connect(name_, &QLineEdit::textChanged, this, &AddWebsiteForm::enable);
    connect(address_, &QLineEdit::textChanged, this, &AddWebsiteForm::enable);
    connect(name_, &QLineEdit::returnPressed, this, &AddWebsiteForm::submit);
    connect(address_, &QLineEdit::returnPressed, this, &AddWebsiteForm::submit);
    connect(add_, &QPushButton::clicked, this, &AddWebsiteForm::submit);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::hide);
    // Sets Add's state for the starting text before any edit arrives.
    enable();
}

void AddWebsiteForm::openBelow(const QWidget *anchor)
{
    // The size is settled first; as a popup the form is placed in screen coordinates, at the
    // anchor's bottom-left corner.
    adjustSize();
    move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    show();
    name_->setFocus();
}

void AddWebsiteForm::enable() { add_->setEnabled(canAddWebsite(name_->text(), address_->text())); }

void AddWebsiteForm::submit()
{
    // Return reaches here even while Add is disabled, so the same test keeps it from adding.
    if (!add_->isEnabled())
        return;
    // The model checks the website itself and refuses one it cannot use, without a word.
    onAdd_(name_->text(), address_->text());
    hide();
    name_->clear();
    address_->setText(kFreshAddress);
}

} // namespace harkwell
