#include "lookup/MacDictionary.h"

#include "lookup/DictionaryLookup.h"
#include "lookup/WordCleaning.h"
#include "platform/dictionary/DictdService.h"

#include <QCoreApplication>
#include <QPointer>

namespace harkwell::MacDictionary {

namespace {

// The session's lookup: the active dictionaries and their names are kept once every server has
// answered.
DictionaryLookup &lookup()
{
    static DictionaryLookup instance(dictionary::systemService());
    return instance;
}

} // namespace

void prepare() { dictionary::systemService().prepare(); }

std::optional<DictEntry> define(const QString &word, const QString &name) { return lookup().define(word, name); }

QStringList names() { return lookup().names(); }

std::optional<QStringList> settledNames() { return lookup().settledNames(); }

void whenSettled(QObject *context, std::function<void()> settled)
{
    // Told on whichever thread settles the service: the news is posted to the main thread.
    dictionary::systemService().whenSettled([guard = QPointer(context), settled = std::move(settled)] {
        if (QCoreApplication *app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                app,
                [guard, settled] {
                    if (guard)
                        settled();
                },
                Qt::QueuedConnection);
        }
    });
}

QString clean(const QString &word) { return cleanWord(word); }

} // namespace harkwell::MacDictionary
