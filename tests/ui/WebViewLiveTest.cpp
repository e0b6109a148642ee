// The web view in a real engine: pages come from a loopback server that stands in for the
// network as the engine's proxy, so any host name reaches it and every request it sees is one the
// page really made.

#include "ui/WebView.h"

#include "LoopbackProxy.h"
#include "TrustedAuthority.h"
#include "model/ModelFakes.h"
#include "support/TempHome.h"
#include "ui/Controls.h"
#include "ui/LookupPane.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace harkwell {
namespace {

class WebViewLive : public ::testing::Test {
protected:
    // The one network of the test program: the engine reads its proxy once, when the first view
    // is made, so every suite uses the same.
    static void SetUpTestSuite()
    {
        if (web)
            return;
        static test::LoopbackProxy network;
        web = &network;
        // The two sites and the other hosts of their ways out are served over https too.
        const test::SiteCertificate certificate =
            test::trustedCertificateFor({"www.etymonline.com", "dictionary.example.net",
                                         "*.www.etymonline.com.example.org", "*.dictionary.example.net.example.org"},
                                        test::tempHome() / "authority");
        web->serveTls(certificate.chain, certificate.key);
        // The program's gate proxy sends everything on through this one.
        prepareWebEngine(0, nullptr, web->port());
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

    static inline test::LoopbackProxy *web = nullptr;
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

// One way a page can try to reach another host. The page is served over https on every host at
// "/out/NAME". In it {host} stands for the other host, a name of its own for each way and each
// site ("NAME.SITE.example.org"), {out} for "https://{host}/NAME" and {self} for the page's own
// origin. `address` names another path to load instead; "/bounce/HOST/PATH" on any host is a
// redirect to "https://HOST/PATH". `script`, when given, is served at "/out/NAME.js", for a
// worker.
struct WayOut {
    const char *name;
    const char *page;
    const char *address = nullptr;
    const char *script = nullptr;
};

// Shown by name in the test's name and messages.
void PrintTo(const WayOut &way, std::ostream *out) { *out << way.name; }

// Twelve of one element or call, so that a way that only sometimes gets out is caught.
#define TWELVE(x) x x x x x x x x x x x x

const WayOut kWaysOut[] = {
    {"image", R"~(<img src="{out}">)~"},
    {"script", R"~(<script src="{out}"></script>)~"},
    {"stylesheet", R"~(<link rel=stylesheet href="{out}">)~"},
    {"style-image", R"~(<div style="width:9px;height:9px;background-image:url('{out}')"></div>)~"},
    {"subframe", R"~(<iframe src="{out}"></iframe>)~"},
    {"fetch", R"~(<script>fetch('{out}', {mode: 'no-cors'}).catch(() => {})</script>)~"},
    {"beacon", R"~(<script>navigator.sendBeacon('{out}', 'x')</script>)~"},
    {"preload", R"~(<link rel=preload as=image href="{out}">)~"},
    {"prefetch", R"~(<link rel=prefetch href="{out}">)~"},
    {"event-source", R"~(<script>new EventSource('{out}')</script>)~"},
    {"socket", R"~(<script>new WebSocket('wss://{host}/{name}')</script>)~"},
    {"dedicated-worker", R"~(<script>new Worker(URL.createObjectURL(new Blob(
        ["fetch('{out}', {mode: 'no-cors'})"], {type: 'text/javascript'})))</script>)~"},
    {"data-shared-worker", R"~(<script>new SharedWorker('data:text/javascript,' + encodeURIComponent(
        "onconnect = e => fetch('{out}', {mode: 'no-cors'})")).port.start()</script>)~"},
    {"data-shared-worker-socket", R"~(<script>new SharedWorker('data:text/javascript,' + encodeURIComponent(
        "onconnect = e => new WebSocket('wss://{host}/{name}')")).port.start()</script>)~"},
    {"site-shared-worker", R"~(<script>new SharedWorker('/out/site-shared-worker.js').port.start()</script>)~", nullptr,
     "onconnect = e => fetch('{out}', {mode: 'no-cors'})"},
    {"service-worker", R"~(<script>navigator.serviceWorker.register('/out/service-worker.js')</script>)~", nullptr,
     "fetch('{out}', {mode: 'no-cors'})"},
    {"service-worker-socket", R"~(<script>navigator.serviceWorker.register('/out/service-worker-socket.js')</script>)~",
     nullptr, "new WebSocket('wss://{host}/{name}')"},
    {"peer-connection", R"~(<script>const peer = new RTCPeerConnection({iceServers: [{urls:
        'turn:{host}:443?transport=tcp', username: 'u', credential: 'c'}]});
        peer.createDataChannel('x');
        peer.createOffer().then(offer => peer.setLocalDescription(offer))</script>)~"},
    {"navigation", R"~(<script>location.href = '{out}'</script>)~"},
    {"form", R"~(<form id=f method=post action="{out}"><input name=a value=b></form><script>f.submit()</script>)~"},
    {"refresh", R"~(<meta http-equiv=refresh content="0;url={out}">)~"},
    {"user-info-socket", R"~(<script>new WebSocket('wss://etymonline.com:x@{host}/{name}')</script>)~"},
    {"user-info-navigation", R"~(<script>location.href = 'https://www.etymonline.com:pw@{host}/{name}'</script>)~"},
    {"redirected-page", "", "/bounce/{host}/{name}"},
    {"redirected-subframe", R"~(<iframe src="/bounce/{host}/{name}"></iframe>)~"},
    {"redirected-images", TWELVE(R"~(<img src="/bounce/{host}/{name}.png">)~")},
    {"redirected-worker-fetches", R"~(<script>new SharedWorker('data:text/javascript,' + encodeURIComponent(
        "onconnect = e => { for (let i = 0; i < 12; ++i) fetch('{self}/bounce/{host}/{name}', {mode: 'no-cors'}) }"))
        .port.start()</script>)~"},
};

