#pragma once

// The website pane's web view: it loads a page only when it is given an address other than the
// one it showed last, and keeps the pages of the restricted etymology site to that site (every
// other request of such a page, and of the workers it starts, is blocked; pages of other hosts
// load freely). Its pages load in a profile of their own, off the record.

#include <QUrl>
#include <QWebEngineView>
#include <optional>

namespace harkwell {

class SiteGate;

class WebView final : public QWebEngineView {
    Q_OBJECT
public:
    explicit WebView(QWidget *parent = nullptr);

    // Loads the address unless it is the one this view was last given.
    void setAddress(const QUrl &url);
    const std::optional<QUrl> &shown() const { return shown_; }

private:
    std::optional<QUrl> shown_;
    SiteGate *gate_ = nullptr; // a child
};

// The engine's sandbox cannot run as root: switches it off then, and only then. Call before the
// application object is made.
void prepareWebEngine();

} // namespace harkwell
