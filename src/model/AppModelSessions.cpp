// Listening sessions and heard time: a session opens the first time the disc becomes audible,
// is refreshed at every save, and closes with the disc's unloading or its end. Heard frames
// reach the library in whole seconds.

#include "model/AppModel.h"

#include "library/Library.h"
#include "model/PlaybackRules.h"

namespace harkwell {

namespace {

// Returns the session with the given id in this record. Returns null when there is no id or the id
// is not in the record.
ListenSession *sessionIn(DiscRecord &record, const std::optional<Uuid> &id)
{
    if (!id)
        return nullptr;
    const auto it = std::find_if(record.sessions.begin(), record.sessions.end(),
                                 [&](const ListenSession &s) { return s.id == *id; });
    return it == record.sessions.end() ? nullptr : &*it;
}

} // namespace

void AppModel::openSession()
{
    if (!disc_.volume)
        return;
    ListenSession session;
    session.id = Uuid::random();
    session.start = parts_.now();
    // A new session starts and ends at the same moment and frame. persist later moves its end on.
    session.end = parts_.now();
    session.startFrame = transport_.frame;
    session.endFrame = transport_.frame;
    session.outcome = Outcome::listening;
    if (link_.remote)
        session.device = link_.remote->name;
    // The id is kept in the model before the record is edited, so later saves find this session.
    listening_.sessionID = session.id;
    editRecord([&](DiscRecord &record) { record.sessions.push_back(session); });
    parts_.library->save();
}

void AppModel::persist()
{
    if (!disc_.volume)
        return;
    // Whole seconds of heard frames go to the library first, and the rest waits for the next
    // flush.
    flushListening();
    editRecord([this](DiscRecord &record) {
        record.position = transport_.frame;
        record.lastHeard = parts_.now();
        if (ListenSession *session = sessionIn(record, listening_.sessionID)) {
            session->end = parts_.now();
            session->endFrame = transport_.frame;
            if (link_.remote)
                session->device = link_.remote->name;
        }
    });
    parts_.library->save();
}

void AppModel::closeSession(Outcome outcome)
{
    if (!disc_.volume)
        return;
    // Finishing skips this save, because finish flushes the heard time itself and sets the
    // position to 0 afterwards. Any other outcome first brings the session and position up to
    // date.
    if (listening_.sessionID && outcome != Outcome::finished)
        persist();
    editRecord([&](DiscRecord &record) {
        if (ListenSession *session = sessionIn(record, listening_.sessionID)) {
            session->outcome = outcome;
            session->end = parts_.now();
        }
    });
    // The id is forgotten even if no session matched, so no later save touches this session.
    listening_.sessionID.reset();
    parts_.library->save();
}

void AppModel::flushListening()
{
    if (!disc_.volume)
        return;
    // Heard frames are turned into whole seconds. The remainder stays in heardFrames and is
    // carried into the next flush.
    const HeardCredit credit = creditOf(listening_.heardFrames);
    listening_.heardFrames = credit.remainder;
    parts_.library->addListening(credit.seconds, disc_.volume->id, parts_.now());
}

} // namespace harkwell
