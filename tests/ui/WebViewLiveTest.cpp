// The web view in a real engine: pages come from a loopback server that stands in for the
// network as the engine's proxy, so any host name reaches it and every request it sees is one the
// page really made.

#include "ui/WebView.h"

#include "model/ModelFakes.h"
#include "support/HttpStub.h"
#include "ui/Controls.h"
#include "ui/LookupPane.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace harkwell {
namespace {

// The network as the engine's proxy sees it: every page shows one image from the host the test
// names, and the image is a red pixel.
class LoopbackWeb {
public:
    LoopbackWeb()
    {
        QImage pixel(1, 1, QImage::Format_RGB32);
        pixel.fill(Qt::red);
        QBuffer buffer(&png_);
        buffer.open(QIODevice::WriteOnly);
        pixel.save(&buffer, "PNG");
        stub_.answerWith([this](const QByteArray &head) {
            const QString address = addressOf(head);
            if (address.endsWith(".png"))
                return test::HttpStub::Reply{"image/png", png_};
            const QString path = QUrl(address).path();
            if (const auto found = served_.find(path); found != served_.end())
                return found->second;
            return test::HttpStub::Reply{"text/html",
                                         "<html><body><img id=i src=\"" + image_.toUtf8() + "\"></body></html>"};
        });
    }

    quint16 port() const { return stub_.port(); }
    void setImageAt(const QString &address) { image_ = address; }
    // What a path answers on every host, in place of the page with the image.
    void serve(const QString &path, QByteArray type, QByteArray body) { served_[path] = {type, body}; }
    // The addresses asked for since the last forget(), as the proxy sees them ("http://host/path").
    QStringList asked() const
    {
        QStringList addresses;
        for (qsizetype i = forgotten_; i < stub_.requests().size(); ++i)
            addresses << addressOf(stub_.requests()[i]);
        return addresses;
    }
    void forget() { forgotten_ = stub_.requests().size(); }

private:
    static QString addressOf(const QByteArray &head) { return QString::fromLatin1(head.split(' ').value(1)); }

    test::HttpStub stub_;
    QString image_;
    QByteArray png_;
    std::map<QString, test::HttpStub::Reply> served_;
    qsizetype forgotten_ = 0;
};

// Pages whose workers fetch an address of another host and put "done:went" or "done:blocked"
// in the page's title: a shared worker, and a service worker that fetches when the page asks.
const char *const kSharedWorkerPage = R"(<html><head><title>waiting</title></head><body><script>
const worker = new SharedWorker('/shared.js');
worker.port.onmessage = e => { document.title = 'done:' + e.data; };
worker.port.start();
worker.port.postMessage('go');
</script></body></html>)";
const char *const kSharedWorker = R"(onconnect = e => {
  const port = e.ports[0];
  port.onmessage = () => fetch('http://images.example.org/from-shared-worker', {mode: 'no-cors'})
      .then(() => port.postMessage('went'), () => port.postMessage('blocked'));
  port.start();
};)";
const char *const kServiceWorkerPage = R"(<html><head><title>waiting</title></head><body><script>
if (!navigator.serviceWorker)
  document.title = 'failed:no service workers here (secure context: ' + window.isSecureContext + ')';
navigator.serviceWorker.onmessage = e => { document.title = 'done:' + e.data; };
navigator.serviceWorker.register('/service.js')
    .then(() => navigator.serviceWorker.ready)
    .then(registration => registration.active.postMessage('go'))
    .catch(error => { document.title = 'failed:' + error; });
</script></body></html>)";
const char *const kServiceWorker = R"(self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', e => e.waitUntil(self.clients.claim()));
self.addEventListener('message', e => {
  e.waitUntil(fetch('http://images.example.org/from-service-worker', {mode: 'no-cors'})
      .then(() => e.source.postMessage('went'), () => e.source.postMessage('blocked')));
});)";

