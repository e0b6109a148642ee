#pragma once

// The system-dictionary lookup as the rest of the program uses it: defining a word from the
// session's dictionary service, the dictionaries' names, and cleaning a clicked word.

#include "lookup/DictEntry.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace harkwell::MacDictionary {

// Starts the dictionary servers in the background, so that the first lookup finds them ready;
// a lookup made before they are waits only for what is still missing.
void prepare();

// The entry for `word` from the dictionary named `name` ("" for all). Blocks for at most the
// service's short time limits.
std::optional<DictEntry> define(const QString &word, const QString &name);

// The display names of the active dictionaries, in their order.
QStringList names();

// The same once the dictionaries are known for the session; nothing before. Never waits for the
// servers to start.
std::optional<QStringList> settledNames();

// Calls `settled` on the main thread once the dictionaries are known for the session (soon after
// this call when they already are), unless `context` is gone by then.
void whenSettled(QObject *context, std::function<void()> settled);

// The clicked word as it is looked up and shown.
QString clean(const QString &word);

} // namespace harkwell::MacDictionary
