#pragma once

// Which word or phrase a press on the sentences means: the hit test over the words' frames,
// the press-and-drag selection by word identity, and the text a release looks up.

#include "transcription/Word.h"

#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

namespace harkwell {

// Where each word of one flow was laid out, in layout order.
using WordFrames = std::vector<std::pair<QUuid, QRectF>>;

// The word meant at a point: the one whose frame holds it (minimum edges in, maximum edges
// out), else of the words level with the point (top and bottom edges in) the one whose centre
// is nearest across, the first on a tie; nothing in a gap between lines or above or below.
std::optional<QUuid> wordAt(const WordFrames &frames, QPointF point);

// One press on a flow: the word it began on and the last word the pointer was over.
struct WordDrag {
    std::optional<QUuid> from;
    std::optional<QUuid> to;

    // A change of the pointer while the button is held: anchors on the word at the press's start
    // (a press that did not start on or level with a word selects nothing), then follows the
    // word at `now`, keeping the last one when the pointer is off the words.
    void moved(const WordFrames &frames, QPointF start, QPointF now);
};

// The positions of the words between the two ends of a drag, in spoken order; nothing when
// either end is not among the words.
std::optional<std::pair<std::size_t, std::size_t>> draggedRange(const std::vector<Word> &words, const WordDrag &drag);

// What a release looks up.
struct WordLookup {
    QString text;
    bool typedIn = false; // a phrase is taken as typed; a single word is cleaned as clicked
    bool operator==(const WordLookup &) const = default;
};

// One word: its text as it stands. Several: each trimmed of what is not a letter, mark or
// number at either end, the empty ones dropped, joined by one space. Nothing without words.
std::optional<WordLookup> releaseLookup(const std::vector<Word> &words, const WordDrag &drag);

// A text without the characters at its ends that are not letters, marks or numbers.
QString trimmedToAlphanumeric(const QString &text);

// Whether a word is the picked word: its cleaned text equals the picked word, ignoring case.
bool isPickedWord(const QString &cleanedText, const std::optional<std::string> &picked);

} // namespace harkwell
