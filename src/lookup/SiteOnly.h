#pragma once

// The rules of the web view that keeps the etymology site to itself: on a page of the restricted
// domain every request is blocked except those to the domain and its subdomains, to the bot
// challenge of the site's content network, and to data, blob and about addresses. Pages of any
// other host load with no rule at all. Pure rules; the web view applies them to each request.

#include <QRegularExpression>
#include <QString>
#include <QUrl>
#include <vector>

namespace harkwell::SiteOnly {

// The domain of the built-in etymology website without its first label ("etymonline.com").
const QString &restrictedDomain();
// The host of the content network's bot challenge that the restricted pages load.
const QString &challengeHost();

// Whether a page at this address is restricted: its host, lower-cased, is the restricted domain
// or ends with "." and the domain. An address without a host is not.
bool isRestricted(const QUrl &page);

// One rule: a pattern searched in the whole address of a request, and whether a match blocks the
// request or lifts the blocks of the rules before it.
struct Rule {
    enum class Action { block, ignorePreviousRules };
    QRegularExpression filter;
    Action action;
};

// The six rules in order: block everything, then let through the domain over http or https (with
// "/" or ":" after it), the challenge host over https, and data, blob and about addresses.
const std::vector<Rule> &rules();

// Whether a request of a restricted page may go out: the last matching rule decides.
bool allows(const QUrl &request);

} // namespace harkwell::SiteOnly
