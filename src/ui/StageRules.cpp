/*
 * Pure functions that turn model flags into the stage's choices and build its header and status
 * strings. Each decision function checks its flags in a fixed order, so the first true flag wins.
 */
#include "ui/StageRules.h"

#include "common/TextFormat.h"
#include "library/Records.h"
#include "model/AppModel.h"

namespace harkwell {

const char *const kPhoneTail =
    " \u00b7 sent from this disc \u00b7 stops the moment the disc is ejected. Press play here to bring it back.";

StageContent stageContent(bool showingStats, bool discLoaded)
{
    if (showingStats)
        return StageContent::stats;
    return discLoaded ? StageContent::listening : StageContent::noDisc;
}

// A phone outranks the resume note. The note needs both a resume point and a record, because its
// text reads the place from the record.
StageHeader stageHeader(bool phoneHolds, bool hasResume, bool hasRecord)
{
    if (phoneHolds)
        return StageHeader::phone;
    if (hasResume && hasRecord)
        return StageHeader::resume;
    return StageHeader::empty;
}

StageMiddle stageMiddle(bool audible, bool hasCurrentSentence)
{
    if (audible)
        return StageMiddle::quiet;
    return hasCurrentSentence ? StageMiddle::sentences : StageMiddle::status;
}

// Steps down by word count: 22 words draws at 40, 23 to 34 words at 34, and 35 or more at 28.
double currentSentenceSize(std::size_t words)
{
    if (words <= 22)
        return 40;
    if (words <= 34)
        return 34;
    return 28;
}

std::string resumeNoteText(const ResumeNote &note, const DiscRecord &record, TimePoint now)
{
    std::string text = "You stopped ";
    if (note.stoppedOn)
        text += "on " + friendly(*note.stoppedOn, now) + " ";
    return text + "at " + record.place(note.stoppedAt) + ". Ready 20 seconds before that.";
}

std::string stageStatusText(const std::optional<std::string> &speechStatus)
{
    return speechStatus.value_or("Press play.");
}

std::string phoneLead(const std::string &phoneName) { return "Playing on " + phoneName; }

} // namespace harkwell
