#pragma once

// Every disc the library remembers, newest first, with where each stands; a click opens a
// disc's detail of how it was listened to day by day, and closes any other. The sidebar makes a
// new list each time it shows one, so an open detail is forgotten when the list leaves.

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace harkwell {

class AppModel;
struct DiscRecord;

// The clickable first line of an entry: the date, the title and the status.
class LibraryHeader : public QWidget {
    Q_OBJECT
public:
    LibraryHeader(QString date, QString title, bool inDrive, QWidget *parent = nullptr);

    void setStatus(const QString &status);
    const QString &status() const { return status_; }
    const QString &title() const { return title_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString date_;
    QString title_;
    QString status_;
    bool inDrive_;
};

class LibraryList : public QWidget {
    Q_OBJECT
public:
    explicit LibraryList(AppModel &model, QWidget *parent = nullptr);

    // The disc whose detail shows.
    const std::optional<std::string> &open() const { return open_; }
    void toggle(const std::string &discId);

    const std::vector<LibraryHeader *> &headers() const { return headers_; }
    // The lines of the open detail, in order.
    QStringList detailLines() const;

private:
    void rebuild();
    void followPlayhead();
    QString statusOf(const DiscRecord &record) const;

    AppModel &model_;
    QVBoxLayout *layout_;
    QLabel *empty_;
    std::optional<std::string> open_;
    std::vector<QWidget *> entries_;
    std::vector<LibraryHeader *> headers_;
    std::vector<QLabel *> detail_;
    LibraryHeader *inDrive_ = nullptr;
};

} // namespace harkwell
