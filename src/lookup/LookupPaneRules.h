#pragma once

// The small rules of the inspector column: its tabs, the website on display, the add-website
// form's enabling and the texts of a history row.

#include "lookup/WebSource.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace harkwell {

inline constexpr const char *kDictionarySource = "Dictionary";
// At most this many words of the history are listed.
inline constexpr std::size_t kHistoryRows = 80;

// "Dictionary", the built-in websites, then the listener's, in their order.
QStringList sourceTabs(const std::vector<WebSource> &custom);

// The website whose name is the chosen source; nothing means the dictionary pane.
std::optional<WebSource> chosenWebsite(const std::string &sourceID, const std::vector<WebSource> &custom);

// "Add" is enabled when the name holds more than blanks and tabs and the address holds "{word}"
// and is a web address the model accepts (http or https with a host), so that an address the
// model would refuse keeps the button disabled instead of closing the form with nothing added.
bool canAddWebsite(const QString &name, const QString &address);

// A history row's tooltip: how the word got into the history.
QString historyTooltip(int depth, const std::optional<std::string> &from);

// A history row's leading indentation in points: 18 for each level below the first.
int historyIndent(int depth);

} // namespace harkwell
