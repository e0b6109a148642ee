/*
 * Rules the lookup pane applies: the names of its source tabs, the website a source id picks,
 * whether a new website may be added, and the tooltip and indentation of a history row at a given
 * depth.
 */
#include "lookup/LookupPaneRules.h"

#include "lookup/DictEntry.h"
#include "lookup/LookupRules.h"

#include <algorithm>

namespace harkwell {

QStringList sourceTabs(const std::vector<WebSource> &custom)
{
    // The dictionary tab comes first, then built-in and custom sources in their order; equal names
    // are listed twice.
    QStringList names{kDictionarySource};
    for (const WebSource &source : WebSource::builtIn())
        names << source.name;
    for (const WebSource &source : custom)
        names << source.name;
    return names;
}

std::optional<WebSource> chosenWebsite(const std::string &sourceID, const std::vector<WebSource> &custom)
{
    const QString id = QString::fromStdString(sourceID);
    // Built-in sources are searched first, so a custom source named like a built-in one is never
    // chosen.
    for (const auto *list : {&WebSource::builtIn(), &custom}) {
        const auto found =
            std::find_if(list->begin(), list->end(), [&](const WebSource &source) { return source.name == id; });
        if (found != list->end())
            return *found;
    }
    return std::nullopt;
}

bool canAddWebsite(const QString &name, const QString &address)
{
    // The name needs more than blanks and tabs; the address must pass isWebTemplate.
    return !trimBlanks(name).isEmpty() && isWebTemplate(address);
}

QString historyTooltip(int depth, const std::optional<std::string> &from)
{
    if (depth == 0)
        return QStringLiteral("Show this word again");
    // Without a from word the quotes stand empty.
    return QStringLiteral("Opened from the definition of \u201C") + QString::fromStdString(from.value_or("")) +
           QStringLiteral("\u201D");
}

// Depths 0 and 1 both give 0, depth 3 gives 36, and a negative depth gives 0.
int historyIndent(int depth) { return std::max(depth - 1, 0) * 18; }

} // namespace harkwell
