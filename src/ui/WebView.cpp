#include "ui/WebView.h"

#include "lookup/SiteOnly.h"
#include "platform/network/GateProxy.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

#include <memory>
#include <string>
#include <unistd.h>
#include <utility>

namespace harkwell {

namespace {

constexpr const char *kEngineFlags = "QTWEBENGINE_CHROMIUM_FLAGS";

// Judges every request the restricted profile shows it by the site's rules alone: those of its
// pages and frames, of dedicated, shared and service workers (whose first party and initiator may
// be empty or opaque, as for a worker made from a data address), beacons, preloads and the
// sockets of pages. It asks nothing about who made a request: in this profile, nothing else is
// allowed.
class SiteGate final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (!SiteOnly::allows(info.requestUrl()))
            info.block(true);
    }
};

// A page of the restricted site. The engine asks the page about every navigation of its frames
// before it is made, a server's redirect included, and before it follows it: a navigation away
// from the site is refused there, so that it is never started. It never answers the gate proxy's
// question for credentials.
class SitePage final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override { return SiteOnly::allows(url); }
};

// What a request without credentials may reach through the gate proxy: where a restricted page
// may go.
bool openWithoutCredentials(const proxy::ProxyRequest &request)
{
    const QString host = QString::fromStdString(request.host);
    if (request.tunnel())
        return SiteOnly::allowsTunnel(host, request.port);
    QUrl address;
    address.setScheme(QStringLiteral("http"));
    address.setHost(host);
    address.setPort(request.port);
    return SiteOnly::allows(address);
}

std::unique_ptr<GateProxy> &gate()
{
    static std::unique_ptr<GateProxy> proxy;
    return proxy;
}

// QTWEBENGINE_CHROMIUM_FLAGS as it was before the gate's arguments were added to it (nothing
// when it was not set), to be put back once the engine has read them, so that no program started
// later inherits them.
struct EngineFlags {
    bool added = false;
    std::optional<QByteArray> before;
};

EngineFlags &engineFlags()
{
    static EngineFlags flags;
    return flags;
}

// An off-the-record profile, so that nothing is kept on disc; made on first use, it lives as long
// as the application (its web views go with the window, before it). The engine starts with the
// first profile, having read its arguments.
QWebEngineProfile *offTheRecordProfile(QPointer<QWebEngineProfile> &profile, bool gated)
{
    if (!profile) {
        profile = new QWebEngineProfile(QCoreApplication::instance());
        if (gated)
            profile->setUrlRequestInterceptor(new SiteGate(profile));
        if (const EngineFlags flags = std::exchange(engineFlags(), {}); flags.added) {
            if (flags.before)
                qputenv(kEngineFlags, *flags.before);
            else
                qunsetenv(kEngineFlags);
        }
    }
    return profile;
}

QWebEngineProfile *restrictedProfile()
{
    static QPointer<QWebEngineProfile> profile;
    return offTheRecordProfile(profile, true);
}

QWebEngineProfile *freeProfile()
{
    static QPointer<QWebEngineProfile> profile;
    return offTheRecordProfile(profile, false);
}

// A page of any other host: it gives the gate proxy the credentials that let it go anywhere.
QWebEnginePage *freePage(QObject *parent)
{
    auto *page = new QWebEnginePage(freeProfile(), parent);
    QObject::connect(page, &QWebEnginePage::proxyAuthenticationRequired, page,
                     [](const QUrl &, QAuthenticator *authenticator, const QString &proxyHost) {
                         if (gate() && proxyHost == QStringLiteral("127.0.0.1")) {
                             authenticator->setUser(QString::fromStdString(gate()->user()));
                             authenticator->setPassword(QString::fromStdString(gate()->password()));
                         }
                     });
    return page;
}

} // namespace

WebView::WebView(QWidget *parent) : QWebEngineView(parent) { usePage(false); }

void WebView::usePage(bool restricted)
{
    // Asking the view for its page before one is set would make a page of the default profile,
    // which keeps its data on disc: the view's own page is remembered here instead.
    QWebEnginePage *previous = page_;
    page_ = restricted ? new SitePage(restrictedProfile(), this) : freePage(this);
    setPage(page_);
    restricted_ = restricted;
    if (previous)
        previous->deleteLater();
}

void WebView::setAddress(const QUrl &url)
{
    if (shown_ == url)
        return;
    shown_ = url;
    // Rules only for the restricted site: a page of another host loaded after it carries none.
    const bool restricted = SiteOnly::isRestricted(url);
    if (restricted != restricted_)
        usePage(restricted);
    load(url);
}

std::vector<char *> prepareWebEngine(int argc, char **argv, std::optional<std::uint16_t> throughLoopbackProxy)
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    std::vector<char *> arguments(argv, argv + argc);
    if (!gate())
        gate() = std::make_unique<GateProxy>(GateProxyOptions{&openWithoutCredentials, throughLoopbackProxy});
    if (gate()->port() != 0) {
        // Loopback addresses too go through the gate, which the engine would otherwise reach
        // straight; and the peer connections of pages, which would otherwise send UDP to any
        // address a page names, take only the proxy's road.
        static const std::vector<std::string> engineArguments = {
            "--webEngineArgs", "--proxy-server=http://127.0.0.1:" + std::to_string(gate()->port()),
            "--proxy-bypass-list=<-loopback>", "--force-webrtc-ip-handling-policy=disable_non_proxied_udp"};
        if (QCoreApplication::instance() || qEnvironmentVariableIsSet(kEngineFlags)) {
            EngineFlags &saved = engineFlags();
            saved.added = true;
            if (qEnvironmentVariableIsSet(kEngineFlags))
                saved.before = qgetenv(kEngineFlags);
            QByteArray flags = saved.before.value_or(QByteArray());
            for (std::size_t i = 1; i < engineArguments.size(); ++i)
                flags += " " + QByteArray::fromStdString(engineArguments[i]);
            qputenv(kEngineFlags, flags);
        } else {
            for (const std::string &argument : engineArguments)
                arguments.push_back(const_cast<char *>(argument.c_str()));
        }
    }
    arguments.push_back(nullptr);
    return arguments;
}

} // namespace harkwell
