/*
 * Runs the dictionary service over DICT servers. makeServers builds either one DictServer for the
 * configured host or one per installed database, each with a one-database dictd configuration
 * written into a temporary folder. databases() asks every server for its list and caches the
 * joined list only once all have answered; the lookups go through define() and turn its
 * definitions into plain text, records or markup. Public methods take mutex_ and then use private
 * helpers that assume it is held, so prepare()'s thread makes an early lookup wait. settled_ and
 * settledCallMutex_ let whenSettled register its callback without waiting on mutex_.
 */
#include "platform/dictionary/DictdService.h"

#include "common/Settings.h"
#include "platform/dictionary/Connections.h"
#include "platform/dictionary/GcideText.h"
#include "platform/dictionary/WordNetText.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <utility>

namespace harkwell::dictionary {

namespace {

QString text(const std::string &utf8) { return QString::fromStdString(utf8); }

// A database found in the data folder: NAME.index with NAME.dict.dz or NAME.dict beside it.
struct Installed {
    QString name;
    QString index;
    QString data;
};

// Pairs each NAME.index, in name order, with its data file. The compressed file is preferred: with
// both wn.dict.dz and wn.dict present, only wn.dict.dz is used. An index with no data file beside
// it is skipped.
std::vector<Installed> installedDatabases(const QString &folder)
{
    std::vector<Installed> found;
    const QDir dir(folder);
    for (const QString &index : dir.entryList({"*.index"}, QDir::Files, QDir::Name)) {
        // Drops the six characters of ".index", so "gcide.index" gives "gcide".
        const QString name = index.chopped(6);
        for (const QString &data : {name + ".dict.dz", name + ".dict"}) {
            if (dir.exists(data)) {
                found.push_back({name, dir.filePath(index), dir.filePath(data)});
                break;
            }
        }
    }
    return found;
}

// dictd's configuration language quotes strings with double quotes; a path holding one cannot
// be written safely and its database is left out.
bool quotable(const QString &path) { return !path.contains('"') && !path.contains('\n'); }

// A database's name is written bare; one that is not a plain word is left out.
bool plainName(const QString &name)
{
    // Allows only letters, digits, underscore, dot and hyphen. An empty name fails because "+"
    // needs at least one character.
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    return word.match(name).hasMatch();
}

} // namespace

DictdService::DictdService(DictdOptions options) : options_(std::move(options)) {}

DictdService::~DictdService()
{
    // The thread uses this object, so it must end before the members it touches are destroyed.
    if (preparing_.joinable())
        preparing_.join();
}

void DictdService::prepare()
{
    // The thread stays joinable until the destructor joins it, so any later call, even after the
    // work has finished, starts nothing.
    if (preparing_.joinable())
        return;
    preparing_ = std::thread([this] {
        // Holds mutex_ for the whole first databases() call, so every public call made meanwhile
        // blocks until the servers have answered or timed out.
        const std::lock_guard lock(mutex_);
        databases();
    });
}

void DictdService::whenSettled(std::function<void()> settled)
{
    {
        const std::lock_guard lock(settledCallMutex_);
        // This pairs with databases(), which stores settled_ before taking the same mutex to
        // collect the callback. Either this call sees true and runs the callback itself, or it
        // stores the callback before databases() can take it. The callback is run outside the
        // lock.
        if (!settled_.load(std::memory_order_acquire)) {
            // Replaces a callback still waiting; the older one is dropped without running.
            settledCall_ = std::move(settled);
            return;
        }
    }
    settled();
}

// A configuration file in the private folder; nothing when it cannot be written.
std::optional<QString> DictdService::writeConfig(const QString &name, const QByteArray &config)
{
    // The temporary folder could not be made, so no private server can be configured.
    if (!configFolder_.isValid())
        return std::nullopt;
    // dictd started by root reads its configuration after it has become its own user; the file
    // holds nothing but database paths.
    QFile::setPermissions(configFolder_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::ExeOther);
    QFile file(configFolder_.filePath(name + ".conf"));
    // A short write counts as a failure, and the database is then left out.
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size())
        return std::nullopt;
    return file.fileName();
}

