#pragma once

// The words looked up on the loaded disc, as the inspector lists them under the entry: chains of
// words reached from one another, the word on display highlighted, each row showing its word
// again when clicked.

#include "library/Records.h"

#include <QAbstractButton>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QLabel;

namespace harkwell {

// One row: the "↳" mark below the first level, the word, and the day it was looked up.
class HistoryRow final : public QAbstractButton {
    Q_OBJECT
public:
    HistoryRow(const Lookup &lookup, int depth, bool onDisplay, TimePoint now, QWidget *parent = nullptr);

    const std::string &word() const { return word_; }
    int depth() const { return depth_; }
    bool onDisplay() const { return onDisplay_; }
    const QString &dateText() const { return date_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::string word_;
    int depth_;
    bool onDisplay_;
    QString date_;
};

class LookupHistory final : public QWidget {
    Q_OBJECT
public:
    explicit LookupHistory(QWidget *parent = nullptr);

    // Shows the first rows of the chains, `picked` (the word on display) highlighted; nothing,
    // header included, when there are no chains. Rows are made again only when something shown
    // changed.
    void setChains(const std::vector<std::pair<Lookup, int>> &chains, const std::optional<std::string> &picked,
                   TimePoint now);

    const std::vector<HistoryRow *> &rows() const { return rows_; }

signals:
    // A row was clicked: the word to show again.
    void chosen(const std::string &word);

private:
    QLabel *header_ = nullptr;
    std::vector<HistoryRow *> rows_;
    std::vector<std::pair<Lookup, int>> shownChains_;
    std::optional<std::string> shownPicked_;
    std::string shownDay_;
};

} // namespace harkwell
