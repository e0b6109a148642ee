/*
 * Looks up a disc by its table-of-contents text over HTTP with Qt Network. lookUpDisc reads the
 * base address setting on each call and builds the address through discLookupAddress. It then
 * sends a GET with a fixed user agent and an idle timeout. The reply body, or nothing, reaches
 * `done` from the event loop.
 */
#include "platform/network/WebMetadataService.h"

#include "common/Settings.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace harkwell {

namespace {

constexpr const char *kUserAgent = "Harkwell/0.1";

} // namespace

std::optional<QUrl> discLookupAddress(const QString &base, const std::string &toc)
{
    QString root = base.trimmed();
    while (root.endsWith('/'))
        root.chop(1);
    // StrictMode makes QUrl refuse malformed text instead of repairing it, so a bad base or toc
    // yields an invalid address.
    const QUrl url(root + "/ws/2/discid/-?toc=" + QString::fromStdString(toc) + "&fmt=json&inc=recordings",
                   QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    if (url.scheme() != "https" && url.scheme() != "http")
        return std::nullopt;
    return url;
}

WebMetadataService::WebMetadataService(std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent), timeout_(timeout)
{
}

void WebMetadataService::lookUpDisc(const std::string &toc, Done done)
{
    const QString base =
        settings::Store().value(settings::musicBrainzBase, settings::defaultMusicBrainzBase).toString();
    const auto url = discLookupAddress(base, toc);
    if (!url) {
        // Answer in a later turn, as a request would.
        QTimer::singleShot(0, this, [done = std::move(done)] { done(std::nullopt); });
        return;
    }

    QNetworkRequest request(*url);
    request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
    request.setTransferTimeout(static_cast<int>(timeout_.count()));
    QNetworkReply *reply = network_.get(request);
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        // deleteLater defers deletion, so the reply stays readable below.
        reply->deleteLater();
        // An HTTP error status still carries a body worth reading; only a request that got no
        // answer at all counts as failed.
        if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
            done(std::nullopt);
            return;
        }
        done(reply->readAll().toStdString());
    });
}

} // namespace harkwell