void DictdService::makeServers()
{
    // exchange returns the old flag, so servers are built at most once, even when that attempt
    // made none. A malformed server setting leaves servers_ empty for the session.
    if (std::exchange(made_, true))
        return;
    // The greeting never gets less than one command: with a timeLimit of 1000 ms and a startLimit
    // of 500 ms, it still gets 1000 ms.
    const DictServer::Limits limits{options_.timeLimit, std::max(options_.timeLimit, options_.startLimit),
                                    options_.restDelay};
    if (!options_.server.isEmpty()) {
        // The last colon splits host from port, so "[::1]:2628" gives "[::1]" and "2628" before
        // the brackets are stripped. A colon at position 0, or none at all, leaves no server.
        const qsizetype colon = options_.server.lastIndexOf(':');
        if (colon <= 0)
            return;
        QString host = options_.server.left(colon);
        if (host.startsWith('[') && host.endsWith(']'))
            host = host.mid(1, host.size() - 2);
        const std::string port = options_.server.mid(colon + 1).toStdString();
        // The host and port are captured by value, so the connect function can be called again for
        // a new attempt after a rest.
        servers_.push_back(std::make_unique<DictServer>(
            [host = host.toStdString(), port](Deadline deadline) { return connectTcp(host, port, deadline); }, limits));
    } else {
        for (const Installed &db : installedDatabases(options_.dataFolder)) {
            // A database whose name or paths cannot be written into the configuration gets no
            // server.
            if (!plainName(db.name) || !quotable(db.index) || !quotable(db.data))
                continue;
            // Gives one configuration per database, e.g. database wn { data
            // "/usr/share/dictd/wn.dict.dz" index "/usr/share/dictd/wn.index" }.
            const auto config = writeConfig(db.name, "database " + db.name.toUtf8() + " { data \"" + db.data.toUtf8() +
                                                         "\" index \"" + db.index.toUtf8() + "\" }\n");
            if (!config)
                continue;
            // Each connection attempt starts a new child of the program on that configuration; the
            // deadline is not used here.
            servers_.push_back(
                std::make_unique<DictServer>([program = options_.program.toStdString(), file = config->toStdString()](
                                                 Deadline) { return startInetdChild(program, file); },
                                             limits));
        }
    }
    // Starting only after every server is built lets all the children load at once before any one
    // is waited on.
    for (const auto &server : servers_)
        server->start();
}

// The databases of every server, in the servers' order; nothing while no server answers.
const std::vector<DictdService::Served> *DictdService::databases()
{
    // Once cached, the list never changes and no server is asked for it again.
    if (databases_)
        return &*databases_;
    makeServers();
    // Kept for the session once every server has answered; until then the servers that did
    // answer serve, and the others are asked again later.
    std::vector<Served> all;
    std::size_t answered = 0;
    // Asked in servers_ order. A server that gives nothing is skipped, but it still keeps the list
    // from settling.
    for (const auto &server : servers_) {
        const auto list = server->showDatabases();
        if (!list)
            continue;
        ++answered;
        for (const Database &db : *list)
            all.push_back({db, server.get()});
    }
    // With no servers at all, 0 equals 0, so an empty list is cached as settled; this happens, for
    // example, with an empty data folder.
    if (answered == servers_.size()) {
        databases_ = std::move(all);
        // The release store comes before the callback is collected, and pairs with the acquire
        // loads in whenSettled and dictionariesSettled.
        settled_.store(true, std::memory_order_release);
        std::function<void()> settled;
        {
            const std::lock_guard lock(settledCallMutex_);
            settled = std::exchange(settledCall_, {});
        }
        // Runs outside settledCallMutex_ but still under the caller's mutex_, which is why the
        // callback must not call the service.
        if (settled)
            settled();
        return &*databases_;
    }
    // Overwritten on every unsettled call, so the returned pointer is good only until the next
    // databases() call; nullptr when no server answered.
    partial_ = std::move(all);
    return answered > 0 ? &partial_ : nullptr;
}

std::optional<std::vector<Dictionary>> DictdService::activeDictionaries()
{
    const std::lock_guard lock(mutex_);
    const auto *list = databases();
    if (!list)
        return std::nullopt;
    std::vector<Dictionary> dictionaries;
    // Ordered first by server, then by each server's own list.
    for (const Served &s : *list)
        dictionaries.push_back({text(s.database.name)});
    return dictionaries;
}

