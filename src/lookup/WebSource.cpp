/*
 * Holds the two built-in lookup websites and moves the listener's own websites between a list and
 * the settings store as a JSON array. saveCustom encodes the list and writes it, or removes the
 * setting when encoding fails. loadCustom reads and decodes the setting, and falls back to an
 * empty list when it is absent or unreadable. So a load after a failed save gives no websites.
 */
#include "lookup/WebSource.h"

#include "common/Settings.h"

#include <nlohmann/json.hpp>

namespace harkwell {

const std::vector<WebSource> &WebSource::builtIn()
{
    // A function-local static is built on the first call, so the returned reference stays valid
    // for the rest of the program.
    static const std::vector<WebSource> sources{
        {QStringLiteral("Etymonline"), QStringLiteral("https://www.etymonline.com/word/{word}")},
        {QStringLiteral("DuckDuckGo"), QStringLiteral("https://duckduckgo.com/?q={word}")},
    };
    return sources;
}

std::optional<QByteArray> encodeWebSources(const std::vector<WebSource> &sources)
{
    // ordered_json keeps each object's keys in insertion order, so "name" is always written before
    // "template".
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const WebSource &s : sources)
        array.push_back({{"name", s.name.toStdString()}, {"template", s.urlTemplate.toStdString()}});
    // dump can throw on text it cannot encode; that case is turned into nothing instead of an
    // exception.
    try {
        return QByteArray::fromStdString(array.dump());
    } catch (const nlohmann::json::exception &) {
        return std::nullopt;
    }
}

std::optional<std::vector<WebSource>> decodeWebSources(const QByteArray &json)
{
    // The final false makes a parse error give a discarded value instead of throwing.
    const auto parsed = nlohmann::json::parse(json.toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array())
        return std::nullopt;
    std::vector<WebSource> sources;
    // One malformed element refuses the whole list, so a partial list is never returned. Members
    // other than the two names are ignored.
    for (const auto &item : parsed) {
        if (!item.is_object())
            return std::nullopt;
        const auto name = item.find("name");
        const auto templ = item.find("template");
        if (name == item.end() || templ == item.end() || !name->is_string() || !templ->is_string())
            return std::nullopt;
        sources.push_back(
            {QString::fromStdString(name->get<std::string>()), QString::fromStdString(templ->get<std::string>())});
    }
    return sources;
}

std::vector<WebSource> WebSource::loadCustom()
{
    const settings::Store store;
    const QVariant stored = store.value(settings::webSources);
    if (!stored.isValid())
        return {};
    // value_or turns a failed decode into an empty list, the same result as a missing setting.
    return decodeWebSources(stored.toByteArray()).value_or(std::vector<WebSource>{});
}

void WebSource::saveCustom(const std::vector<WebSource> &sources)
{
    settings::Store store;
    // An empty list still encodes, as "[]", and is stored, not removed.
    if (const auto data = encodeWebSources(sources))
        store.setValue(settings::webSources, *data);
    else
        store.remove(settings::webSources);
}

} // namespace harkwell
