#pragma once

// Every disc the library remembers, newest first, with where each stands; a click opens a
// disc's detail of how it was listened to day by day, and closes any other. The sidebar makes a
// new list each time it shows one, so an open detail is forgotten when the list leaves.
//
// A library of many years holds thousands of discs and changes about once a second while a disc
// plays. The list therefore paints its header lines itself, only those in view, and keeps each
// entry by its disc id: a change touches only the entries whose texts differ, the order is taken
// anew only when a date changed, and only the open entry's detail is made of widgets.

#include "common/Time.h"

#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QLabel;

namespace harkwell {

class AppModel;
struct DiscRecord;

// The clickable first line of an entry: the date, the title and the status.
class LibraryHeader {
public:
    const QString &date() const { return date_; }
    const QString &title() const { return title_; }
    const QString &status() const { return status_; }
    bool inDrive() const { return inDrive_; }

private:
    friend class LibraryList;
    QString date_;
    QString title_;
    QString status_;
    bool inDrive_ = false;
};

class LibraryList : public QWidget {
    Q_OBJECT
public:
    explicit LibraryList(AppModel &model, QWidget *parent = nullptr);
    ~LibraryList() override;

    // The disc whose detail shows.
    const std::optional<std::string> &open() const { return open_; }
    void toggle(const std::string &discId);

    // The headers in the order shown, and where each lies in the list.
    const std::vector<const LibraryHeader *> &headers() const { return headers_; }
    QRect headerRect(std::size_t index) const;
    // The lines of the open detail, in order.
    QStringList detailLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // A header and what its texts were made from.
    struct Entry {
        std::string id;
        LibraryHeader header;
        std::size_t index = 0; // in the order shown
        TimePoint date;
        std::string title;
        std::int64_t position = 0;
        std::int64_t totalFrames = 0;
        std::int64_t completions = 0;
        unsigned seen = 0; // the last refresh that found the disc in the library
    };

    // Brings the headers, their order and the open detail up to the library.
    void refresh();
    // Brings one header up to its record (the entry just made when `fresh`); true when its date
    // changed, and with it perhaps the order.
    bool refreshEntry(Entry &entry, const DiscRecord &record, bool fresh);
    void refreshDetail();
    void followPlayhead();
    // Puts the detail under the open header, and asks for a new height when it changed.
    void place();
    // The first header whose line ends below `y`.
    std::size_t firstHeaderFrom(int y) const;
    // The index of the header at a point, if one is there.
    std::optional<std::size_t> headerAt(QPoint point) const;
    int detailHeight() const;

    AppModel &model_;
    QLabel *empty_;
    std::unordered_map<std::string, Entry> entries_; // by disc id
    std::vector<Entry *> order_;
    std::vector<const LibraryHeader *> headers_; // the same order
    unsigned refreshes_ = 0;
    std::optional<std::string> open_;
    std::optional<std::size_t> openIndex_; // where the open disc's header is, when it has one
    QWidget *detail_ = nullptr;            // under the open entry's header
    std::vector<QLabel *> detailLabels_;
    std::optional<std::size_t> pressed_; // the header a press went down on
    int placedHeight_ = 0;
};

} // namespace harkwell
