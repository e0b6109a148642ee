#pragma once

// The statistics page: the title, the three cards with the Daily/Weekly switch (or a note while
// there are fewer than three days of listening), every disc with what was heard of it, and the
// words looked up. It reads the library and follows its every change; its one state of its own
// is the switch, kept in the settings.

#include "common/Time.h"

#include <QScrollArea>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QLabel;

namespace harkwell {

class CardGrid;
class Library;
class RowList;
class StatCard;
class PlainButton;

class StatsView final : public QScrollArea {
    Q_OBJECT
public:
    // `now` is the clock the dates and the charts' days are reckoned from.
    explicit StatsView(
        Library &library, std::function<TimePoint()> now = [] { return std::chrono::system_clock::now(); },
        QWidget *parent = nullptr);

    // The local date changed: the rows' "Today" and "Yesterday" and the charts' last day are made
    // again, at once while the page is shown, else when it is next shown.
    void newDay();

    // The switch: weekly buckets in the cards, else daily ones. Stored at every click.
    bool weekly() const;

    // The parts, for tests and the window's checks.
    PlainButton *dailyButton() const { return daily_; }
    PlainButton *weeklyButton() const { return weeklyButton_; }
    QLabel *note() const { return note_; }
    const std::vector<StatCard *> &cards() const { return cards_; }
    RowList *discs() const { return discs_; }
    RowList *words() const { return words_; }
    QLabel *noWords() const { return noWords_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // What the page shows is out of date: it is built again in a later turn while shown.
    void outdated();
    void rebuild();
    void showCards();
    void choose(bool weekly);

    Library &library_;
    std::function<TimePoint()> now_;
    bool stale_ = true; // the library changed since the page was last built
    bool rebuildQueued_ = false;
    std::map<std::string, double> minutes_, completions_, wordsByDay_;

    PlainButton *daily_ = nullptr;
    PlainButton *weeklyButton_ = nullptr;
    QWidget *switchRow_ = nullptr;
    CardGrid *grid_ = nullptr;
    QLabel *note_ = nullptr;
    QWidget *noteBox_ = nullptr; // the note with its padding
    std::vector<StatCard *> cards_;
    RowList *discs_ = nullptr;
    RowList *words_ = nullptr;
    QLabel *noWords_ = nullptr;
};

} // namespace harkwell
