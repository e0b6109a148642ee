/*
 * Drives the stage of the open main window through the model. A fixture inserts a disc with timed
 * words and puts the playhead inside a sentence. Each test then clicks, drags or changes the model
 * and reads the stage's widgets back. Covered are word lookups, what replaces the sentences while
 * sound plays or no words are heard, the caution and status texts, the phone line, the resume note
 * across days, and the scrubber's press, drag and release. The transport without a disc is covered
 * too.
 */
#include "ui/StageView.h"

#include "transcription/Transcription.h"
#include "ui/Controls.h"
#include "ui/SentenceFlow.h"
#include "ui/TransportView.h"
#include "ui/WindowFixture.h"

#include <QLabel>

#include <functional>

namespace harkwell {
namespace {

using test::centreIn;
using test::testDisc;

struct Stage : test::WindowFixture {
    // "The river, well, then..." under the playhead (its dots end the sentence).
    void SetUp() override
    {
        open();
        // Playhead 105'000 falls inside "The", so flow(1) holds the current sentence's four words
        // and flow(0) holds "Before.".
        insertWithSentences(testDisc(3, 60, "Lectures"),
                            {Word::make("Before.", 10'000, 20'000), Word::make("The", 100'000, 110'000),
                             Word::make("river,", 110'000, 120'000), Word::make("well,", 120'000, 130'000),
                             Word::make("then...", 130'000, 140'000), Word::make("rose.", 140'000, 150'000)},
                            105'000);
        stage = view->stage();
        current = stage->flow(1);
    }
    WordView *word(int index) const { return current->wordViews().at(std::size_t(index)); }

    // Moves the playhead where nothing was said and shows `status` there, as the speech gives it.
    void showStatus(const std::string &status)
    {
        rig.model->setSpeechStatus(status);
        rig.model->seek(2'000'000, false);
        // Each poll calls tick on the model before checking the label; the wait gives up after ten
        // seconds.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                rig.model->tick();
                return stage->statusLabel()->isVisible();
            },
            10'000));
        // The move restarted the speech, whose first status is its own.
        rig.model->setSpeechStatus(status);
    }

    StageView *stage = nullptr;
    SentenceFlow *current = nullptr;
};

TEST_F(Stage, AClickOnAWordLooksItUpAsClicked)
{
    ASSERT_TRUE(stage->sentences()->isVisible());
    ASSERT_EQ(current->wordViews().size(), 4u);
    QTest::mouseClick(current, Qt::LeftButton, {}, centreIn(word(1), current));
    // The clicked "river," is stored with its comma trimmed, and that same word reaches the
    // definition lookup and the disc's record.
    EXPECT_EQ(rig.model->picked(), "river"); // cleaned as a clicked word
    ASSERT_EQ(rig.definitions.size(), 1u);
    EXPECT_EQ(rig.definitions[0].first, "river");
    const DiscRecord *record = rig.model->record();
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->lookups.size(), 1u);
    EXPECT_EQ(record->lookups[0].word, "river");
    EXPECT_FALSE(record->lookups[0].from.has_value());
    // The picked word stays highlighted; the selection has gone.
    EXPECT_TRUE(word(1)->picked());
    EXPECT_FALSE(word(1)->selected());
}

TEST_F(Stage, ADragOverThreeWordsLooksUpThePhraseAsTyped)
{
    QTest::mousePress(current, Qt::LeftButton, {}, centreIn(word(1), current));
    QTest::mouseMove(current, centreIn(word(2), current));
    QTest::mouseMove(current, centreIn(word(3), current));
    // While the button is held, the three words touched show as selected; the release clears the
    // selection.
    EXPECT_TRUE(word(1)->selected() && word(2)->selected() && word(3)->selected());
    EXPECT_FALSE(word(0)->selected());
    QTest::mouseRelease(current, Qt::LeftButton, {}, centreIn(word(3), current));
    EXPECT_EQ(rig.model->picked(), "river well then"); // typed: trimmed, case kept
    ASSERT_EQ(rig.model->record()->lookups.size(), 1u);
    EXPECT_EQ(rig.model->record()->lookups[0].word, "river well then");
    EXPECT_FALSE(word(2)->selected());
    EXPECT_FALSE(word(1)->picked()); // no single word equals a phrase
}

TEST_F(Stage, SentencesGiveWayToSoundAndTheStatusToSentences)
{
    // Four words is within 22, so the current sentence gets the largest size, 40.
    EXPECT_EQ(current->size(), 40);
    EXPECT_EQ(stage->flow(0)->words().front().text, "Before.");
    // Playing hides the sentences behind the quiet area; pausing brings them back.
    rig.model->send(Handover::MacPlay{});
    EXPECT_FALSE(stage->sentences()->isVisible());
    EXPECT_TRUE(stage->quietArea()->isVisible());
    rig.model->send(Handover::MacPause{});
    EXPECT_TRUE(stage->sentences()->isVisible());

    rig.model->seek(2'000'000, false); // no words there: the status shows
    // No word is timed at 2'000'000, so once ticking empties the current sentence, the status
    // label shows the speech's own status.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            rig.model->tick();
            return rig.model->current().empty();
        },
        10'000));
    EXPECT_TRUE(stage->statusLabel()->isVisible());
    EXPECT_EQ(stage->statusLabel()->text(), "Listening ahead");
}

