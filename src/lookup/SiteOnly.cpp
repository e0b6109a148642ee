#include "lookup/SiteOnly.h"

#include "lookup/WebSource.h"

namespace harkwell::SiteOnly {

namespace {

// A host name as a pattern: every dot stands for a dot only.
QString literalHost(const QString &host) { return QString(host).replace(".", "\\."); }

QRegularExpression pattern(const QString &text)
{
    // Address filters ignore case, as in the browsers' own content rules.
    return QRegularExpression(text, QRegularExpression::CaseInsensitiveOption);
}

} // namespace

const QString &restrictedDomain()
{
    static const QString domain = [] {
        const QString host = QUrl(WebSource::builtIn().front().urlTemplate).host().toLower();
        return host.mid(host.indexOf('.') + 1);
    }();
    return domain;
}

const QString &challengeHost()
{
    static const QString host = QStringLiteral("challenges.cloudflare.com");
    return host;
}

bool isRestricted(const QUrl &page)
{
    const QString host = page.host().toLower();
    if (host.isEmpty())
        return false;
    return host == restrictedDomain() || host.endsWith("." + restrictedDomain());
}

const std::vector<Rule> &rules()
{
    using enum Rule::Action;
    static const std::vector<Rule> list{
        {pattern(".*"), block},
        {pattern("^https?://([^/]*\\.)?" + literalHost(restrictedDomain()) + "[/:]"), ignorePreviousRules},
        {pattern("^https://" + literalHost(challengeHost()) + "/"), ignorePreviousRules},
        {pattern("^data:"), ignorePreviousRules},
        {pattern("^blob:"), ignorePreviousRules},
        {pattern("^about:"), ignorePreviousRules},
    };
    return list;
}

bool allows(const QUrl &request)
{
    const QString address = request.toString(QUrl::FullyEncoded);
    bool blocked = false;
    for (const Rule &rule : rules()) {
        if (rule.filter.match(address).hasMatch())
            blocked = rule.action == Rule::Action::block;
    }
    return !blocked;
}

} // namespace harkwell::SiteOnly