class WebViewLive : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        web = new LoopbackWeb;
        web->serve("/workers/shared.html", "text/html", kSharedWorkerPage);
        web->serve("/shared.js", "text/javascript", kSharedWorker);
        web->serve("/workers/service.html", "text/html", kServiceWorkerPage);
        web->serve("/service.js", "text/javascript", kServiceWorker);
        // Read when the engine starts, which is when the first view is made. Service workers need
        // a secure origin: the two test sites count as such, over plain http through the proxy.
        // The engine hands that switch to no page process of its own, so the pages run in one.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                "--proxy-server=http://127.0.0.1:" + QByteArray::number(web->port()) +
                    " --single-process --unsafely-treat-insecure-origin-as-secure=http://www.etymonline.com,"
                    "http://dictionary.example.net");
        prepareWebEngine();
    }
    static void TearDownTestSuite()
    {
        delete web;
        web = nullptr;
    }

    // Loads the page with an image from `image`; the image's width once the page is done (0 when
    // it never came).
    int imageWidthOn(const QString &page, const QString &image)
    {
        web->setImageAt(image);
        web->forget();
        QSignalSpy finished(&view, &QWebEngineView::loadFinished);
        view.setAddress(QUrl(page));
        EXPECT_TRUE(finished.wait(60'000)) << qPrintable(page);
        std::optional<int> width;
        view.page()->runJavaScript("document.getElementById('i').naturalWidth",
                                   [&](const QVariant &value) { width = value.toInt(); });
        for (int i = 0; i < 600 && !width; ++i)
            QTest::qWait(100);
        EXPECT_TRUE(width) << "no answer from the page";
        return width.value_or(-1);
    }
    bool asked(const QString &address) const { return web->asked().contains(address); }

    // Loads the page and waits for its title to say how its worker's fetch ended.
    std::string workerOutcome(WebView &in, const QString &page)
    {
        web->forget();
        in.setAddress(QUrl(page));
        for (int i = 0; i < 600 && !in.title().startsWith("done:") && !in.title().startsWith("failed:"); ++i)
            QTest::qWait(100);
        return in.title().toStdString();
    }

    static inline LoopbackWeb *web = nullptr;
    WebView view;
};

TEST_F(WebViewLive, ARestrictedPageLoadsNothingFromOtherHosts)
{
    EXPECT_EQ(imageWidthOn("http://www.etymonline.com/word/tea", "http://images.example.org/pixel.png"), 0);
    EXPECT_TRUE(asked("http://www.etymonline.com/word/tea"));
    EXPECT_FALSE(asked("http://images.example.org/pixel.png"));

    // The site's own hosts still serve it.
    EXPECT_EQ(imageWidthOn("http://etymonline.com/word/ink", "http://static.etymonline.com/pixel.png"), 1);
    EXPECT_TRUE(asked("http://static.etymonline.com/pixel.png"));
}

TEST_F(WebViewLive, PagesOfOtherHostsLoadWithoutRulesAlsoAfterARestrictedOne)
{
    EXPECT_EQ(imageWidthOn("http://www.etymonline.com/word/tea", "http://images.example.org/pixel.png"), 0);
    EXPECT_EQ(imageWidthOn("http://dictionary.example.net/tea", "http://images.example.org/pixel.png"), 1);
    EXPECT_TRUE(asked("http://images.example.org/pixel.png"));
}

TEST_F(WebViewLive, TheSameAddressLoadsOnce)
{
    imageWidthOn("http://dictionary.example.net/once", "http://images.example.org/pixel.png");
    QSignalSpy started(&view, &QWebEngineView::loadStarted);
    view.setAddress(QUrl("http://dictionary.example.net/once"));
    QTest::qWait(300);
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(web->asked().count("http://dictionary.example.net/once"), 1);
}

// The workers a restricted page starts are held to the same rules as the page, shared and
// service workers included (the engine shows a page's own gate only the page's requests). The
// same pages on another host reach out, which shows the workers really ran.
TEST_F(WebViewLive, WorkersOfARestrictedPageReachNoOtherHost)
{
    const struct {
        const char *page;
        const char *fetched;
    } workers[] = {
        {"/workers/shared.html", "http://images.example.org/from-shared-worker"},
        {"/workers/service.html", "http://images.example.org/from-service-worker"},
    };
    for (const auto &worker : workers) {
        WebView free;
        EXPECT_EQ(workerOutcome(free, QString("http://dictionary.example.net") + worker.page), "done:went");
        EXPECT_TRUE(asked(worker.fetched)) << worker.page;
        WebView restricted;
        EXPECT_EQ(workerOutcome(restricted, QString("http://www.etymonline.com") + worker.page), "done:blocked");
        EXPECT_FALSE(asked(worker.fetched)) << worker.page;
    }
}

TEST_F(WebViewLive, TheInspectorShowsTheChosenWebsitesPageForTheWordOnDisplay)
{
    WebSource::saveCustom({});
    test::ModelRig rig;
    rig.model->setCustomSources({{"Loopback", "http://dictionary.example.net/define/{word}"}});
    InspectorView inspector(*rig.model, [] { return QStringList(); });
    inspector.resize(708, 900);
    inspector.show();
    QTest::mouseClick(inspector.tab("Loopback"), Qt::LeftButton);
    ASSERT_EQ(inspector.webView(), nullptr); // no word yet: the hint

    web->forget();
    rig.model->lookUp("o'clock tea", true, std::nullopt, false);
    ASSERT_NE(inspector.webView(), nullptr);
    EXPECT_EQ(inspector.pane(), inspector.webView());
    QSignalSpy loaded(inspector.webView(), &QWebEngineView::loadFinished);
    EXPECT_TRUE(loaded.wait(60'000));
    EXPECT_TRUE(asked("http://dictionary.example.net/define/o%27clock%20tea")) << qPrintable(web->asked().join(' '));

    // The listener follows a link away from the word's page, looks at the dictionary and comes
    // back: the website shows the word's page again.
    const QUrl wordPage("http://dictionary.example.net/define/o%27clock%20tea");
    QSignalSpy followed(inspector.webView(), &QWebEngineView::loadFinished);
    inspector.webView()->page()->runJavaScript("location.href = 'http://dictionary.example.net/elsewhere'");
    ASSERT_TRUE(followed.wait(60'000));
    ASSERT_EQ(inspector.webView()->url(), QUrl("http://dictionary.example.net/elsewhere"));
    QTest::mouseClick(inspector.tab("Dictionary"), Qt::LeftButton);
    EXPECT_TRUE(inspector.pane()->isAncestorOf(inspector.prompt())); // the dictionary pane
    // The web view is made only while a website is on display.
    EXPECT_EQ(inspector.webView(), nullptr);
    web->forget();
    QTest::mouseClick(inspector.tab("Loopback"), Qt::LeftButton);
    ASSERT_NE(inspector.webView(), nullptr);
    EXPECT_EQ(inspector.pane(), inspector.webView());
    QSignalSpy back(inspector.webView(), &QWebEngineView::loadFinished);
    ASSERT_TRUE(back.wait(60'000));
    EXPECT_EQ(inspector.webView()->url(), wordPage);
    EXPECT_TRUE(asked(wordPage.toString(QUrl::FullyEncoded)));
}

} // namespace
} // namespace harkwell