// This is not a Mac: what the listener reads under the sentences, and when the speech cannot
// run here, names this computer.
TEST_F(Stage, TheTextsUnderTheSentencesNameThisComputer)
{
    ASSERT_TRUE(stage->caution()->isVisible());
    EXPECT_EQ(stage->caution()->text(), "A probable transcription, made by this computer so you can look words up. "
                                        "Do not rely on it: refer to the lecture itself.");
    // kNotAvailableText is not shown as it stands; it is replaced by a sentence that names this
    // computer.
    showStatus(kNotAvailableText);
    EXPECT_EQ(stage->statusLabel()->text(), "Sentence display is not available for this language on this computer.");
}

TEST_F(Stage, OutsideTextShowsAsItIs)
{
    // Markup and entities in the status stay literal because the label uses plain text.
    showStatus("<b>bold</b> &amp;");
    EXPECT_EQ(stage->statusLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(stage->statusLabel()->text(), "<b>bold</b> &amp;");
}

TEST_F(Stage, ThePhoneLineIsCutToOneLine)
{
    RemoteListener phone;
    phone.id = "p";
    phone.name = "Ada's iPhone with a rather long name";
    rig.model->setRemote(phone);
    OneLine *line = stage->phoneLine();
    ASSERT_TRUE(line->isVisible());
    EXPECT_TRUE(line->text().startsWith("Playing on Ada's iPhone"));
    // At 1100 wide the long name no longer fits, so the last shown run ends in an ellipsis and the
    // line stays within 22 pixels.
    view->resize(1100, 700); // the stage at its narrowest
    QCoreApplication::processEvents();
    const std::vector<OneLine::Run> shown = line->shownRuns();
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back().text.endsWith(QChar(0x2026)));
    EXPECT_LE(line->height(), 22);
    // With a phone listening, the header shows the phone line rather than the resume note.
    EXPECT_FALSE(stage->resumeNote()->isVisible());
}

