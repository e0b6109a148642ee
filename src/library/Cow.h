#pragma once

// A value held copy-on-write: copies share one allocation until one of them is changed, which
// then copies the value first. Copies may be read on other threads while the owner goes on
// changing its own; only the owner's thread copies, changes or drops the owner's handle.

#include <atomic>
#include <memory>
#include <utility>

namespace harkwell {

template <class T> class Cow {
public:
    Cow() : value_(std::make_shared<T>()) {}
    explicit Cow(T value) : value_(std::make_shared<T>(std::move(value))) {}

    const T &get() const { return *value_; }

    // The value to change, copied first when another handle shares it.
    T &edit()
    {
        if (value_.use_count() != 1) {
            value_ = std::make_shared<T>(std::as_const(*value_));
            return *value_;
        }
        // The last other handle may just have been dropped on another thread after reading
        // the value: that thread's reads happen before the changes made from here on.
        std::atomic_thread_fence(std::memory_order_acquire);
        return *value_;
    }

    bool sharesWith(const Cow &other) const { return value_ == other.value_; }

private:
    std::shared_ptr<T> value_;
};

} // namespace harkwell