std::optional<QString> DictdService::dictionaryName(const Dictionary &dictionary)
{
    const std::lock_guard lock(mutex_);
    return nameOf(dictionary);
}

std::optional<QString> DictdService::nameOf(const Dictionary &dictionary)
{
    // The first server listing the short name wins when two list the same one.
    if (const auto *list = databases()) {
        for (const Served &s : *list) {
            if (text(s.database.name) == dictionary.id)
                return text(s.database.description);
        }
    }
    return std::nullopt;
}

// The definitions from one dictionary, or from every server in order ("*" on each).
std::optional<std::vector<Definition>> DictdService::define(const Dictionary *dictionary, const QString &word)
{
    const auto *list = databases();
    if (!list)
        return std::nullopt;
    if (dictionary) {
        // Only the first server listing that name is asked. An unknown name gives nothing rather
        // than a search of all.
        for (const Served &s : *list) {
            if (text(s.database.name) == dictionary->id)
                return s.server->define(s.database.name, word.toStdString());
        }
        return std::nullopt;
    }
    // Stays empty when no server answers, and becomes an empty vector when servers answer without
    // definitions; results are joined in server order.
    std::optional<std::vector<Definition>> all;
    for (const auto &server : servers_) {
        auto found = server->define("*", word.toStdString());
        if (!found)
            continue;
        if (!all)
            all.emplace();
        all->insert(all->end(), std::make_move_iterator(found->begin()), std::make_move_iterator(found->end()));
    }
    return all;
}

std::optional<QString> DictdService::textDefinition(const Dictionary *dictionary, const QString &word)
{
    const std::lock_guard lock(mutex_);
    const auto found = define(dictionary, word);
    // Only the first definition is used, and an empty list counts as nothing.
    if (!found || found->empty())
        return std::nullopt;
    const Definition &first = found->front();
    const QString body = text(first.text);
    switch (kindOf(text(first.database))) {
    case Kind::gcide:
        return gcidePlain(body);
    case Kind::wordNet:
        return wordNetPlain(body);
    case Kind::other:
        // simplified() folds line breaks and runs of spaces into single spaces and trims the ends.
        return QString(body).simplified();
    }
    // Reached only by a value outside the three kinds.
    return std::nullopt;
}

std::optional<std::vector<Record>> DictdService::records(const Dictionary *dictionary, const QString &searched)
{
    const std::lock_guard lock(mutex_);
    const auto found = define(dictionary, searched);
    if (!found)
        return std::nullopt;
    // Unlike textDefinition, every definition becomes a record, with its raw text.
    std::vector<Record> records;
    for (const Definition &d : *found)
        records.push_back({text(d.database), text(d.word), text(d.text)});
    return records;
}

std::optional<QString> DictdService::recordData(const Record &record)
{
    const std::lock_guard lock(mutex_);
    switch (kindOf(record.dictionary)) {
    case Kind::gcide:
        return gcideMarkup(record.text);
    case Kind::wordNet:
        return wordNetMarkup(record.text);
    case Kind::other:
        return std::nullopt;
    }
    return std::nullopt;
}

// Which converter reads a database's text: known by its short name, or by its description
// when a configured server names the databases differently.
DictdService::Kind DictdService::kindOf(const QString &dictionary)
{
    QString description;
    // When the dictionary is not listed, the description stays empty and only the short-name tests
    // can match.
    if (const auto name = nameOf({dictionary}))
        description = *name;
    if (dictionary == "gcide" || description.startsWith("The Collaborative International Dictionary of English"))
        return Kind::gcide;
    if (dictionary == "wn" || description.startsWith("WordNet"))
        return Kind::wordNet;
    return Kind::other;
}

DictdOptions systemOptions()
{
    DictdOptions options;
    const settings::Store store;
    // Only the server setting is read; the folder, program and limits keep their DictdOptions
    // defaults.
    options.server = store.value(settings::dictServer).toString();
    return options;
}

DictdService &systemService()
{
    // Built on the first call; the language makes that initialization thread-safe. At exit its
    // destructor joins a running prepare thread.
    static DictdService service(systemOptions());
    return service;
}

} // namespace harkwell::dictionary
