/*
 * Decides which hosts a restricted page may reach. It compares lower-cased hosts with one domain,
 * taken from the first built-in lookup website, and with one fixed challenge host. allows and
 * allowsTunnel share one domain test: the name equals the domain, or ends with a dot followed by
 * the domain.
 */
#include "lookup/SiteOnly.h"

#include "lookup/WebSource.h"

namespace harkwell::SiteOnly {

namespace {

bool onRestrictedDomain(const QString &host)
{
    return host == restrictedDomain() || host.endsWith(QLatin1Char('.') + restrictedDomain());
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
    return !host.isEmpty() && onRestrictedDomain(host);
}

bool allows(const QUrl &request)
{
    if (!request.isValid())
        return false;
    const QString scheme = request.scheme().toLower();
    // These schemes have no host, so they are let through before the host test, which would refuse
    // them.
    if (scheme == u"data" || scheme == u"blob" || scheme == u"about")
        return true;
    const QString host = request.host().toLower();
    if (host.isEmpty())
        return false;
    // The challenge host passes only over https. Plain http to it falls to the last test and is
    // refused.
    if (scheme == u"https" && host == challengeHost())
        return true;
    return (scheme == u"http" || scheme == u"https") && onRestrictedDomain(host);
}

bool allowsTunnel(const QString &host, int port)
{
    const QString lower = host.toLower();
    return onRestrictedDomain(lower) || (lower == challengeHost() && port == 443);
}

} // namespace harkwell::SiteOnly
