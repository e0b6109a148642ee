#include "lookup/SiteOnly.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

TEST(SiteOnly, TheRestrictedDomainIsTheEtymologySitesOwn) { EXPECT_EQ(SiteOnly::restrictedDomain(), "etymonline.com"); }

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
    };
    for (const auto &c : cases)
        EXPECT_EQ(SiteOnly::isRestricted(QUrl(c.page)), c.restricted) << c.page;
}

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

} // namespace
} // namespace harkwell
