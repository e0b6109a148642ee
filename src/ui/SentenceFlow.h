#pragma once

// One sentence of the probable transcription, its words laid out like running text. A click
// on a word looks it up; a press on one word and a drag to another selects the words between
// and the release looks them up as one phrase. The word now shown in the inspector stays
// highlighted wherever it occurs.

#include "transcription/Word.h"
#include "ui/SentenceRules.h"

#include <QWidget>

#include <vector>

namespace harkwell {

class AppModel;
class FlowLayout;

// One word: its text as recognised, in a serif face at the sentence's size, on a rounded
// highlight when selected, picked or under the pointer.
class WordView : public QWidget {
    Q_OBJECT
public:
    WordView(const Word &word, bool said, double size, QWidget *parent);

    const Word &word() const { return word_; }
    bool selected() const { return selected_; }
    bool picked() const { return picked_; }
    bool hovered() const { return hover_; }
    void setSelected(bool selected);
    void setPicked(const std::optional<std::string> &picked);
    void setHovered(bool hover);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Word word_;
    QString text_;
    QString cleaned_;
    bool said_;
    double size_;
    bool selected_ = false;
    bool picked_ = false;
    bool hover_ = false;
};

class SentenceFlow : public QWidget {
    Q_OBJECT
public:
    // `sideMargin` is the stage's own margin: the words' padding reaches into it, so that the
    // text itself lines up with the rest of the stage.
    SentenceFlow(AppModel &model, bool main, int sideMargin, QWidget *parent = nullptr);

    // The words and the size to draw them at; the same words again change nothing.
    void setWords(const std::vector<Word> &words, double size);
    const std::vector<Word> &words() const { return words_; }
    double size() const { return size_; }

    // Where each word lies, in this widget's coordinates.
    WordFrames frames() const;
    const std::vector<WordView *> &wordViews() const { return views_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void showSelection();
    void hoverAt(std::optional<QPointF> point);

    AppModel &model_;
    bool main_;
    int sideMargin_;
    double size_ = 22;
    std::vector<Word> words_;
    std::vector<WordView *> views_;
    FlowLayout *layout_;
    WordDrag drag_;
    QPointF pressedAt_;
    bool pressed_ = false;
};

} // namespace harkwell
