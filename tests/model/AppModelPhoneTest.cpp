// The model's answers to a paired phone, asked as the server asks them: path and query in,
// status and body out, and what the hand-over and the following made of it.

#include "ModelFakes.h"

#include "common/Frames.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace harkwell {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using test::ModelRig;
using test::testDisc;

class PhoneRoutes : public ::testing::Test {
protected:
    // Every test starts with a three-track disc titled Lectures inserted; its track 1 starts at
    // 600 × 44,100 frames, as checked further down.
    void SetUp() override { rig.insert(testDisc(3, 600, "Lectures")); }

    // The request with the right code added unless the query names a token of its own.
    Reply ask(const std::string &path, Query query = {})
    {
        // try_emplace leaves an existing key alone, so a case that passes its own token, even an
        // empty one, is sent with that token instead of the right code.
        query.try_emplace("token", rig.model->pairCode());
        return rig.model->answer(path, query);
    }
    json askJson(const std::string &path, Query query = {})
    {
        const Reply reply = ask(path, std::move(query));
        // The status check does not stop the test, so the body is parsed whatever the status was.
        EXPECT_EQ(reply.status, 200) << path;
        return json::parse(reply.body);
    }

    ModelRig rig;
};

TEST_F(PhoneRoutes, StatusAndBodyByPathAndCode)
{
    const std::string wrongCode = R"({"error":"wrong code"})";
    // The table shows that the code is checked before the path: a wrong or empty token gives 403
    // even for an unknown path. With the right code, an unknown path, a trailing slash or other
    // letter case gives 404. A take without a device gives 409, and a lookup without a word still
    // answers 200 with an empty object.
    const struct {
        const char *path;
        Query query;
        int status;
        const char *body; // nullptr: a message, checked elsewhere
    } cases[] = {
        {"/state", {{"token", "000000"}}, 403, R"({"error":"wrong code"})"},
        {"/state", {{"token", ""}}, 403, R"({"error":"wrong code"})"},
        {"/nowhere", {{"token", "x"}}, 403, R"({"error":"wrong code"})"},
        {"/nowhere", {}, 404, "{}"},
        {"/state/", {}, 404, "{}"},
        {"/STATE", {}, 404, "{}"},
        {"/take", {}, 409, "{}"},
        {"/take", {{"device", ""}}, 409, "{}"},
        {"/lookup", {}, 200, "{}"},
        {"/lookup", {{"word", ""}}, 200, "{}"},
        {"/state", {}, 200, nullptr},
        {"/stats", {}, 200, nullptr},
        {"/release", {{"device", "nobody"}}, 200, nullptr},
    };
    for (const auto &c : cases) {
        const Reply reply = ask(c.path, c.query);
        EXPECT_EQ(reply.status, c.status) << c.path;
        // Every reply, error or not, is typed application/json.
        EXPECT_EQ(reply.type, "application/json") << c.path;
        if (c.body)
            EXPECT_EQ(reply.body, c.body) << c.path;
        else
            EXPECT_TRUE(json::parse(reply.body).is_object()) << c.path;
    }
    // None of them changed who holds the listening or looked anything up.
    EXPECT_FALSE(rig.model->remote());
    // The handover stays in its starting Mac state with the flag false.
    EXPECT_EQ(rig.model->handover().state, Handover::State(Handover::Mac{false}));
    EXPECT_FALSE(rig.model->picked());
    // The right code with one digit appended is refused, so the code must match whole and not as a
    // prefix.
    EXPECT_EQ(wrongCode, ask("/stats", {{"token", rig.model->pairCode() + "0"}}).body);
}

