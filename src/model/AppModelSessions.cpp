// Listening sessions and heard time: a session opens the first time the disc becomes audible,
// is refreshed at every save, and closes with the disc's unloading or its end. Heard frames
// reach the library in whole seconds.

#include "model/AppModel.h"

#include "library/Library.h"
#include "model/PlaybackRules.h"

namespace harkwell {

namespace {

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
    if (!volume_)
        return;
    ListenSession session;
    session.id = Uuid::random();
    session.start = now_();
    session.end = now_();
    session.startFrame = frame_;
    session.endFrame = frame_;
    session.outcome = Outcome::listening;
    if (remote_)
        session.device = remote_->name;
    sessionID_ = session.id;
    editRecord([&](DiscRecord &record) { record.sessions.push_back(session); });
    library_->save();
}

void AppModel::persist()
{
    if (!volume_)
        return;
    flushListening();
    editRecord([this](DiscRecord &record) {
        record.position = frame_;
        record.lastHeard = now_();
        if (ListenSession *session = sessionIn(record, sessionID_)) {
            session->end = now_();
            session->endFrame = frame_;
            if (remote_)
                session->device = remote_->name;
        }
    });
    library_->save();
}

void AppModel::closeSession(Outcome outcome)
{
    if (!volume_)
        return;
    if (sessionID_ && outcome != Outcome::finished)
        persist();
    editRecord([&](DiscRecord &record) {
        if (ListenSession *session = sessionIn(record, sessionID_)) {
            session->outcome = outcome;
            session->end = now_();
        }
    });
    sessionID_.reset();
    library_->save();
}

void AppModel::flushListening()
{
    if (!volume_)
        return;
    const HeardCredit credit = creditOf(heardFrames_);
    heardFrames_ = credit.remainder;
    library_->addListening(credit.seconds, volume_->id, now_());
}

} // namespace harkwell
