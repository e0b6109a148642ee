#pragma once

// The metadata service over HTTPS with Qt Network. The base address is the "musicBrainzBase"
// setting, read for every request, so that tests can point it at a loopback stub.

#include "platform/network/MetadataService.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <optional>

namespace harkwell {

// The request's address for a base address and a table-of-contents text; nothing when the
// base is not an http or https address.
std::optional<QUrl> discLookupAddress(const QString &base, const std::string &toc);

class WebMetadataService final : public QObject, public MetadataService {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{8000};

    // `timeout`: how long the request may stay idle before it counts as failed.
    explicit WebMetadataService(std::chrono::milliseconds timeout = kDefaultTimeout, QObject *parent = nullptr);

    void lookUpDisc(const std::string &toc, Done done) override;

private:
    QNetworkAccessManager network_;
    std::chrono::milliseconds timeout_;
};

} // namespace harkwell
