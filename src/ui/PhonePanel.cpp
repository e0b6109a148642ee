/*
 * Builds the phone popover's content and refreshes it from the model. PairingCode paints a
 * fixed-size white rounded card with the QR image scaled into its inner square. PhonePanel stacks
 * a heading, a red failure line, the code, instructions, and the remote phone's line with its
 * button. refresh() reads the failure, the pairing image and the remote listener, shows or hides
 * each part, and resizes the panel and its window. It runs at construction, on every show, and
 * whenever the model reports a remote change.
 */
#include "ui/PhonePanel.h"

#include "model/AppModel.h"
#include "phone/PairingImage.h"
#include "ui/Controls.h"
#include "ui/Theme.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace harkwell {

namespace {

constexpr int kPanelWidth = 320;
constexpr int kPadding = 20;
constexpr int kSpacing = 14;
constexpr int kCodeSide = 230;
constexpr int kCardPadding = 14;
constexpr double kCardRadius = 16;

// Plain text, never markup (the phone names itself), centred and wrapped onto as many lines as
// it needs.
QLabel *wrappingLabel(const QString &text, const QFont &font, const theme::Ink &ink, QWidget *parent)
{
    // WrappingLabel is used so that long texts wrap within the panel's fixed width.
    QLabel *label = new WrappingLabel(font, ink, parent);
    label->setText(text);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

PairingCode::PairingCode(QWidget *parent) : QWidget(parent) { setFixedSize(sizeHint()); }

// 230 + 2 × 14 = 258 on each side; the constructor fixes the widget at this size.
QSize PairingCode::sizeHint() const { return {kCodeSide + 2 * kCardPadding, kCodeSide + 2 * kCardPadding}; }

void PairingCode::setCode(QImage image)
{
    code_ = std::move(image);
    update();
}

void PairingCode::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), kCardRadius, kCardRadius);
    painter.fillPath(card, Qt::white); // white in every appearance: the code needs it
    // Smoothing is off so that the scaled image keeps its modules as hard-edged blocks.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(kCardPadding, kCardPadding, kCodeSide, kCodeSide), code_);
}

PhonePanel::PhonePanel(AppModel &model, QWidget *parent) : QWidget(parent), model_(model)
{
    setFixedWidth(kPanelWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(kSpacing);

    const theme::Ink primary = theme::Shade::primary;
    layout->addWidget(
        wrappingLabel("Listen on iPhone or iPad", theme::font(theme::TextStyle::headline), primary, this));

    // Starts empty; refresh fills it and hides it when there is no failure.
    failure_ = wrappingLabel(QString(), theme::font(theme::TextStyle::body), theme::Ink::fixed(Qt::red), this);
    layout->addWidget(failure_);

    code_ = new PairingCode(this);
    layout->addWidget(code_, 0, Qt::AlignHCenter);

    layout->addWidget(wrappingLabel("Open Harkwell on the iPhone or iPad and point it at this code.",
                                    theme::font(theme::TextStyle::callout), theme::Shade::secondary, this));

    phone_ = wrappingLabel(QString(), theme::font(theme::TextStyle::body), primary, this);
    layout->addWidget(phone_);
    bringBack_ = new QPushButton("Bring Back to This Computer", this);
    layout->addWidget(bringBack_, 0, Qt::AlignHCenter);
    // The live frame of the moment of the click: a playing phone is ahead of its last report.
    connect(bringBack_, &QPushButton::clicked, this, [this] { model_.endRemote(model_.liveFrame()); });

    connect(&model_, &AppModel::remoteChanged, this, &PhonePanel::refresh);
    refresh();
}

QSize PhonePanel::sizeHint() const { return {kPanelWidth, heightForWidth(kPanelWidth)}; }

void PhonePanel::showEvent(QShowEvent *event)
{
    // Refreshed before the base handler, so the pairing link and sizes are current when the panel
    // appears.
    refresh();
    QWidget::showEvent(event);
}

void PhonePanel::refresh()
{
    const std::optional<std::string> failure = model_.phone().failure();
    // The text and the visibility follow the same optional: an empty text when there is no
    // failure.
    failure_->setText(QString::fromStdString(failure.value_or("")));
    failure_->setVisible(failure.has_value());

    // When there is no image, the code widget is cleared and hidden rather than left showing an
    // old code.
    const std::optional<QImage> image = pairingImage(model_.pairingLink());
    code_->setCode(image.value_or(QImage()));
    code_->setVisible(image.has_value());

    const std::optional<RemoteListener> &remote = model_.remote();
    // Without a remote the label keeps its old text but is hidden, together with the button.
    if (remote) {
        const QString name = QString::fromStdString(remote->name);
        phone_->setText(remote->playing ? "▸ Playing on " + name : "◐ " + name + " has the disc, paused");
    }
    phone_->setVisible(remote.has_value());
    bringBack_->setVisible(remote.has_value());
    // As tall as what it shows now, and so is the popover that holds it.
    adjustSize();
    if (window() != this)
        window()->adjustSize();
}

} // namespace harkwell
