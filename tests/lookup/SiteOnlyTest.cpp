/*
 * Checks the rules that keep a page of the etymology site to that site: which page addresses count
 * as restricted, which requests such a page may make, and which host and port pairs it may open
 * tunnels to. Each test walks a table of cases through one static function of SiteOnly and prints
 * the failing address with any failure. Together the cases pin the host as the only part that
 * decides. The host is compared without regard to case and must be the domain itself or a
 * dot-separated subdomain of it, so look-alike hosts, query text and user info never pass.
 */
#include "lookup/SiteOnly.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

TEST(SiteOnly, TheRestrictedDomainIsTheEtymologySitesOwn) { EXPECT_EQ(SiteOnly::restrictedDomain(), "etymonline.com"); }

// A page counts as restricted by its host alone. A path, a query or a user-info part that names
// the domain leaves another host outside, and schemes other than http and https are never
// restricted.
TEST(SiteOnly, RestrictsTheDomainAndItsSubdomainsByHost)
{
    const struct {
        const char *page;
        bool restricted;
    } cases[] = {
        {"https://etymonline.com/word/x", true},
        {"https://www.etymonline.com/word/x", true},
        {"http://a.b.etymonline.com:8080/", true},
        {"https://WWW.EtymOnline.COM/word/x", true},
        {"https://notetymonline.com/word/x", false},
        {"https://etymonline.com.example.org/", false},
        {"https://duckduckgo.com/?q=etymonline.com", false},
        {"about:blank", false},
        {"file:///etc/etymonline.com", false},
        {"http://etymonline.com:x@images.example.org/", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SiteOnly::isRestricted(QUrl(c.page)), c.restricted) << c.page;
}

// Requests pass on http or https to the domain or its subdomains on any port, and on https only to
// the challenge host. Data, blob and about addresses also pass. Other schemes such as ws and ftp
// fail even on the domain.
TEST(SiteOnly, ARestrictedPageReachesOnlyItsDomainTheChallengeAndInlineAddresses)
{
    const struct {
        const char *request;
        bool allowed;
    } cases[] = {
        {"https://www.etymonline.com/word/tea", true},
        {"http://etymonline.com/", true},
        {"https://etymonline.com:443/x.js", true},
        {"https://static.cdn.etymonline.com/a.png", true},
        {"https://challenges.cloudflare.com/turnstile/v0/api.js", true},
        {"data:image/png;base64,AAAA", true},
        {"blob:https://www.etymonline.com/0f3c", true},
        {"about:blank", true},
        // Anything else of the page is blocked: other hosts, look-alikes, other schemes.
        {"https://ads.example.com/pixel.gif", false},
        {"https://etymonline.com.evil.example/", false},
        // User info never counts: the host is what is reached.
        {"http://etymonline.com:x@images.example.org/x.png", false},
        {"https://www.etymonline.com:pw@evil.example/", false},
        {"https://www.etymonline.com@evil.example/", false},
        {"https://user:pw@www.etymonline.com/word/tea", true},
        {"https://wwwxetymonline.com/", false},
        {"https://evil.example/?etymonline.com/", false},
        {"https://www.etymonlinexcom/", false},
        {"http://challenges.cloudflare.com/x", false},
        {"https://cdn.cloudflare.com/x", false},
        {"ws://www.etymonline.com/socket", false},
        {"ftp://etymonline.com/", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SiteOnly::allows(QUrl(c.request)), c.allowed) << c.request;
}

// A tunnel shows only its host and port: the domain may be reached on any, the challenge only on
// the https port.
TEST(SiteOnly, ARestrictedPageOpensTunnelsOnlyToItsDomainAndTheChallenge)
{
    const struct {
        const char *host;
        int port;
        bool allowed;
    } cases[] = {
        {"www.etymonline.com", 443, true},
        {"ETYMONLINE.com", 8443, true},
        {"etymonline.com", 80, true},
        {"challenges.cloudflare.com", 443, true},
        {"challenges.cloudflare.com", 80, false},
        {"images.example.org", 443, false},
        {"etymonline.com.evil.example", 443, false},
        {"notetymonline.com", 443, false},
    };
    // Case is ignored here as it is in addresses, so ETYMONLINE.com on port 8443 passes.
    for (const auto &c : cases)
        EXPECT_EQ(SiteOnly::allowsTunnel(c.host, c.port), c.allowed) << c.host << ":" << c.port;
}

} // namespace
} // namespace harkwell
