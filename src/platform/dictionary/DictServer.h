#pragma once

// One DICT server as the dictionary service uses it: how to reach it, the open connection,
// and a rest after it failed, so that a broken server costs one time limit and not one per call.

#include "platform/dictionary/DictClient.h"

#include <chrono>
#include <functional>
#include <memory>

namespace harkwell::dictionary {

class DictServer {
public:
    using Connect = std::function<std::unique_ptr<LineChannel>(Deadline)>;

    struct Limits {
        std::chrono::milliseconds command; // each command
        std::chrono::milliseconds start;   // connecting and the greeting
        std::chrono::milliseconds rest;    // no new attempt this long after a failure
    };

    DictServer(Connect connect, Limits limits);

    // Opens the connection without waiting for the greeting, so that several servers can load
    // their databases at the same time.
    void start();

    std::optional<std::vector<Database>> showDatabases();
    std::optional<std::vector<Definition>> define(const std::string &database, const std::string &word);

private:
    DictClient *client();
    template <class Call> auto withClient(Call call) -> decltype(call(std::declval<DictClient &>(), Deadline{}));
    void rest(std::chrono::steady_clock::time_point now);

    Connect connect_;
    Limits limits_;
    std::unique_ptr<DictClient> client_;
    bool greeted_ = false;
    std::chrono::steady_clock::time_point resting_{};
};

} // namespace harkwell::dictionary
