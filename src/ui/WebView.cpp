#include "ui/WebView.h"

#include "lookup/SiteOnly.h"

#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <unistd.h>

namespace harkwell {

// Applies the restricted site's rules to every request of the page while it shows that site.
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
