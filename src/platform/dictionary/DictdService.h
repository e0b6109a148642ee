#pragma once

// The dictionary service on DICT servers: a dictd on loopback when the setting "dictServer"
// names one ("host:port"), else private `dictd --inetd` children on the databases installed
// in a data folder, started on first use and kept for the session. Each installed database
// gets a child of its own, so that they load their files side by side at the first lookup;
// together they answer as one server with the databases in the folder's order. Every call is
// bounded by a short time limit; a server that is missing, fails or stays silent finds nothing.
// prepare() starts the servers on a thread of its own, so that the first lookup finds them
// loaded; the service is used by one thread at a time, a call waiting for one under way.

#include "platform/dictionary/DictServer.h"
#include "platform/dictionary/DictionaryService.h"

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace harkwell::dictionary {

struct DictdOptions {
    QString server;                          // "host:port", or empty for a private child
    QString dataFolder = "/usr/share/dictd"; // where NAME.index and NAME.dict[.dz] lie
    QString program = "/usr/sbin/dictd";
    std::chrono::milliseconds timeLimit{1000};
    // A private server loads its databases before it greets; on a busy machine that can take
    // longer than one command, so the greeting of a new connection may take this long.
    std::chrono::milliseconds startLimit{3000};
    // After a server failed or stayed silent, calls find nothing at once for this long instead
    // of each waiting out its own time limit; then a new server is tried.
    std::chrono::milliseconds restDelay{10000};
};

class DictdService : public DictionaryService {
public:
    explicit DictdService(DictdOptions options);
    ~DictdService() override; // waits for prepare() to end

    // Starts the servers and asks them for their databases on a thread of its own; returns at
    // once. A call made meanwhile waits only for what is still missing. Once is enough.
    void prepare();

    // Calls `settled` once the dictionaries have settled: at once, on this thread, when they
    // already have; else on the thread whose call settles them, with the service busy, so it must
    // only hand the news on (post it) and not call the service. A later call replaces one still
    // waiting.
    void whenSettled(std::function<void()> settled);

    std::optional<std::vector<Dictionary>> activeDictionaries() override;
    bool dictionariesSettled() override { return settled_.load(std::memory_order_acquire); }
    std::optional<QString> dictionaryName(const Dictionary &dictionary) override;
    std::optional<QString> textDefinition(const Dictionary *dictionary, const QString &word) override;
    std::optional<std::vector<Record>> records(const Dictionary *dictionary, const QString &text) override;
    std::optional<QString> recordData(const Record &record) override;

private:
    enum class Kind { gcide, wordNet, other };
    struct Served {
        Database database;
        DictServer *server;
    };
    // All below run with mutex_ held.
    void makeServers();
    std::optional<QString> writeConfig(const QString &name, const QByteArray &config);
    const std::vector<Served> *databases();
    std::optional<QString> nameOf(const Dictionary &dictionary);
    std::optional<std::vector<Definition>> define(const Dictionary *dictionary, const QString &word);
    Kind kindOf(const QString &dictionary);

    std::mutex mutex_;                 // held by every call: the servers answer one question at a time
    std::atomic<bool> settled_{false}; // databases_ is set
    std::mutex settledCallMutex_;      // guards settledCall_; never held while a server is asked
    std::function<void()> settledCall_;
    std::thread preparing_;
    DictdOptions options_;
    QTemporaryDir configFolder_;
    bool made_ = false;
    std::vector<std::unique_ptr<DictServer>> servers_;
    std::optional<std::vector<Served>> databases_;
    std::vector<Served> partial_;
};

// The options the program runs with: the "dictServer" setting and the installed databases.
DictdOptions systemOptions();

// The session's service, made on first use.
DictdService &systemService();

} // namespace harkwell::dictionary