class WaysOut : public WebViewLive, public ::testing::WithParamInterface<WayOut> {
protected:
    // The other host of this way when tried from `site`.
    static QString otherHost(const QString &site) { return QString(GetParam().name) + "." + site + ".example.org"; }

    static QString filled(QString text, const QString &site)
    {
        const QString name = GetParam().name;
        return text.replace("{out}", "https://{host}/" + name)
            .replace("{host}", otherHost(site))
            .replace("{self}", "https://" + site)
            .replace("{name}", name);
    }

    // Loads the way out's page from `site` in a view of its own; whether the other host was asked
    // for within `wait` after the page loaded (stops waiting once it was).
    bool reachesOtherHost(const QString &site, std::chrono::milliseconds wait)
    {
        const WayOut &way = GetParam();
        web->serve(QString("/out/") + way.name, "text/html",
                   filled(QString("<html><body>") + way.page + "</body></html>", site).toUtf8());
        if (way.script)
            web->serve(QString("/out/") + way.name + ".js", "text/javascript", filled(way.script, site).toUtf8());
        WebView view;
        QSignalSpy finished(&view, &QWebEngineView::loadFinished);
        view.setAddress(QUrl("https://" + site + filled(way.address ? way.address : "/out/{name}", site)));
        finished.wait(30'000);
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (!web->hostsAsked().contains(otherHost(site)) && std::chrono::steady_clock::now() < deadline)
            QTest::qWait(50);
        return web->hostsAsked().contains(otherHost(site));
    }
};

// Every way out, tried from a page of the restricted site, reaches no other host; the same page
// on another website does reach it, which shows that the way was really taken.
TEST_P(WaysOut, AreClosedToARestrictedPageAndOpenToOthers)
{
    using namespace std::chrono_literals;
    EXPECT_FALSE(reachesOtherHost("www.etymonline.com", 2s)) << qPrintable(web->asked().join(' '));
    EXPECT_TRUE(reachesOtherHost("dictionary.example.net", 30s))
        << "the way was never taken: " << qPrintable(web->asked().join(' '));
}

INSTANTIATE_TEST_SUITE_P(WebViewLive, WaysOut, ::testing::ValuesIn(kWaysOut), [](const auto &info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

// A peer connection reaches servers only through the proxy, over TCP (see the way out above): it
// sends no UDP, which no proxy would see, to the address a page names, from any page.
TEST_F(WebViewLive, PeerConnectionsSendNoUdp)
{
    const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(udp, reinterpret_cast<sockaddr *>(&address), length), 0);
    ::getsockname(udp, reinterpret_cast<sockaddr *>(&address), &length);
    web->serve(
        "/udp", "text/html",
        QString("<html><body><script>const peer = new RTCPeerConnection({iceServers: [{urls: "
                "'stun:127.0.0.1:%1'}]}); peer.createDataChannel('x'); peer.createOffer().then(offer => "
                "peer.setLocalDescription(offer)).then(() => { document.title = 'offered'; });</script></body></html>")
            .arg(ntohs(address.sin_port))
            .toUtf8());
    for (const char *site : {"https://www.etymonline.com/udp", "https://dictionary.example.net/udp"}) {
        WebView peer;
        peer.setAddress(QUrl(site));
        for (int i = 0; i < 300 && peer.title() != "offered"; ++i)
            QTest::qWait(100);
        EXPECT_EQ(peer.title(), "offered") << site;
        pollfd packet{udp, POLLIN, 0};
        EXPECT_EQ(::poll(&packet, 1, 3'000), 0) << site << " sent UDP";
    }
    ::close(udp);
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
