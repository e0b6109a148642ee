/*
 * Checks a listener's new lookup website. Both texts are trimmed of blanks and tabs, and a name
 * that is empty, reserved or already taken is refused. Only a template that becomes an http or
 * https address with a host is accepted. isWebTemplate trims on its own, so it also works on raw
 * form text.
 */
#include "lookup/LookupRules.h"

#include <QUrl>

namespace harkwell {

namespace {

// Only spaces and tabs are cut, unlike QString::trimmed, which also removes newlines and other
// whitespace.
QString trimBlanksAndTabs(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

std::string lowerCased(const std::string &text) { return QString::fromStdString(text).toLower().toStdString(); }

std::optional<SourceDraft> checkedSource(const QString &name, const QString &urlTemplate,
                                         const std::vector<QString> &takenNames)
{
    // Trimming comes before every test, so " Dictionary\t" counts as the reserved name.
    const SourceDraft draft{trimBlanksAndTabs(name), trimBlanksAndTabs(urlTemplate)};
    if (draft.name.isEmpty() || draft.name == "Dictionary")
        return std::nullopt;
    // The match is exact and case-sensitive: "foo" is not refused when "Foo" is taken.
    if (std::find(takenNames.begin(), takenNames.end(), draft.name) != takenNames.end())
        return std::nullopt;
    if (!isWebTemplate(draft.urlTemplate))
        return std::nullopt;
    return draft;
}

bool isWebTemplate(const QString &urlTemplate)
{
    const QString trimmed = trimBlanksAndTabs(urlTemplate);
    if (!trimmed.contains("{word}"))
        return false;
    // Only a web address: the page opens in the lookup pane, never a file or another program.
    const QUrl url(QString(trimmed).replace("{word}", "x"), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
}

} // namespace harkwell