TEST_F(Stage, TheResumeNoteFollowsTheDateAcrossMidnight)
{
    // Stopped at 18:45 on Friday 20 December 2019 (UTC), looked at from 20:00 that evening on.
    rig.clock += std::chrono::hours(20);
    // The clock moves to 20:00 and the note is set 75 minutes earlier, at 18:45, at frame 105'000,
    // about 2.4 seconds into track 1.
    rig.model->setResume(ResumeNote{rig.clock - std::chrono::minutes(75), 105'000});
    const struct {
        std::chrono::hours later;
        const char *day;
    } steps[] = {{std::chrono::hours(0), "on Today, "},
                 {std::chrono::hours(5), "on Yesterday, "},
                 {std::chrono::hours(24), "on Friday, Dec 20 at track 1, 0:02."}};
    // The offsets add up: 20:00 is the same day, 01:00 the next day is Yesterday, and a day after
    // that the note names the weekday and date.
    for (const auto &step : steps) {
        rig.clock += step.later;
        // dayChanged is emitted by hand so the stage rewrites the note for the moved clock.
        emit rig.model->dayChanged();
        EXPECT_TRUE(stage->resumeNote()->text().contains(step.day)) << stage->resumeNote()->text().toStdString();
    }
}

TEST_F(Stage, TheScrubbersReleaseSeeksInTheTrackItWasDrawnWith)
{
    Scrubber *bar = stage->transport()->scrubber();
    const QRect track = bar->barRect();
    ASSERT_GT(track.width(), 100);
    const int y = track.center().y();
    const auto at = [&](double fraction) { return QPoint(track.left() + int(track.width() * fraction), y); };
    // A press two per cent of the width left of the bar starts no drag, and its release seeks
    // nothing.
    QTest::mousePress(bar, Qt::LeftButton, {}, at(-0.02)); // beside the bar, where only the knob reaches
    EXPECT_FALSE(bar->dragging().has_value());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at(-0.02));
    EXPECT_EQ(rig.model->frame(), 105'000);

    QTest::mousePress(bar, Qt::LeftButton, {}, at(0.25));
    QTest::mouseMove(bar, at(0.5));
    ASSERT_TRUE(bar->dragging().has_value());
    EXPECT_NEAR(bar->fractions().played, 0.5, 0.01);
    EXPECT_EQ(rig.model->frame(), 105'000); // the playhead waits for the release
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at(0.5));
    const std::int64_t trackFrames = 60 * 44'100;
    // The seek maps the release point's share of the bar onto the track's frames 0 to trackFrames
    // - 1, truncating; half-way gives about 1'323'000.
    EXPECT_EQ(rig.model->frame(),
              std::int64_t(double(trackFrames - 1) * (double(at(0.5).x() - track.left()) / track.width())));

    // Released past the right end: the track's last frame, not the next track.
    QTest::mousePress(bar, Qt::LeftButton, {}, at(0.01));
    QTest::mouseMove(bar, at(1.2));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at(1.2));
    // Past the right end the fraction is clamped, so the seek stops at the track's last frame and
    // stays in track 0.
    EXPECT_EQ(rig.model->frame(), trackFrames - 1);
    EXPECT_EQ(rig.model->trackIndex(), 0u);
}

// A drag cut short by the disc going (the strip is disabled and gets no release) or by another
// disc coming in ends there: the knob shows the playhead again, and nothing is sought.
TEST_F(Stage, TheScrubbersDragEndsWhenItsDiscGoesOrChanges)
{
    const struct {
        const char *name;
        std::function<void(test::ModelRig &)> cut;
    } cases[] = {
        {"ejected", [](test::ModelRig &rig) { rig.model->unload(Outcome::stopped); }},
        {"another disc in its place",
         [](test::ModelRig &rig) {
             rig.model->unload(Outcome::stopped);
             rig.insert(testDisc(2, 90, "Other", "fedcba9876543210fedc"));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a disc; the last step of every case unloads it, so the next case inserts
        // it again.
        if (!rig.model->volume())
            rig.insert(testDisc(3, 60, "Lectures"));
        rig.model->seek(105'000, false);
        Scrubber *bar = stage->transport()->scrubber();
        const QRect track = bar->barRect();
        const auto at = [&](double fraction) {
            return QPoint(track.left() + int(track.width() * fraction), track.center().y());
        };
        QTest::mousePress(bar, Qt::LeftButton, {}, at(0.25));
        QTest::mouseMove(bar, at(0.75));
        ASSERT_TRUE(bar->dragging().has_value());

        c.cut(rig);
        EXPECT_FALSE(bar->dragging().has_value());
        // After an eject a disc goes back in, so the bar has a track to measure the knob against.
        if (!rig.model->volume())
            rig.insert(testDisc(3, 60, "Lectures"));
        QTest::mouseMove(bar, at(0.9)); // the button is still held: it drags nothing now
        const std::int64_t frame = rig.model->frame();
        // byteCount / 4 is the first track's frame count at four bytes a frame, so the knob's
        // fraction is the playhead's share of it.
        EXPECT_NEAR(bar->fractions().played, double(frame) / double(rig.model->volume()->tracks[0].byteCount / 4), 1e-9)
            << "the knob shows the playhead, not the old drag";
        // A release arriving late belongs to no drag.
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at(0.75));
        // The late release finds no drag and leaves the frame alone.
        EXPECT_EQ(rig.model->frame(), frame);
        rig.model->unload(Outcome::stopped);
    }
}

TEST_F(Stage, TheScrubbersKnobShowsWholeAtEitherEnd)
{
    Scrubber *bar = stage->transport()->scrubber();
    for (const std::int64_t frame : {std::int64_t(0), std::int64_t(60 * 44'100 - 1)}) {
        rig.model->seek(frame, false);
        // QRect::right is left + width - 1, so the last frame's knob centre lies one past it; at
        // both ends the knob still fits inside the widget.
        EXPECT_TRUE(QRectF(bar->rect()).contains(bar->knobRect())) << frame;
        EXPECT_NEAR(bar->knobRect().center().x(), frame == 0 ? bar->barRect().left() : bar->barRect().right() + 1, 0.5);
    }
}

TEST_F(Stage, TransportFollowsTheModelAndRestsWithoutADisc)
{
    TransportView *transport = stage->transport();
    EXPECT_EQ(transport->trackNumberText(), "1");
    // On track 1 of three, two tracks remain.
    EXPECT_EQ(transport->discLine().first, "2 tracks to go");
    QTest::mouseClick(transport->playButton(), Qt::LeftButton, {}, transport->playButton()->circle().center());
    EXPECT_TRUE(rig.model->isPlaying());
    EXPECT_EQ(transport->playButton()->toolTip(), "Pause");
    QTest::mouseClick(transport->backButton(), Qt::LeftButton);
    // Back from 105'000, inside track 1, goes to frame 0.
    EXPECT_EQ(rig.model->frame(), 0);

    rig.model->unload(Outcome::stopped);
    EXPECT_FALSE(transport->isEnabled());
    // Without a disc the transport is disabled and shows an en dash for the track number and zero
    // times.
    EXPECT_EQ(transport->trackNumberText(), "\u2013");
    EXPECT_EQ(transport->trackTimes(), (std::pair<QString, QString>{"0:00", "0:00"}));
    EXPECT_EQ(transport->discLine(), (std::pair<QString, QString>{"", "Disc 0:00 of 0:00"}));
    EXPECT_TRUE(stage->noDiscPage()->isVisible());
}

} // namespace
} // namespace harkwell
