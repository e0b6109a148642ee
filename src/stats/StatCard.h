#pragma once

// One statistics card: the title and unit, the trend of the last value in the corner, and the
// chart of the series below, on a rounded panel.

#include "stats/StatChart.h"

#include <QWidget>

class QLabel;

namespace harkwell {

class StatCard final : public QWidget {
    Q_OBJECT
public:
    StatCard(const StatGraphData &data, StatInk ink, QWidget *parent = nullptr);

    StatChart *chart() const { return chart_; }
    // The trend's label; nothing when the card shows no trend.
    QLabel *trend() const { return trend_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StatChart *chart_ = nullptr;
    QLabel *trend_ = nullptr;
};

} // namespace harkwell
