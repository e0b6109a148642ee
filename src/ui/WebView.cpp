#include "ui/WebView.h"

#include "lookup/SiteOnly.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <unistd.h>

namespace harkwell {

namespace {

// Sees every request of the profile's pages and of their workers, dedicated, shared and service
// workers alike, and judges each by the address of the page it is made for (its first party): a
// page's own interceptor is never shown the requests of a shared or service worker, which would
// let a restricted page reach any host through one.
class FirstPartyGate final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (SiteOnly::isRestricted(info.firstPartyUrl()) && !SiteOnly::allows(info.requestUrl()))
            info.block(true);
    }
};

// The profile of the lookup pane's web views: off the record, so nothing is kept on disc, with
// the first-party gate on all it loads. Made on first use; it lives as long as the application
// (its web views go with the window, before it).
QWebEngineProfile *siteProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = new QWebEngineProfile(QCoreApplication::instance());
        profile->setUrlRequestInterceptor(new FirstPartyGate(profile));
    }
    return profile;
}

} // namespace

// Keeps a view that was given a page of the restricted site on that site: the view's own
// navigations (a followed link to another host) are judged by the address it was given.
class SiteGate final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void restrict(bool on) { restricted_ = on; }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (restricted_ && !SiteOnly::allows(info.requestUrl()))
            info.block(true);
    }

private:
    bool restricted_ = false;
};

WebView::WebView(QWidget *parent) : QWebEngineView(parent), gate_(new SiteGate(this))
{
    setPage(new QWebEnginePage(siteProfile(), this));
    page()->setUrlRequestInterceptor(gate_);
}

void WebView::setAddress(const QUrl &url)
{
    if (shown_ == url)
        return;
    shown_ = url;
    // Rules only for the restricted site: a page of another host loaded after it carries none.
    gate_->restrict(SiteOnly::isRestricted(url));
    load(url);
}

void prepareWebEngine()
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace harkwell
