#pragma once

// The model's change rule: a write of an equal value is stored silently, a different value is
// stored and announced. Equality is the type's own, so a number that is not a number always
// counts as a change.

#include <QObject>
#include <utility>

namespace harkwell {

template <typename T, typename Owner> bool store(Owner *owner, T &field, T value, void (Owner::*changed)())
{
    const bool differs = !(field == value);
    field = std::move(value);
    if (differs)
        emit(owner->*changed)();
    return differs;
}

} // namespace harkwell
