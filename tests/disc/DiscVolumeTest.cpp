/*
 * These are unit tests for the pieces a DiscVolume is built from, and for opening folders. They
 * cover AIFF header parsing, track numbers and titles taken from file names, and folder volumes
 * ordered by track number. They also cover disc ids from a table of contents or from byte counts,
 * sector layouts from a drive's table of contents, and mounted volumes listed in HARKWELL_VOLUMES.
 * Fixtures write AIFF and .TOC.plist files into temporary folders, one per test. Expected values
 * are given as byte offsets and counts, so each case can be traced from the layout it writes.
 */
#include "disc/Disc.h"
#include "disc/DiscFormat.h"
#include "disc/DiscSources.h"

#include "fixtures/DiscFixtures.h"
#include "platform/cdda/CdDisc.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <numeric>

namespace harkwell {
namespace {

using fixtures::AiffForm;
using fixtures::AiffLayout;

// Samples 1, 2, 3 and so on, 2 bytes each, so ramp(n) makes 2n sound bytes: ramp(40) gives 80.
std::vector<std::int16_t> ramp(std::size_t count)
{
    std::vector<std::int16_t> samples(count);
    std::iota(samples.begin(), samples.end(), std::int16_t{1});
    return samples;
}

// parseAiff sees at most kHeaderBytes of the file together with the file's full size. The SSND
// cases at bytes 496 and 500 probe that limit.
std::optional<disc::AiffData> parse(const std::string &file)
{
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(file.data());
    return disc::parseAiff(std::span(bytes, std::min(file.size(), disc::kHeaderBytes)),
                           static_cast<std::int64_t>(file.size()));
}

// Overwrites four bytes starting at at with value, most significant byte first, as AIFF stores
// sizes. Offset 16 is the size field of the first chunk after the 12-byte FORM header. In plain
// AIFF, 42 and 46 are the SSND size and offset fields.
std::string withBe32(std::string file, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        file[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
    return file;
}

AiffLayout mono()
{
    AiffLayout layout;
    layout.channels = 1;
    return layout;
}

// An empty expected means the file is rejected.
struct HeaderCase {
    const char *name;
    std::string file;
    std::optional<disc::AiffData> expected;
};

TEST(TrackHeader, FindsTheSoundDataOrRejectsTheFile)
{
    const auto samples = ramp(40); // 80 bytes
    auto layout = [](auto change) {
        AiffLayout l;
        change(l);
        return l;
    };
    const auto atRate = [&](const std::string &rate) {
        return fixtures::aiffFile(samples, layout([&](auto &l) { l.sampleRate = rate; }));
    };
    const auto aifc = [&](const char *compression) {
        return fixtures::aiffFile(samples, layout([&](auto &l) {
                                      l.form = AiffForm::AifcNone;
                                      l.compression = compression;
                                  }));
    };
    // In plain AIFF, the 12-byte FORM header, the 26-byte COMM chunk and 16 bytes of SSND header
    // put the sound at byte 54, and an SSND offset of 8 moves it to 62. A frame is two 16-bit
    // channels, 4 bytes, so counts round down: 6 sound bytes give 4, while 3 give no frame and
    // reject the file.
    const std::vector<HeaderCase> cases = {
        {"plain AIFF", fixtures::aiffFile(samples), disc::AiffData{54, 80, false}},
        {"AIFF-C sowt is little-endian",
         fixtures::aiffFile(samples, layout([](auto &l) { l.form = AiffForm::AifcSowt; })),
         disc::AiffData{60, 80, true}},
        {"AIFF-C NONE is big-endian", fixtures::aiffFile(samples, layout([](auto &l) { l.form = AiffForm::AifcNone; })),
         disc::AiffData{74, 80, false}},
        {"FVER and an odd-sized chunk are walked over", fixtures::aiffFile(samples, layout([](auto &l) {
                                                                               l.form = AiffForm::AifcNone;
                                                                               l.fver = true;
                                                                               l.oddChunk = 5;
                                                                           })),
         disc::AiffData{100, 80, false}},
        {"SSND at byte 496 is found", fixtures::aiffFile(samples, layout([](auto &l) { l.ssndAt = 496; })),
         disc::AiffData{512, 80, false}},
        {"SSND at byte 500 is out of reach", fixtures::aiffFile(samples, layout([](auto &l) { l.ssndAt = 500; })),
         std::nullopt},
        {"one channel", fixtures::aiffFile(samples, layout([](auto &l) { l.channels = 1; })), std::nullopt},
        {"8-bit samples", fixtures::aiffFile(samples, layout([](auto &l) { l.bits = 8; })), std::nullopt},
        {"COMM after SSND", fixtures::aiffFile(samples, layout([](auto &l) { l.commAfterSsnd = true; })), std::nullopt},
        {"SSND offset skips bytes", fixtures::aiffFile(samples, layout([](auto &l) { l.ssndOffset = 8; })),
         disc::AiffData{62, 80, false}},
        {"SSND claims more than the file: cut to the file's end, whole frames",
         fixtures::aiffFile(samples, layout([](auto &l) {
                                // The SSND size claims 1000 bytes more than exist. The expected
                                // count stops at the file's end, rounded down to whole 4-byte
                                // frames.
                                l.ssndSizeExtra = 1000;
                                l.trailing = 30;
                            })),
         disc::AiffData{54, 116, false}},
        {"6 sound bytes give 4", fixtures::aiffFile(ramp(3)), disc::AiffData{54, 4, false}},
        {"3 sound bytes are too few", fixtures::aiffFile(ramp(3), layout([](auto &l) { l.ssndSizeExtra = -3; })),
         std::nullopt},
        {"not FORM", "RIFF" + fixtures::aiffFile(samples).substr(4), std::nullopt},
        {"fewer than 54 bytes", fixtures::aiffFile(samples).substr(0, 53), std::nullopt},
        // Hostile sizes: a chunk of 4 GiB ends the walk, and a huge SSND offset or size never
        // gives a count beyond the file.
        {"chunk size 0xFFFFFFFF before SSND",
         withBe32(fixtures::aiffFile(samples, layout([](auto &l) { l.oddChunk = 4; })), 16, 0xFFFFFFFFu), std::nullopt},
        {"SSND offset 0xFFFFFFF0", withBe32(fixtures::aiffFile(samples), 46, 0xFFFFFFF0u), std::nullopt},
        {"SSND size 0xFFFFFFFF", withBe32(fixtures::aiffFile(samples), 42, 0xFFFFFFFFu), disc::AiffData{54, 80, false}},
        // Only CD audio plays as CD audio: 44,100 Hz, and AIFF-C stored uncompressed.
        {"AIFF-C twos is big-endian", aifc("twos"), disc::AiffData{60, 80, false}},
        {"48,000 Hz", atRate("\x40\x0e\xbb\x80\x00\x00\x00\x00\x00\x00"), std::nullopt},
        {"8,000 Hz", atRate("\x40\x0b\xfa\x00\x00\x00\x00\x00\x00\x00"), std::nullopt},
        {"0 Hz", atRate(std::string(10, '\0')), std::nullopt},
        {"NaN", atRate("\x7f\xff\xc0\x00\x00\x00\x00\x00\x00\x00"), std::nullopt},
        {"-44,100 Hz", atRate("\xc0\x0e\xac\x44\x00\x00\x00\x00\x00\x00"), std::nullopt},
        {"44,100.5 Hz", atRate("\x40\x0e\xac\x44\x80\x00\x00\x00\x00\x00"), std::nullopt},
        {"ulaw", aifc("ulaw"), std::nullopt},
        {"fl32", aifc("fl32"), std::nullopt},
        {"ima4", aifc("ima4"), std::nullopt},
    };
    // Each case compares the whole AiffData: data offset, byte count and little-endian flag, in
    // the order the cases list them.
    for (const auto &c : cases)
        EXPECT_EQ(parse(c.file), c.expected) << c.name;
}

TEST(TrackNames, NumberFromTheLeadingDigits)
{
    // Only leading ASCII digits count, and leading zeros are dropped, so 007 gives 7. Non-ASCII
    // digits, a number of eleven digits, or no digits give nothing, and a non-ASCII digit right
    // after an ASCII one spoils the number.
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"12.aiff", 12},
        {"007 Intro.aif", 7},
        {"x.aifc", std::nullopt},
        {"\xd9\xa3 Arabic three.aiff", std::nullopt}, // numeric, but not ASCII digits
        {"99999999999 Too big.aiff", std::nullopt},
        {"3\xd9\xa3 Mixed.aiff", std::nullopt},
    };
    for (const auto &[name, number] : cases)
        EXPECT_EQ(disc::trackNumber(name), number) << name;
}

TEST(TrackNames, TitleRule)
{
    // The text after the track number is trimmed; '<n> Audio Track' and a bare number become
    // 'Track n'. A leading '<word> <n> - ' is cut off only when n equals the track number, with
    // leading zeros allowed. So Chapter 3 on track 2 keeps its text, and a lowercase 'audio track'
    // is kept as written.
    const std::vector<std::tuple<std::string, int, std::string>> cases = {
        {"1 Audio Track", 1, "Track 1"},
        {"03 Track 03 - Overture", 3, "Overture"},
        {"2 Chapter 2 - Home", 2, "Home"},
        {"2 Chapter 3 - Home", 2, "Chapter 3 - Home"},
        {"12", 12, "Track 12"},
        {"01 audio track", 1, "audio track"},
        {"4\t Kapitel 004 - Ende \t", 4, "Ende"},
        {"5 Part 5 - ", 5, "Part 5 -"}, // trimmed first, so the rule no longer matches
    };
    for (const auto &[stem, number, title] : cases)
        EXPECT_EQ(disc::trackTitle(stem, number), title) << stem;
}

class FolderVolume : public ::testing::Test {
protected:
    // Each test gets its own folder named My Lecture, and that name becomes the volume title.
    std::filesystem::path dir_ = test::tempHome() / ("folder-" + std::to_string(counter_++)) / "My Lecture";
    static inline int counter_ = 0;

