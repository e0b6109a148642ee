/*
 * Drives the executable's --makeicon and --deckbench modes, and calls drawIcon, iconDeck and
 * benchDeck directly. harkwell() starts the binary with the given arguments, waits up to five
 * minutes and collects the exit code and both output streams. The icon tests check each option
 * set's size, alpha channel, corner transparency and a dark panel pixel, and that an unwritable
 * path fails. The bench tests check its one-line report and that the bench frames differ from one
 * another.
 */
#include "diagnostics/DeckBench.h"
#include "diagnostics/MakeIcon.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace harkwell {
namespace {

struct ModeRun {
    int status = -1;
    QString out, err;
};

ModeRun harkwell(const QStringList &arguments)
{
    QProcess process;
    process.start(HARKWELL_EXE, arguments);
    ModeRun run;
    if (!process.waitForFinished(300'000))
        return run;
    // A crash yields -1 rather than an exit code, so it never matches an expected 0 or 1; a
    // timeout returns the default run, which is also -1.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

TEST(MakeIconMode, VariantsHaveTheirSizeAlphaAndCorners)
{
    QTemporaryDir dir;
    // Only --phone alone gives an opaque icon with solid corners; --bare doubles the edge to 2048.
    struct Case {
        QStringList options;
        int size;
        bool alpha;
        bool transparentCorner;
    } cases[] = {
        {{}, 1024, true, true},
        {{"--phone"}, 1024, false, false},
        {{"--bare"}, 2048, true, true},
        {{"--phone", "--bare", "--ended"}, 2048, true, true},
    };
    for (const Case &c : cases) {
        // Every case writes to the same path, so each run's file replaces the last before it is
        // read back.
        const QString path = dir.filePath("icon.png");
        const ModeRun run = harkwell(QStringList{"--makeicon", path} + c.options);
        ASSERT_EQ(run.status, 0) << c.options.join(' ').toStdString() << run.err.toStdString();
        const QImage icon(path);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(c.size, c.size));
        EXPECT_EQ(icon.hasAlphaChannel(), c.alpha) << c.options.join(' ').toStdString();
        for (const QPoint corner : {QPoint(0, 0), QPoint(c.size - 1, c.size - 1)})
            EXPECT_EQ(icon.pixelColor(corner).alpha() == 0, c.transparentCorner) << c.options.join(' ').toStdString();
        // The deck's lower panel, at design point (130, 250), is opaque and dark in every
        // variant: the phone's deck is 730 points wide, the Mac's 650, both 6 points low.
        const bool phone = c.options.contains("--phone");
        const double width = phone ? 730 : 650;
        // The deck's height is width × 272/260, centred in 1024 points and moved 6 points down.
        // For the Mac, 650 gives a height of 680, so top = (1024 − 680)/2 + 6 = 178, and design y
        // 250 lands at 178 + 250 × 2.5 = 803 points, doubled for a 2048 icon.
        const double top = (1024 - width * 272 / 260) / 2 + 6;
        const double perPoint = c.size / 1024.0;
        const QColor panel = icon.pixelColor(int(512 * perPoint), int((top + 250 * width / 260) * perPoint));
        EXPECT_EQ(panel.alpha(), 255);
        EXPECT_LT(panel.lightness(), 60);
    }
}

TEST(MakeIconMode, MacIconKeepsAMarginAroundTheRoundedBackdrop)
{
    const QImage icon = drawIcon(false, 0, false);
    // Column 99 is clear and column 101 opaque on the middle row, so the backdrop's left edge lies
    // between them.
    EXPECT_EQ(icon.pixelColor(99, 512).alpha(), 0);
    EXPECT_EQ(icon.pixelColor(101, 512).alpha(), 255);
    // The rounded corner of the backdrop leaves its square corner clear.
    EXPECT_EQ(icon.pixelColor(110, 110).alpha(), 0);
    EXPECT_EQ(icon.pixelColor(512, 110).alpha(), 255);
}

TEST(MakeIconMode, StatesChooseTheDeck)
{
    // State 0 is a playing deck, 1 an ended deck with a disc loaded, and 2 a deck with no disc; 2
    // must draw differently from 1.
    EXPECT_TRUE(iconDeck(0).playing);
    EXPECT_TRUE(iconDeck(1).ended);
    EXPECT_TRUE(iconDeck(1).loaded);
    EXPECT_FALSE(iconDeck(2).loaded);
    EXPECT_NE(drawIcon(true, 1, false), drawIcon(true, 2, false));
}

TEST(MakeIconMode, AFileThatCannotBeWrittenFails)
{
    QTemporaryDir dir;
    const ModeRun run = harkwell({"--makeicon", dir.filePath("missing/folder/icon.png")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("could not write the icon")) << run.err.toStdString();
    // A failed write must leave no file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/folder/icon.png")));
}

TEST(DeckBenchMode, PrintsOneLineAndSucceeds)
{
    const ModeRun run = harkwell({"--deckbench"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d ms a frame at iPhone size\\n$").match(run.out).hasMatch())
        << run.out.toStdString();
}

TEST(DeckBenchMode, PicturesDifferFromEachOther)
{
    EXPECT_NE(benchDeck(0), benchDeck(1));
    // Frame 39 advances progress 0.0039 past 0.3, and frame 30 has a spin of exactly 1.
    EXPECT_DOUBLE_EQ(benchDeck(39).progress, 0.3 + 0.0039);
    EXPECT_DOUBLE_EQ(benchDeck(30).spin, 1);
}

} // namespace
} // namespace harkwell
