/*
 * Builds one statistics card. A header row holds the title and unit on the left and, when there is
 * a trend, its label pinned to the top right; the chart sits below. Every child is parented to the
 * card, so Qt deletes them with it. paintEvent draws only the translucent rounded panel behind
 * them.
 */
#include "stats/StatCard.h"

#include "stats/ChartRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace harkwell {

namespace {

// The font comes by value, so setting its size and weight leaves the caller's font untouched; the
// colour goes in through the palette's WindowText role.
QLabel *text(const std::string &content, QFont font, int pixels, QFont::Weight weight, const QColor &colour,
             QWidget *parent)
{
    auto *label = new QLabel(QString::fromStdString(content), parent);
    font.setPixelSize(pixels);
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

StatCard::StatCard(const StatGraphData &data, StatInk ink, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 8);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(text(data.title, font(), 15, QFont::Medium, ink.primary, this));
    names->addWidget(text(data.unit, font(), 12, QFont::Normal, ink.secondary, this));
    header->addLayout(names);
    header->addStretch(1);
    header->addSpacing(4);
    // Without a trend, trend_ stays nullptr, which is what trend() reports.
    if (const auto trend = trendText(data.trend)) {
        trend_ =
            text(trend->text, font(), 12, QFont::DemiBold, trend->better ? GraphInk::up() : GraphInk::down(), this);
        header->addWidget(trend_, 0, Qt::AlignTop);
    }
    column->addLayout(header);

    chart_ = new StatChart(data, ink, this);
    // Height-for-width lets the layout give the chart the height its heightForWidth asks for at
    // the width it gets.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    chart_->setSizePolicy(policy);
    column->addWidget(chart_);
}

void StatCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Takes the window colour at 60% opacity so the backdrop shows through the 12-pixel rounded
    // panel.
    QColor background = palette().color(QPalette::Window);
    background.setAlphaF(0.6f);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(panel, background);
}

} // namespace harkwell