    void write(const std::string &name, const std::string &bytes) { fixtures::writeFile(dir_ / name, bytes); }
};

TEST_F(FolderVolume, KeepsNumberedTrackFilesInNumberOrder)
{
    // Only files with a leading number and an AIF or AIFF extension in any case are taken.
    // notes.txt, x.aifc without a number, and a FORM file with no usable chunks are skipped.
    write("2 b.aiff", fixtures::aiffFile(ramp(6))); // 12 bytes
    write("1 a.AIF", fixtures::aiffFile(ramp(4)));  // 8 bytes
    write("notes.txt", "2 hello");
    write("x.aifc", fixtures::aiffFile(ramp(4)));
    write("3 broken.aiff", "FORM and nothing else of use in this file at all, no chunks...");
    fixtures::writeToc(dir_, fixtures::tocPlist({{{0, 150}, 300}}), cdda::PlistEncoding::Xml);

    const auto volume = DiscVolume::open(dir_);
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->title, "My Lecture");
    EXPECT_EQ(volume->url, dir_);
    ASSERT_EQ(volume->tracks.size(), 2u);
    // Expected fields: number, title, file, data offset 54, byte count 8, byte start 0,
    // big-endian. The second track's start of 8 is the first track's count.
    EXPECT_EQ(volume->tracks[0], (TrackInfo{1, "a", dir_ / "1 a.AIF", 54, 8, 0, false}));
    EXPECT_EQ(volume->tracks[1], (TrackInfo{2, "b", dir_ / "2 b.aiff", 54, 12, 8, false}));
    EXPECT_EQ(volume->totalBytes(), 20);
    // The 20 bytes make 5 frames of 4 bytes.
    EXPECT_EQ(volume->totalFrames(), 5);
    EXPECT_FALSE(volume->isSectorSource());
}

