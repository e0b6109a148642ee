#pragma once

// A long list of rows drawn in one widget: a name on the leading side, limited to one line, and a
// detail on the trailing side, their first baselines aligned. Only the rows in view are drawn,
// and a row's texts are made only when it is first drawn, so that thousands of rows cost little.

#include "ui/Theme.h"

#include <QFont>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace harkwell {

class RowList final : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QFont nameFont;
        QFont detailFont;
        theme::Ink nameColour;
        theme::Ink detailColour;
        int padding = 0; // above and below each row
    };

    explicit RowList(Look look, QWidget *parent = nullptr);

    struct Row {
        QString name;
        QString detail;
    };
    // `count` rows; `row(i)` gives row i's texts when they are first needed.
    void setRows(std::size_t count, std::function<Row(std::size_t)> row);

    std::size_t rowCount() const { return rows_.size(); }
    const QString &name(std::size_t row) const { return texts(row).name; }
    const QString &detail(std::size_t row) const { return texts(row).detail; }
    int rowHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const Row &texts(std::size_t row) const;

    Look look_;
    std::function<Row(std::size_t)> makeRow_;
    mutable std::vector<std::optional<Row>> rows_;
};

} // namespace harkwell
