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
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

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
            if (addressOf(head).endsWith(".png"))
                return test::HttpStub::Reply{"image/png", png_};
            return test::HttpStub::Reply{"text/html",
                                         "<html><body><img id=i src=\"" + image_.toUtf8() + "\"></body></html>"};
        });
    }

    quint16 port() const { return stub_.port(); }
    void setImageAt(const QString &address) { image_ = address; }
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
    qsizetype forgotten_ = 0;
};

class WebViewLive : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        web = new LoopbackWeb;
        // Read when the engine starts, which is when the first view is made.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--proxy-server=http://127.0.0.1:" + QByteArray::number(web->port()));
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

    // Back to the dictionary: the page stays loaded but out of sight.
    QTest::mouseClick(inspector.tab("Dictionary"), Qt::LeftButton);
    EXPECT_NE(inspector.pane(), inspector.webView());
}

} // namespace
} // namespace harkwell