TEST_F(FolderVolume, EqualNumbersKeepTheListingOrderAndARejectedTrackLeavesNoGap)
{
    write("3 one.aiff", fixtures::aiffFile(ramp(4)));
    write("3 two.aiff", fixtures::aiffFile(ramp(8)));
    write("1 mono.aiff", fixtures::aiffFile(ramp(4), mono()));
    // Both '3 …' files have number 3, so the expected order is the order in which
    // directory_iterator lists them.
    std::vector<std::filesystem::path> listing;
    for (const auto &entry : std::filesystem::directory_iterator(dir_)) {
        if (entry.path().filename().string().starts_with("3 "))
            listing.push_back(entry.path());
    }

    const auto volume = DiscVolume::open(dir_);
    ASSERT_TRUE(volume);
    ASSERT_EQ(volume->tracks.size(), 2u);
    EXPECT_EQ(volume->tracks[0].url, listing[0]);
    EXPECT_EQ(volume->tracks[1].url, listing[1]);
    // The mono file is rejected, and byteStart runs on from 0 across the accepted tracks only.
    EXPECT_EQ(volume->tracks[0].byteStart, 0);
    EXPECT_EQ(volume->tracks[1].byteStart, volume->tracks[0].byteCount);
}

TEST_F(FolderVolume, NothingWithoutAnAcceptedTrack)
{
    write("notes.txt", "");
    write("1 mono.aiff", fixtures::aiffFile(ramp(4), mono()));
    // A folder whose only AIFF file is mono gives no volume, as does a path that does not exist.
    EXPECT_FALSE(DiscVolume::open(dir_));
    EXPECT_FALSE(DiscVolume::open(dir_ / "missing"));
}

