#pragma once

// The rules of the web view that keeps the etymology site to itself: on a page of the restricted
// domain every request is blocked except those to the domain and its subdomains over http or
// https, to the bot challenge of the site's content network over https, and to data, blob and
// about addresses. Pages of any other host load with no rule at all. Pure rules; the web view
// applies them to each request.
//
// Every judgement is made on the address as parsed: its scheme and its host, lower-cased. The
// address text as a whole never counts, so user info that names the site
// ("http://etymonline.com:x@elsewhere.example/") or the site's name in a path or a query does not
// pass for the site.

#include <QString>
#include <QUrl>

namespace harkwell::SiteOnly {

// The domain of the built-in etymology website without its first label ("etymonline.com").
const QString &restrictedDomain();
// The host of the content network's bot challenge that the restricted pages load.
const QString &challengeHost();

// Whether a page at this address is restricted: its host, lower-cased, is the restricted domain
// or ends with "." and the domain. An address without a host is not.
bool isRestricted(const QUrl &page);

// Whether a request of a restricted page may go out: to the restricted domain or a subdomain
// over http or https (any port), to the challenge host over https, or to a data, blob or about
// address.
bool allows(const QUrl &request);

// Whether a restricted page may open a tunnel (for https, or for a socket) to this host and
// port: to the restricted domain or a subdomain on any port, or to the challenge host on 443.
bool allowsTunnel(const QString &host, int port);

} // namespace harkwell::SiteOnly
