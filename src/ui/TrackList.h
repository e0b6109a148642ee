#pragma once

// The tracks of the disc in the drive, one row each; a click plays from a track's start.

#include <QWidget>

#include <vector>

class QLabel;
class QVBoxLayout;

namespace harkwell {

class AppModel;
class Row;

class TrackList : public QWidget {
    Q_OBJECT
public:
    explicit TrackList(AppModel &model, QWidget *parent = nullptr);

    const std::vector<Row *> &rows() const { return rows_; }

private:
    void rebuild();
    void restyle();

    AppModel &model_;
    QVBoxLayout *layout_;
    QLabel *empty_;
    std::vector<Row *> rows_;
    std::size_t shownIndex_ = 0;
};

} // namespace harkwell