TEST(DiscId, TheExampleTablesOfContents)
{
    // Each case gives sessions as track starts plus a leadout, then the joined id parts, then the
    // 20-hex-digit id. Each session's leadout follows its tracks with an L prefix, as the
    // two-session case shows.
    const std::vector<std::tuple<std::vector<fixtures::TocSession>, std::string, std::string>> cases = {
        {{{{0, 15000, 30000}, 45000}}, "0,15000,30000,L45000", "399aaf0ddc71f533535b"},
        {{{{0, 15000}, 30000}, {{41400}, 60000}}, "0,15000,L30000,41400,L60000", "118e2d2d815d061f5091"},
    };
    for (const auto &[sessions, text, id] : cases) {
        // The XML and the binary property list must give the same parts and id.
        for (const auto encoding : {cdda::PlistEncoding::Xml, cdda::PlistEncoding::Binary}) {
            const auto toc = cdda::parsePropertyList(cdda::writePropertyList(fixtures::tocPlist(sessions), encoding));
            ASSERT_TRUE(toc);
            const auto parts = disc::tocParts(*toc);
            EXPECT_EQ(std::accumulate(std::next(parts.begin()), parts.end(), parts.front(),
                                      [](auto a, auto b) { return a + "," + b; }),
                      text);
            EXPECT_EQ(disc::discIdOf(parts), id) << text;
        }
    }
    // The same id that the byte-count test below expects from tracks of 1000, 2000 and 3000 bytes.
    EXPECT_EQ(disc::discIdOf({"1000", "2000", "3000"}), "48d302497bcfad852968");
}

TEST_F(FolderVolume, IdFromByteCountsWhenTheTableOfContentsGivesNothing)
{
    write("1 a.aiff", fixtures::aiffFile(ramp(500)));  // 1000 bytes
    write("2 b.aiff", fixtures::aiffFile(ramp(1000))); // 2000 bytes
    write("3 c.aiff", fixtures::aiffFile(ramp(1500))); // 3000 bytes
    const auto text = [](const char *value) { return cdda::Plist::ofText(value); };
    // None of these tables yields usable integer blocks: one is absent, one unparseable, one has
    // text in place of numbers, one has a session that is no dictionary, one has an array at top.
    // Each must fall back to the id from byte counts.
    const std::vector<std::pair<const char *, std::string>> tables = {
        {"none", ""},
        {"not a property list", "garbage"},
        {"no integers",
         cdda::writePropertyList(cdda::Plist::ofDictionary(
                                     {{"Sessions", cdda::Plist::ofArray({cdda::Plist::ofDictionary(
                                                       {{"Track Array", cdda::Plist::ofArray({cdda::Plist::ofDictionary(
                                                                            {{"Start Block", text("0")}})})},
                                                        {"Leadout Block", text("9")}})})}}),
                                 cdda::PlistEncoding::Xml)},
        {"sessions not all dictionaries",
         cdda::writePropertyList(
             cdda::Plist::ofDictionary(
                 {{"Sessions",
                   cdda::Plist::ofArray({fixtures::tocPlist({{{0}, 10}}).find("Sessions")->items[0], text("x")})}}),
             cdda::PlistEncoding::Binary)},
        {"top level an array",
         cdda::writePropertyList(cdda::Plist::ofArray({fixtures::tocPlist({{{0}, 10}})}), cdda::PlistEncoding::Xml)},
    };
    for (const auto &[name, bytes] : tables) {
        // The file is removed before each case so that an earlier table does not linger; an empty
        // entry leaves no table at all.
        std::filesystem::remove(dir_ / ".TOC.plist");
        if (!bytes.empty())
            write(".TOC.plist", bytes);
        const auto volume = DiscVolume::open(dir_);
        ASSERT_TRUE(volume);
        EXPECT_EQ(volume->id, "48d302497bcfad852968") << name;
    }

    // A valid table replaces the byte-count id with the table's id, the first example of
    // TheExampleTablesOfContents.
    write(".TOC.plist",
          cdda::writePropertyList(fixtures::tocPlist({{{0, 15000, 30000}, 45000}}), cdda::PlistEncoding::Binary));
    const auto volume = DiscVolume::open(dir_);
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->id, "399aaf0ddc71f533535b");
    EXPECT_EQ(volume->id.size(), 20u);
    EXPECT_TRUE(std::all_of(volume->id.begin(), volume->id.end(),
                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }));
}

