// The phone link's side of the model: the answers to a paired phone's requests, the state it
// is sent, the pieces it may fetch, and the panel's way of bringing the listening back.

#include "model/AppModel.h"

#include "disc/DiscAudio.h"
#include "library/Library.h"
#include "model/Playback.h"
#include "phone/Addresses.h"
#include "phone/Messages.h"
#include "phone/Pairing.h"

#include <algorithm>

namespace harkwell {

namespace {

constexpr std::int64_t kBehindFollowed = 44'100; // 1 s before the transcription's start...
constexpr std::int64_t kAheadOfLive = 882'000;   // ...or 20 s past the live position: a jump
constexpr std::int64_t kLevelStep = 4'410;       // 0.1 s between the state's meter levels

// Whether a phone's reported position lies outside what the transcription follows.
bool jumpedAway(std::int64_t position, std::int64_t followedFrom, std::int64_t live)
{
    // Worked example: with the transcription followed from frame 441,000 and the live frame at
    // 1,000,000, a report below 396,900 or above 1,882,000 is a jump. Anything in between keeps
    // the current following.
    return position < followedFrom - kBehindFollowed || position > live + kAheadOfLive;
}

Reply noData(int status) { return jsonReply(status, std::string(phone::kNoData)); }

} // namespace

// Every path first needs the pair code in the token parameter. A mismatch answers 403 before the
// path is looked at, and an unknown path gets 404.
Reply AppModel::answer(const std::string &path, const Query &query)
{
    if (!codeMatches(queryValue(query, "token"), link_.pairCode))
        return jsonReply(403, std::string(phone::kWrongCode));
    const std::string device = queryValue(query, "device");
    if (path == "/state") {
        // The phone's position is taken before the state is built, so the reply already reflects
        // this report.
        reportPosition(device, query);
        return wireReply(wireState());
    }
    if (path == "/take")
        return take(device, query);
    if (path == "/release") {
        // The listening goes back to the Mac at the phone's position, when the request carries a
        // usable one.
        send(Handover::Release{device}, phonePosition(query));
        return wireReply(wireState());
    }
    if (path == "/lookup") {
        const std::string word = queryValue(query, "word");
        const std::string from = queryValue(query, "from");
        // An empty word is ignored, but the reply is 200 either way. A word that is given is
        // recorded like a lookup on the Mac, not as a revisit.
        if (!word.empty()) {
            lookUp(QString::fromStdString(word), queryValue(query, "typed") == "1",
                   from.empty() ? std::nullopt : std::optional<QString>(QString::fromStdString(from)), false);
        }
        return noData(200);
    }
    if (path == "/stats")
        return wireReply(wireStats(*parts_.library, parts_.now()));
    return noData(404);
}

std::optional<std::int64_t> AppModel::phonePosition(const Query &query) const
{
    // Gives nothing when pos is missing or not a decimal number, or when no disc is loaded.
    const auto position = decimalNumber(queryValue(query, "pos"));
    if (!position || !disc_.volume)
        return std::nullopt;
    // Kept on the disc before anything adds to it: the live frame runs on from it.
    return std::clamp<std::int64_t>(*position, 0, disc_.volume->totalFrames());
}

void AppModel::reportPosition(const std::string &device, const Query &query)
{
    const std::optional<std::int64_t> position = phonePosition(query);
    // Only the device that holds the listening may move it. Reports from any other phone, or
    // without a position, are ignored.
    if (!link_.remote || link_.remote->id != device || !position)
        return;
    // A jump moves the Mac's playhead and restarts the transcription from the phone's position.
    // Smaller drifts leave the following alone.
    if (jumpedAway(*position, transcript_.followedFrom, liveFrame())) {
        parts_.player->moveTo(*position);
        startFollowing(*position);
    }
    const TimePoint now = parts_.now();
    editRemote([&](RemoteListener &remote) {
        remote.frame = *position;
        remote.at = now;
        remote.lastSeen = now;
    });
    parts_.phone->streams().remoteFrame.store(*position);
    // The handover keeps the reported playing flag only when this device is the current holder.
    send(Handover::Report{device, queryValue(query, "playing") == "1"});
}

Reply AppModel::take(const std::string &device, const Query &query)
{
    // Answers 409 without a disc or a device id. After the Take event it checks that this device
    // now holds the listening, and answers 409 again if the handover did not give it.
    if (!disc_.volume || device.empty())
        return noData(409);
    send(Handover::Take{device, queryValue(query, "name", "iPhone")});
    if (!link_.remote || link_.remote->id != device)
        return noData(409);
    // The phone is told the frame kept for it as remote listener.
    return wireReply(WireTake{link_.remote->frame});
}

std::optional<PieceSource> AppModel::pieceSource(const Query &query)
{
    // A piece needs the pair code, loaded audio, and a disc id equal to the loaded disc's. A phone
    // asking with another disc's id gets nothing.
    if (!codeMatches(queryValue(query, "token"), link_.pairCode) || !disc_.audio || !disc_.volume)
        return std::nullopt;
    const auto disc = query.find("disc");
    if (disc == query.end() || disc->second != disc_.volume->id)
        return std::nullopt;
    const std::optional<std::int64_t> n = decimalNumber(queryValue(query, "n"));
    if (!n)
        return std::nullopt;
    return PieceSource{disc_.audio, *n};
}

WireState AppModel::wireState() const
{
    WireState state;
    // A playing phone's live frame runs on past its last report, which may have been the end.
    const std::int64_t live =
        disc_.volume ? std::clamp<std::int64_t>(liveFrame(), 0, disc_.volume->totalFrames()) : liveFrame();
    state.frame = live;
    state.levelsFrom = live;
    // The listener is the phone's id, or "mac" while the Mac holds the listening.
    state.listener = link_.remote ? link_.remote->id : "mac";
    if (link_.remote)
        state.listenerName = link_.remote->name;
    state.playing = audible();
    state.note = transcript_.speechStatus;

    const DiscRecord *found = record();
    // Without a disc or its record, only the position, listener, playing flag and speech note are
    // sent.
    if (!disc_.volume || !found)
        return state;
    state.disc = wireDisc(*disc_.volume, *found);
    state.previous = wireWords(transcript_.previous);
    state.next = wireWords(transcript_.upcoming);
    state.current = wireWords(transcript_.current);
    // Left and right levels interleave, kLevelSteps pairs from the live frame onward. Each level
    // is multiplied by 255 and truncated.
    state.levels.reserve(2 * phone::kLevelSteps);
    for (int step = 0; step < phone::kLevelSteps; ++step) {
        const auto [left, right] = level(live + step * kLevelStep);
        state.levels.push_back(static_cast<std::int64_t>(left * 255));
        state.levels.push_back(static_cast<std::int64_t>(right * 255));
    }
    state.history = wireHistory(*found, parts_.now());
    state.ended = transport_.ended;
    std::vector<WireLookup> lookups;
    // Only the first kLookupsSent chains are sent, in the order lookupChains gives them.
    for (const auto &[lookup, depth] : lookupChains()) {
        if (lookups.size() == phone::kLookupsSent)
            break;
        lookups.push_back({lookup.word, depth});
    }
    state.lookups = std::move(lookups);
    return state;
}

void AppModel::endRemote(std::int64_t frame)
{
    // Only while a phone listens: the Mac pause brings the listening home, paused at frame.
    if (link_.remote)
        send(Handover::MacPause{}, frame);
}

std::string AppModel::pairingLink() const { return harkwell::pairingLink(macAddresses(), link_.pairCode); }

} // namespace harkwell
