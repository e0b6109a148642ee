#include "platform/dictionary/DictdService.h"

#include "common/Settings.h"
#include "platform/dictionary/Connections.h"
#include "platform/dictionary/GcideText.h"
#include "platform/dictionary/WordNetText.h"

#include <QDir>
#include <QFile>

namespace harkwell::dictionary {

namespace {

QString text(const std::string &utf8) { return QString::fromStdString(utf8); }

// A database found in the data folder: NAME.index with NAME.dict.dz or NAME.dict beside it.
struct Installed {
    QString name;
    QString index;
    QString data;
};

std::vector<Installed> installedDatabases(const QString &folder)
{
    std::vector<Installed> found;
    const QDir dir(folder);
    for (const QString &index : dir.entryList({"*.index"}, QDir::Files, QDir::Name)) {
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

} // namespace

DictdService::DictdService(DictdOptions options) : options_(std::move(options)) {}

DictdService::~DictdService() = default;

bool DictdService::writeConfig()
{
    if (!configFolder_.isValid())
        return false;
    // dictd started by root reads its configuration after it has become its own user; the file
    // holds nothing but database paths.
    QFile::setPermissions(configFolder_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                    QFileDevice::ReadOther | QFileDevice::ExeOther);
    QFile file(configFolder_.filePath("dictd.conf"));
    if (file.exists())
        return true;
    QByteArray config;
    for (const Installed &db : installedDatabases(options_.dataFolder)) {
        if (!quotable(db.name) || !quotable(db.index) || !quotable(db.data))
            continue;
        config += "database " + db.name.toUtf8() + " { data \"" + db.data.toUtf8() + "\" index \"" +
                  db.index.toUtf8() + "\" }\n";
    }
    return file.open(QIODevice::WriteOnly) && file.write(config) == config.size();
}

DictClient *DictdService::client(Deadline deadline)
{
    if (client_ && client_->ready())
        return client_.get();
    if (client_ && !client_->broken())
        client_.reset(); // closed by the server while idle: start afresh at once
    const auto now = std::chrono::steady_clock::now();
    if (client_ || now < resting_) {
        // The connection just broke, or an earlier one did not long ago.
        client_.reset();
        resting_ = std::max(resting_, now + options_.restDelay);
        return nullptr;
    }
    client_.reset();
    std::unique_ptr<LineChannel> channel;
    if (!options_.server.isEmpty()) {
        const qsizetype colon = options_.server.lastIndexOf(':');
        if (colon <= 0)
            return nullptr;
        QString host = options_.server.left(colon);
        if (host.startsWith('[') && host.endsWith(']'))
            host = host.mid(1, host.size() - 2);
        channel = connectTcp(host.toStdString(), options_.server.mid(colon + 1).toStdString(), deadline);
    } else if (writeConfig()) {
        channel = startInetdChild(options_.program.toStdString(), configFolder_.filePath("dictd.conf").toStdString());
    }
    if (channel) {
        client_ = std::make_unique<DictClient>(std::move(channel));
        if (client_->greet(deadline))
            return client_.get();
        client_.reset();
    }
    resting_ = now + options_.restDelay;
    return nullptr;
}

const std::vector<Database> *DictdService::databases()
{
    if (databases_)
        return &*databases_;
    const Deadline deadline = std::chrono::steady_clock::now() + options_.timeLimit;
    if (DictClient *c = client(deadline))
        databases_ = c->showDatabases(deadline);
    return databases_ ? &*databases_ : nullptr;
}

std::optional<std::vector<Dictionary>> DictdService::activeDictionaries()
{
    const auto *list = databases();
    if (!list)
        return std::nullopt;
    std::vector<Dictionary> dictionaries;
    for (const Database &db : *list)
        dictionaries.push_back({text(db.name)});
    return dictionaries;
}

std::optional<QString> DictdService::dictionaryName(const Dictionary &dictionary)
{
    if (const auto *list = databases()) {
        for (const Database &db : *list) {
            if (text(db.name) == dictionary.id)
                return text(db.description);
        }
    }
    return std::nullopt;
}

std::optional<std::vector<Definition>> DictdService::define(const Dictionary *dictionary, const QString &word)
{
    const Deadline deadline = std::chrono::steady_clock::now() + options_.timeLimit;
    DictClient *c = client(deadline);
    if (!c)
        return std::nullopt;
    return c->define(dictionary ? dictionary->id.toStdString() : "*", word.toStdString(), deadline);
}

std::optional<QString> DictdService::textDefinition(const Dictionary *dictionary, const QString &word)
{
    const auto found = define(dictionary, word);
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
        return QString(body).simplified();
    }
    return std::nullopt;
}

std::optional<std::vector<Record>> DictdService::records(const Dictionary *dictionary, const QString &searched)
{
    const auto found = define(dictionary, searched);
    if (!found)
        return std::nullopt;
    std::vector<Record> records;
    for (const Definition &d : *found)
        records.push_back({text(d.database), text(d.word), text(d.text)});
    return records;
}

std::optional<QString> DictdService::recordData(const Record &record)
{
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
    if (const auto name = dictionaryName({dictionary}))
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
    options.server = store.value(settings::dictServer).toString();
    return options;
}

DictionaryService &systemService()
{
    static DictdService service(systemOptions());
    return service;
}

} // namespace harkwell::dictionary