TEST_F(PhoneRoutes, TakeStateAndReleaseWalk)
{
    // The Mac player sits at 300,000 frames, which is the live frame a take hands to the phone.
    rig.player->playhead = 300'000;
    // A take: the phone gets the live frame; a second take by it changes nothing.
    EXPECT_EQ(ask("/take", {{"device", "A"}, {"name", "Ann's iPhone"}}).body, R"({"frame":300000})");
    EXPECT_EQ(ask("/take", {{"device", "A"}}).body, R"({"frame":300000})");
    // ASSERT ends the test here if no phone holds the listening, because the lines below read
    // through remote().
    ASSERT_TRUE(rig.model->remote());
    EXPECT_EQ(rig.model->remote()->name, "Ann's iPhone");

    // Its reports move its record and the shown state.
    rig.clock += 2s;
    json state = askJson("/state", {{"device", "A"}, {"pos", "441000"}, {"playing", "1"}});
    EXPECT_EQ(state["listener"], "A");
    EXPECT_EQ(state["listenerName"], "Ann's iPhone");
    EXPECT_EQ(state["frame"], 441'000);
    EXPECT_EQ(state["playing"], true);
    EXPECT_EQ(rig.model->remote()->lastSeen, rig.clock);
    // The reported position is also handed to the phone link's streams.
    EXPECT_EQ(rig.phone->phoneStreams.remoteFrame.load(), 441'000);

    // Reports of others, and polls without a position, change nothing; "true" is not "1".
    const RemoteListener before = *rig.model->remote();
    // The clock moves so that a lastSeen refreshed by any of the next three requests would show in
    // the comparison.
    rig.clock += 1s;
    askJson("/state", {{"device", "B"}, {"pos", "900000"}, {"playing", "0"}});
    // "4x" is not a number, so the whole report is dropped, its lastSeen included.
    askJson("/state", {{"device", "A"}, {"pos", "4x"}});
    askJson("/state", {{"device", "A"}});
    EXPECT_EQ(*rig.model->remote(), before);
    // This report is accepted, but only "1" means playing, so the phone is now taken as paused.
    askJson("/state", {{"device", "A"}, {"pos", "441000"}, {"playing", "true"}});
    EXPECT_FALSE(rig.model->remote()->playing);

    // Another phone takes over at the live frame, named "iPhone" by default; an empty name stays.
    EXPECT_EQ(ask("/take", {{"device", "B"}}).body, R"({"frame":441000})");
    EXPECT_EQ(rig.model->remote()->name, "iPhone");
    EXPECT_EQ(rig.phone->phoneStreams.epoch.load(), 1);
    // A name given as empty is kept empty rather than replaced by the default.
    ask("/take", {{"device", "C"}, {"name", ""}});
    EXPECT_EQ(rig.model->remote()->name, "");

    // The holding phone releases with a position: the Mac holds the listening there, paused.
    state = askJson("/release", {{"device", "C"}, {"pos", "882000"}});
    EXPECT_EQ(state["listener"], "mac");
    EXPECT_FALSE(state.contains("listenerName"));
    EXPECT_FALSE(rig.model->remote());
    EXPECT_EQ(rig.model->frame(), 882'000);
    EXPECT_FALSE(rig.model->isPlaying());
}

TEST_F(PhoneRoutes, AReleaseWithoutAPositionComesBackAtTheLiveFrame)
{
    ask("/take", {{"device", "A"}});
    ask("/state", {{"device", "A"}, {"pos", "1000000"}, {"playing", "1"}});
    rig.clock += 1s;
    askJson("/release", {{"device", "A"}});
    EXPECT_FALSE(rig.model->remote());
    // The phone reported 1,000,000 while playing and 1 s passed before the release, so the Mac
    // resumes at 1,000,000 + 44,100 = 1,044,100.
    EXPECT_EQ(rig.model->frame(), 1'044'100);
    EXPECT_TRUE(rig.model->isPlaying()) << "a playing phone's listening plays on here";
}

TEST_F(PhoneRoutes, TakeWithoutADiscIsRefused)
{
    // With the disc unloaded there is nothing to hand over, so a take answers 409 and no phone is
    // recorded.
    rig.model->unload(Outcome::stopped);
    EXPECT_EQ(ask("/take", {{"device", "A"}}).status, 409);
    EXPECT_FALSE(rig.model->remote());
}

TEST_F(PhoneRoutes, AFarJumpRestartsTheTranscriptionANearOneDoesNot)
{
    rig.model->startFollowing(3'000'000); // followed from 1,897,500
    // followed is 1,102,500 frames, that is 25 s, before 3,000,000.
    const std::int64_t followed = rig.model->followedFrom();
    ask("/take", {{"device", "A"}});
    const std::int64_t live = 3'000'000; // the phone, paused, where the transcription follows
    // The cases bracket the restart rule. Jumping 10 s ahead or 0.5 s before the followed start
    // keeps the transcription. Jumping 25 s ahead or 2 s before restarts it.
    const struct {
        const char *name;
        std::int64_t pos;
        bool restarts;
    } cases[] = {
        {"10 s ahead", live + 441'000, false},
        {"half a second before the followed start", followed - 22'050, false},
        {"25 s ahead", live + 1'102'500, true},
        {"two seconds before the followed start", followed - 88'200, true},
    };
    for (const auto &c : cases) {
        // Each case restarts following and resets the phone's frame, so no case depends on the one
        // before.
        rig.model->startFollowing(3'000'000);
        rig.model->editRemote([&](RemoteListener &r) { r.frame = live; });
        // 5 is a marker: a restart moves the player's playhead to the reported position, and
        // otherwise the playhead stays at 5.
        rig.player->playhead = 5;
        ask("/state", {{"device", "A"}, {"pos", std::to_string(c.pos)}});
        EXPECT_EQ(rig.model->remote()->frame, c.pos) << c.name;
        EXPECT_EQ(rig.phone->phoneStreams.remoteFrame.load(), c.pos) << c.name;
        EXPECT_EQ(rig.model->followedFrom() != followed, c.restarts) << c.name;
        EXPECT_EQ(rig.player->playhead, c.restarts ? c.pos : 5) << c.name;
    }
}

TEST_F(PhoneRoutes, PositionsOffTheDiscAreKeptOnIt)
{
    const std::int64_t total = rig.model->volume()->totalFrames();
    ask("/take", {{"device", "A"}});
    const struct {
        const char *pos;
        std::int64_t kept;
    } cases[] = {{"-5", 0}, {"+12", 12}, {"-9223372036854775808", 0}, {"9223372036854775807", total}};
    for (const auto &c : cases) {
        json state = askJson("/state", {{"device", "A"}, {"pos", c.pos}, {"playing", "1"}});
        EXPECT_EQ(rig.model->remote()->frame, c.kept) << c.pos;
        EXPECT_EQ(state["frame"], c.kept) << c.pos;
        // A playing phone's live frame runs on from there without overflowing, and the state
        // the phone is sent stays on the disc.
        rig.clock += 1s;
        // For the last case kept is total, so the live frame is total + 44,100 while the frame
        // sent in the state stays at total.
        EXPECT_EQ(rig.model->liveFrame(), c.kept + 44'100) << c.pos;
        state = askJson("/state", {{"device", "A"}});
        EXPECT_EQ(state["frame"], std::min(c.kept + 44'100, total)) << c.pos;
        // The levels sent start at the same frame the state shows.
        EXPECT_EQ(state["levelsFrom"], state["frame"]) << c.pos;
    }
    // With the phone at or past the end, one tick marks the disc ended and drops the phone.
    rig.model->tick(); // the end of the disc reached
    EXPECT_TRUE(rig.model->ended());
    EXPECT_FALSE(rig.model->remote());
}

TEST_F(PhoneRoutes, LookupFromThePhoneIsRecordedWithTheDisc)
{
    // A typed lookup answers an empty object and sets the picked word as given, with its letter
    // case kept.
    EXPECT_EQ(ask("/lookup", {{"word", "Lecture"}, {"typed", "1"}}).body, "{}");
    EXPECT_EQ(rig.model->picked(), "Lecture");
    // from names an earlier word, so hall is chained under it, while an empty from starts a chain
    // of its own.
    ask("/lookup", {{"word", "hall"}, {"from", "lecture"}});
    ask("/lookup", {{"word", "room"}, {"from", ""}});
    const auto chains = rig.model->lookupChains();
    ASSERT_EQ(chains.size(), 3u);
    const json lookups = askJson("/state")["lookups"];
    EXPECT_EQ(lookups.size(), 3u);
    // The state lists the newest chain first, each word with its depth, and the word first looked
    // up as Lecture appears as lecture.
    EXPECT_EQ(lookups, json::parse(R"([{"word":"room","depth":0},{"word":"lecture","depth":0},)"
                                   R"({"word":"hall","depth":1}])"));
}

TEST_F(PhoneRoutes, StateWithoutADiscHasOnlyTheAlwaysWrittenKeys)
{
    rig.model->unload(Outcome::stopped);
    // ordered_json keeps the body's key order, so the check covers the order the keys are written
    // in, not just which keys are present.
    const auto state = nlohmann::ordered_json::parse(ask("/state").body);
    std::vector<std::string> keys;
    for (const auto &[key, value] : state.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"listener", "frame", "playing", "previous", "current", "levels",
                                              "levelsFrom", "history"}));
    EXPECT_TRUE(state["levels"].empty());
}

TEST_F(PhoneRoutes, StateOfALoadedDiscWithLevelsSittingsAndEnd)
{
    // A loud second at the start and the disc's last second cached; nothing else.
    const auto audio = rig.model->audio();
    // Two int16 values per frame, all at 16,384, which is half of full scale.
    std::vector<std::int16_t> loud(2 * kChunkFrames, 16'384);
    audio->storeChunk(0, loud.data());
    // Only the first and the last chunk are stored.
    audio->storeChunk(audio->chunkCount() - 1, loud.data());
    // Playing and then pausing makes the disc heard, which gives the single history entry checked
    // below.
    rig.model->send(Handover::MacPlay{});
    rig.model->send(Handover::MacPause{});

    json state = askJson("/state");
    EXPECT_EQ(state["listener"], "mac");
    EXPECT_EQ(state["disc"]["title"], "Lectures");
    EXPECT_EQ(state["disc"]["tracks"].size(), 3u);
    EXPECT_EQ(state["disc"]["tracks"][1]["start"], 600 * 44'100);
    EXPECT_EQ(state["ended"], false);
    ASSERT_EQ(state["levels"].size(), 50u);
    EXPECT_EQ(state["levels"][0], 229); // -6 dB: (20 log10(0.5) + 42) / 40 × 255, cut
    EXPECT_EQ(state["levels"][19], 229);
    EXPECT_EQ(state["levels"][20], 0) << "the second step onwards is not cached";
    EXPECT_EQ(state["history"].size(), 1u);
    EXPECT_EQ(state["history"][0]["glyph"], "▸");
    EXPECT_TRUE(state.contains("next"));
    EXPECT_EQ(state["levelsFrom"], state["frame"]);

    // At the very end the steps that leave the disc are 0.
    rig.model->seek(rig.model->volume()->totalFrames() - 10 * 4'410, false);
    rig.model->tick();
    state = askJson("/state");
    EXPECT_EQ(state["levels"][0], 229);
    EXPECT_EQ(state["levels"][18], 229);
    EXPECT_EQ(state["levels"][20], 0);
}

TEST_F(PhoneRoutes, PieceSourceOnlyForTheLoadedDiscWithTheCode)
{
    const std::string id = rig.model->volume()->id;
    const std::string code = rig.model->pairCode();
    // pieceSource needs the right code, the loaded disc's id and an n that parses whole as a
    // number; a negative n is not refused here.
    const struct {
        const char *name;
        Query query;
        std::optional<std::int64_t> n;
    } cases[] = {
        {"right", {{"token", code}, {"disc", id}, {"n", "2"}}, 2},
        {"negative n passes here", {{"token", code}, {"disc", id}, {"n", "-1"}}, -1},
        {"wrong code", {{"token", "x"}, {"disc", id}, {"n", "2"}}, std::nullopt},
        {"no code", {{"disc", id}, {"n", "2"}}, std::nullopt},
        {"other disc", {{"token", code}, {"disc", "ffff"}, {"n", "2"}}, std::nullopt},
        {"no disc named", {{"token", code}, {"n", "2"}}, std::nullopt},
        {"empty n", {{"token", code}, {"disc", id}, {"n", ""}}, std::nullopt},
        {"no n", {{"token", code}, {"disc", id}}, std::nullopt},
        {"n not a number", {{"token", code}, {"disc", id}, {"n", "2a"}}, std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<PieceSource> source = rig.model->pieceSource(c.query);
        EXPECT_EQ(source.has_value(), c.n.has_value()) << c.name;
        if (source && c.n) {
            EXPECT_EQ(source->n, *c.n) << c.name;
            // The source carries the model's own audio cache.
            EXPECT_EQ(source->audio, rig.model->audio()) << c.name;
        }
    }
    rig.model->unload(Outcome::stopped);
    // After unloading, no source is given even with the right code and id.
    EXPECT_FALSE(rig.model->pieceSource({{"token", code}, {"disc", id}, {"n", "0"}}));
}

TEST_F(PhoneRoutes, BringingBackByThePanelUsesTheGivenFrame)
{
    // With no phone holding the listening, this leaves the handover in its starting Mac state.
    rig.model->endRemote(123);
    EXPECT_EQ(rig.model->handover().state, Handover::State(Handover::Mac{false}));
    ask("/take", {{"device", "A"}});
    // With a phone holding it, the Mac takes over, paused, at the frame given.
    rig.model->endRemote(700'000);
    EXPECT_FALSE(rig.model->remote());
    EXPECT_EQ(rig.model->frame(), 700'000);
    EXPECT_FALSE(rig.model->isPlaying());
}

TEST_F(PhoneRoutes, PairingLinkCarriesTheCode)
{
    const std::string link = rig.model->pairingLink();
    EXPECT_EQ(link.rfind("harkwell://pair?h=", 0), 0u) << link;
    // The last nine characters are "&c=" followed by the code, so the code is taken to be six
    // characters long.
    EXPECT_EQ(link.substr(link.size() - 9), "&c=" + rig.model->pairCode());
}

TEST(PhoneLinkLifetime, TheModelStartsItWithTheCodeAndStopsItWhenItGoes)
{
    auto rig = std::make_unique<ModelRig>();
    test::FakePhoneLink *link = rig->phone;
    // Building the rig starts the link once, with the model as its request handler and the current
    // code.
    EXPECT_EQ(link->starts, 1);
    EXPECT_EQ(link->requests, rig->model.get());
    EXPECT_EQ(link->pairCode, rig->model->pairCode());
    int stops = 0;
    // The fake counts stops into this local, so destroying the model must stop the link exactly
    // once.
    link->stopped = &stops;
    rig->model.reset();
    EXPECT_EQ(stops, 1);
}

} // namespace
} // namespace harkwell
