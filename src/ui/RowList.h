#pragma once

// A long list of rows drawn in one widget: a name on the leading side, limited to one line, and a
// detail on the trailing side, their first baselines aligned. Only the rows in view are drawn,
// and a detail is made only when its row is first drawn, so that thousands of rows cost little.

#include <QColor>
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
        QColor nameColour;
        QColor detailColour;
        int padding = 0; // above and below each row
    };

    explicit RowList(Look look, QWidget *parent = nullptr);

    // `names` in order; `detail(i)` gives row i's detail when it is first needed.
    void setRows(std::vector<QString> names, std::function<QString(std::size_t)> detail);

    std::size_t rowCount() const { return names_.size(); }
    const QString &name(std::size_t row) const { return names_[row]; }
    const QString &detail(std::size_t row) const;
    int rowHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look look_;
    std::vector<QString> names_;
    std::function<QString(std::size_t)> makeDetail_;
    mutable std::vector<std::optional<QString>> details_;
};

} // namespace harkwell
