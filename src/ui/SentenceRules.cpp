/*
 * Works only on word frames and word lists, with no widget state, so the flow's behaviour can be
 * checked without painting. wordAt turns a point into a word id. WordDrag keeps its ends as ids,
 * so a drag still resolves after the words are laid out again. draggedRange maps those ids back to
 * positions, and releaseLookup turns the range into the text to look up.
 */
#include "ui/SentenceRules.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace harkwell {

namespace {

bool holds(const QRectF &rect, QPointF p)
{
    // Half-open on each axis: a frame from x 0 to 50 holds 0 but not 50, so two touching frames
    // never both hold a point.
    return p.x() >= rect.left() && p.x() < rect.right() && p.y() >= rect.top() && p.y() < rect.bottom();
}

// Closed at both ends, unlike holds, so a point on a line's top or bottom edge still counts as
// level.
bool level(const QRectF &rect, double y) { return y >= rect.top() && y <= rect.bottom(); }

std::optional<std::size_t> positionOf(const std::vector<Word> &words, const std::optional<QUuid> &id)
{
    if (!id)
        return std::nullopt;
    // With a repeated id, the first occurrence wins.
    const auto it = std::find_if(words.begin(), words.end(), [&](const Word &w) { return w.id == *id; });
    if (it == words.end())
        return std::nullopt;
    return std::size_t(it - words.begin());
}

// Combining marks count as word characters, so trimming never strips an accent from a letter.
bool alphanumeric(char32_t c) { return QChar::isLetterOrNumber(c) || QChar::isMark(c); }

} // namespace

std::optional<QUuid> wordAt(const WordFrames &frames, QPointF point)
{
    // An exact hit is returned straight away, before any distance is weighed.
    for (const auto &[id, rect] : frames) {
        if (holds(rect, point))
            return id;
    }
    std::optional<QUuid> nearest;
    double best = 0;
    for (const auto &[id, rect] : frames) {
        if (!level(rect, point.y()))
            continue;
        const double distance = std::abs(rect.center().x() - point.x());
        // The strict < keeps the earlier frame on a tie: with centres at x 30 and 70 and the point
        // at 50, the first word wins.
        if (!nearest || distance < best) {
            nearest = id;
            best = distance;
        }
    }
    return nearest;
}

void WordDrag::moved(const WordFrames &frames, QPointF start, QPointF now)
{
    // The anchor is set once per drag; later moves only change `to`.
    if (!from)
        from = wordAt(frames, start);
    if (!from)
        return;
    // With the pointer off the words, the last `to` stands.
    if (const auto over = wordAt(frames, now))
        to = over;
}

std::optional<std::pair<std::size_t, std::size_t>> draggedRange(const std::vector<Word> &words, const WordDrag &drag)
{
    const auto a = positionOf(words, drag.from);
    const auto b = positionOf(words, drag.to);
    if (!a || !b)
        return std::nullopt;
    // Ordering the ends lets a backward drag select too: from position 5 to 2 gives (2, 5).
    return std::pair{std::min(*a, *b), std::max(*a, *b)};
}

QString trimmedToAlphanumeric(const QString &text)
{
    // Working in UCS-4 treats a surrogate pair as one character, so it is tested and kept whole.
    const QList<uint> units = text.toUcs4();
    auto first = units.begin();
    auto last = units.end();
    while (first != last && !alphanumeric(char32_t(*first)))
        ++first;
    while (last != first && !alphanumeric(char32_t(*(last - 1))))
        --last;
    // The start pointer is offset by how far `first` advanced; the length is what remains between
    // the two ends.
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(units.data()) + (first - units.begin()), last - first);
}

std::optional<WordLookup> releaseLookup(const std::vector<Word> &words, const WordDrag &drag)
{
    const auto range = draggedRange(words, drag);
    if (!range)
        return std::nullopt;
    // A single word goes out raw with typedIn false, so it is cleaned the same way as a click.
    if (range->first == range->second)
        return WordLookup{QString::fromStdString(words[range->first].text), false};
    QStringList parts;
    for (std::size_t i = range->first; i <= range->second; ++i) {
        const QString part = trimmedToAlphanumeric(QString::fromStdString(words[i].text));
        // Words with nothing alphanumeric in them, such as a lone dash, are dropped rather than
        // leaving doubled spaces.
        if (!part.isEmpty())
            parts << part;
    }
    return WordLookup{parts.join(QLatin1Char(' ')), true};
}

bool isPickedWord(const QString &cleanedText, const std::optional<std::string> &picked)
{
    // With no picked word, nothing matches.
    return picked && cleanedText.compare(QString::fromStdString(*picked), Qt::CaseInsensitive) == 0;
}

} // namespace harkwell