TEST(SectorLayout, TracksAndIdPartsFromADrivesTableOfContents)
{
    const std::filesystem::path source = "/dev/sr0";
    struct Case {
        const char *name;
        cdda::DiscToc toc;
        std::vector<std::string> parts;
        std::vector<std::pair<std::int64_t, std::int64_t>> tracks; // data offset, byte count
    };
    // Offsets and counts are sectors times 2352. A track ends where the next audio track or its
    // session's leadout begins. In the CD-Extra case the audio session ends 11,400 sectors before
    // 41,400, at 30,000, so track 2 gets 15,000 sectors. A start below 0, or at or past the
    // leadout, leaves a track out.
    const std::vector<Case> cases = {
        {"audio only",
         {{{1, 0, true}, {2, 15000, true}, {3, 30000, true}}, 45000},
         {"0", "15000", "30000", "L45000"},
         {{0, 15000 * 2352}, {15000 * 2352, 15000 * 2352}, {30000 * 2352, 15000 * 2352}}},
        {"CD-Extra: the audio session ends 11,400 sectors before the data track",
         {{{1, 0, true}, {2, 15000, true}, {3, 41400, false}}, 60000},
         {"0", "15000", "L30000", "41400", "L60000"},
         {{0, 15000 * 2352}, {15000 * 2352, 15000 * 2352}}},
        {"data first (mixed mode): the data track is left out",
         {{{1, 0, false}, {2, 20000, true}}, 30000},
         {"0", "20000", "L30000"},
         {{20000 * 2352, 10000 * 2352}}},
        {"an image whose sheet claims more than its data: cut at the end, later tracks left out",
         {{{1, 0, true}, {2, 30, true}, {3, 75, true}, {4, 45000, true}}, 40},
         {"0", "30", "75", "45000", "L40"},
         {{0, 30 * 2352}, {30 * 2352, 10 * 2352}}},
        {"a track without a start of its own (before the disc's) is left out",
         {{{1, 0, true}, {2, 30, true}, {3, -150, true}}, 40},
         {"0", "30", "-150", "L40"},
         {{0, 30 * 2352}}},
    };
    for (const auto &c : cases) {
        const auto layout = disc::sectorLayout(c.toc, source);
        EXPECT_EQ(layout.idParts, c.parts) << c.name;
        ASSERT_EQ(layout.tracks.size(), c.tracks.size()) << c.name;
        // byteStart is the running sum of earlier counts, so tracks are packed from 0 even when
        // dataOffset starts at 20000 × 2352.
        std::int64_t start = 0;
        for (std::size_t i = 0; i < c.tracks.size(); ++i) {
            const auto &track = layout.tracks[i];
            EXPECT_EQ(std::pair(track.dataOffset, track.byteCount), c.tracks[i]) << c.name << " track " << i;
            EXPECT_EQ(track.byteStart, start);
            EXPECT_EQ(track.title, "Track " + std::to_string(track.number));
            EXPECT_EQ(track.url, source);
            // Each sector track is expected to be little-endian, titled 'Track n', and to point at
            // the device.
            EXPECT_TRUE(track.littleEndian);
            start += track.byteCount;
        }
    }
}

TEST(MountedVolumes, ListedFoldersAndImagesWhileTheyExist)
{
    const auto base = test::tempHome() / "listed";
    std::filesystem::create_directories(base / "one");
    fixtures::writeFile(base / "disc.cue", "");
    // Entries are split on ':'. The empty entry from '::' and the folder that does not exist are
    // dropped, while the empty .cue still counts because it exists.
    const std::string list =
        (base / "one").string() + "::" + (base / "gone").string() + ":" + (base / "disc.cue").string();
    // The variable is set only around the call to mounted() and cleared right after it.
    setenv("HARKWELL_VOLUMES", list.c_str(), 1);
    const auto listed = DiscVolume::mounted();
    unsetenv("HARKWELL_VOLUMES");
    const std::vector<std::filesystem::path> expected = {base / "one", base / "disc.cue"};
    // Drives with an audio CD would come first; a build machine has none.
    ASSERT_GE(listed.size(), expected.size());
    // Listed volumes come last, in list order, so only the last two entries are compared.
    EXPECT_EQ(std::vector(listed.end() - 2, listed.end()), expected);
}

} // namespace
} // namespace harkwell
