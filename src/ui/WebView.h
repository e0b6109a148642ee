#pragma once

// The website pane's web view: it loads a page only when it is given an address other than the
// one it showed last, and keeps the pages of the restricted etymology site to that site.
//
// A page of the restricted site loads in a profile of its own, held to the site's rules at three
// places, each catching what the one before cannot see in time:
// - the profile's gate judges every request the engine shows it, whoever makes it (the page, a
//   frame, a worker of any kind) and whatever it is (a subresource, a beacon, a preload, a
//   socket of the page);
// - the page refuses every navigation away from the site before it is made, a server's redirect
//   of a frame included;
// - the engine reaches the network only through a gate proxy on loopback, which lets a request
//   without the other profile's credentials go only to the site: the next hop of a redirected
//   subresource (which the engine sends before it asks the gate) and a socket of a shared or
//   service worker (which it never shows the gate) stop there.
// Pages of other hosts load in a profile with no rules, which the proxy lets go anywhere. Both
// profiles are off the record.

#include <QUrl>
#include <QWebEngineView>
#include <cstdint>
#include <optional>
#include <vector>

class QWebEnginePage;

namespace harkwell {

class WebView final : public QWebEngineView {
    Q_OBJECT
public:
    explicit WebView(QWidget *parent = nullptr);

    // Loads the address unless it is the one this view was last given.
    void setAddress(const QUrl &url);
    const std::optional<QUrl> &shown() const { return shown_; }

private:
    void usePage(bool restricted);

    std::optional<QUrl> shown_;
    QWebEnginePage *page_ = nullptr; // a child
    bool restricted_ = false;
};

// Readies the engine before the application object is made: starts the gate proxy its pages
// reach the network through (which sends everything on through the HTTP proxy on loopback at
// `throughLoopbackProxy`, when given: for tests), and switches off the engine's sandbox when
// running as root, where it cannot run. Gives the arguments for the application object: the
// program's own, followed by the engine's. Where QTWEBENGINE_CHROMIUM_FLAGS is set, the engine
// reads its arguments only from there, and where the application object exists already (in
// tests) it has been made without them: the gate's are then added to that variable until the
// engine has read them.
std::vector<char *> prepareWebEngine(int argc, char **argv, std::optional<std::uint16_t> throughLoopbackProxy = {});

} // namespace harkwell
