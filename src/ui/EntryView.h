#pragma once

// One dictionary entry as the inspector shows it: the head word, its pronunciation, each line
// by its kind (senses numbered, sub-senses with a bullet, labels, phrases, running text), and
// "Open in Dictionary" at the foot. Every word of the text lines can be clicked; the view says
// which, and whoever shows it looks the word up. Drawn in one widget, so that a long entry lays
// out and paints quickly.

#include "lookup/DictEntry.h"
#include "ui/ClickableText.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace harkwell {

class PlainButton;

class EntryView final : public QWidget {
    Q_OBJECT
public:
    explicit EntryView(QWidget *parent = nullptr);
    ~EntryView() override;

    void setEntry(const DictEntry &entry);
    const DictEntry &entry() const { return entry_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // Where the first word that spells `text` stands, padding included; nothing when no word
    // of the entry does.
    std::optional<QRect> wordRect(const QString &text) const;
    PlainButton *openButton() const { return open_; }

signals:
    // A word of the entry was clicked: its pieces' texts joined.
    void wordClicked(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Item;
    struct Fonts;
    struct Hit {
        std::size_t item;
        std::size_t token;
        bool operator==(const Hit &) const = default;
    };

    // Lays the items out for a width unless they are laid out for it; the height they take.
    int arrange(int width) const;
    std::optional<Hit> hitAt(QPointF point) const;
    void openInDictionary() const;

    std::unique_ptr<Fonts> fonts_;
    DictEntry entry_;
    mutable std::vector<Item> items_; // laid out for arrangedWidth_ on demand
    PlainButton *open_ = nullptr;     // a child
    mutable int arrangedWidth_ = -1;
    mutable int arrangedHeight_ = 0;
    std::optional<Hit> pressed_;
};

} // namespace harkwell
