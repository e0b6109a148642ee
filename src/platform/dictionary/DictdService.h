#pragma once

// The dictionary service on a DICT server: a dictd on loopback when the setting "dictServer"
// names one ("host:port"), else a private `dictd --inetd` child on the databases installed
// in a data folder, started on first use and kept for the session. Every call is bounded by
// a short time limit; a server that is missing, fails or stays silent finds nothing.

#include "platform/dictionary/DictClient.h"
#include "platform/dictionary/DictionaryService.h"

#include <QTemporaryDir>
#include <chrono>
#include <memory>

namespace harkwell::dictionary {

struct DictdOptions {
    QString server;                          // "host:port", or empty for a private child
    QString dataFolder = "/usr/share/dictd"; // where NAME.index and NAME.dict[.dz] lie
    QString program = "/usr/sbin/dictd";
    std::chrono::milliseconds timeLimit{1000};
    // After a server failed or stayed silent, calls find nothing at once for this long instead
    // of each waiting out its own time limit; then a new server is tried.
    std::chrono::milliseconds restDelay{10000};
};

class DictdService : public DictionaryService {
public:
    explicit DictdService(DictdOptions options);
    ~DictdService() override;

    std::optional<std::vector<Dictionary>> activeDictionaries() override;
    std::optional<QString> dictionaryName(const Dictionary &dictionary) override;
    std::optional<QString> textDefinition(const Dictionary *dictionary, const QString &word) override;
    std::optional<std::vector<Record>> records(const Dictionary *dictionary, const QString &text) override;
    std::optional<QString> recordData(const Record &record) override;

private:
    enum class Kind { gcide, wordNet, other };
    DictClient *client(Deadline deadline);
    std::optional<std::vector<Definition>> define(const Dictionary *dictionary, const QString &word);
    const std::vector<Database> *databases();
    Kind kindOf(const QString &dictionary);
    bool writeConfig();

    DictdOptions options_;
    QTemporaryDir configFolder_;
    std::unique_ptr<DictClient> client_;
    std::optional<std::vector<Database>> databases_;
    std::chrono::steady_clock::time_point resting_{};
};

// The options the program runs with: the "dictServer" setting and the installed databases.
DictdOptions systemOptions();

// The session's service, made on first use.
DictionaryService &systemService();

} // namespace harkwell::dictionary
