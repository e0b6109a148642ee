#pragma once

// One clickable line of a sidebar list: a short mark in a fixed slot, a title on one line, an
// optional detail under it, and an optional short text at the trailing end; highlighted when it
// is the current line, dimmed when it is past, and shaded while the pointer is over it.

#include <QWidget>

#include <functional>
#include <optional>

namespace harkwell {

struct RowContent {
    QString glyph;
    QString title;
    std::optional<QString> detail;
    std::optional<QString> trailing;
    bool highlighted = false;
    bool dimmed = false;
    bool operator==(const RowContent &) const = default;
};

class Row : public QWidget {
    Q_OBJECT
public:
    Row(RowContent content, std::function<void()> action, QWidget *parent = nullptr);

    void setContent(RowContent content);
    const RowContent &content() const { return content_; }
    bool hovered() const { return hover_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QFont titleFont() const;
    QRect detailRect(int width) const;

    RowContent content_;
    std::function<void()> action_;
    bool hover_ = false;
};

} // namespace harkwell
