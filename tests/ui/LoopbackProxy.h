#pragma once

// The network as a web engine sees it through its proxy: a loopback HTTP proxy on threads of its
// own that answers every host itself and records every request the engine makes, CONNECT
// tunnels (sockets, https) included. Connections are kept alive between requests, as a real
// proxy keeps them, so that the engine can send a request the moment it decides to.
//
// A tunnel to port 443 is answered over TLS with the certificate given to serveTls(), so that
// pages can be served from secure origins (service workers need one).
//
// What it answers, on every host alike:
// - "/bounce/HOST/PATH": 302 to "http://HOST/PATH" (https inside a tunnel);
// - a path given to serve(): that body;
// - a path ending in ".png": a red pixel;
// - anything else: a page that shows one image from the address given to setImageAt().
// A CONNECT to any other port is refused with 403 once recorded.

#include "support/LoopbackListener.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <arpa/inet.h>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace harkwell::test {

class LoopbackProxy {
public:
    LoopbackProxy()
    {
        QImage pixel(1, 1, QImage::Format_RGB32);
        pixel.fill(Qt::red);
        QBuffer buffer(&png_);
        buffer.open(QIODevice::WriteOnly);
        pixel.save(&buffer, "PNG");

        const LoopbackListener listener = listenOnLoopback();
        listener_ = listener.fd;
        port_ = listener.port;
        acceptor_ = std::thread([this] { acceptAll(); });
    }

    ~LoopbackProxy()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            for (const int fd : open_)
                ::shutdown(fd, SHUT_RDWR);
        }
        ::shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        for (std::thread &connection : connections_)
            connection.join();
        ::close(listener_);
    }

    LoopbackProxy(const LoopbackProxy &) = delete;
    LoopbackProxy &operator=(const LoopbackProxy &) = delete;

    quint16 port() const { return port_; }

    void setImageAt(const QString &address)
    {
        const std::lock_guard lock(mutex_);
        image_ = address.toUtf8();
    }
    // What a path answers on every host.
    void serve(const QString &path, QByteArray type, QByteArray body)
    {
        const std::lock_guard lock(mutex_);
        served_[path.toStdString()] = {std::move(type), std::move(body)};
    }

    // Answers tunnels to port 443 over TLS with this certificate chain and key (PEM files).
    void serveTls(const std::filesystem::path &certificate, const std::filesystem::path &key)
    {
        SSL_CTX *context = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_chain_file(context, certificate.c_str());
        SSL_CTX_use_PrivateKey_file(context, key.c_str(), SSL_FILETYPE_PEM);
        const std::lock_guard lock(mutex_);
        tls_.reset(context);
    }

    // The targets asked for since the last forget(): "http://host/path" for a request, "host:port"
    // for a tunnel.
    QStringList asked() const
    {
        const std::lock_guard lock(mutex_);
        QStringList targets;
        for (std::size_t i = forgotten_; i < asked_.size(); ++i)
            targets << asked_[i];
        return targets;
    }
    // The hosts asked for since the last forget(), tunnels included.
    QStringList hostsAsked() const
    {
        QStringList hosts;
        for (const QString &target : asked()) {
            const QUrl url = target.contains("://") ? QUrl(target) : QUrl("tunnel://" + target);
            hosts << url.host();
        }
        return hosts;
    }
    void forget()
    {
        const std::lock_guard lock(mutex_);
        forgotten_ = asked_.size();
    }

private:
    struct Reply {
        QByteArray type;
        QByteArray body;
    };

    void acceptAll()
    {
        while (true) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            const std::lock_guard lock(mutex_);
            if (fd < 0 || stopping_) {
                if (fd >= 0)
                    ::close(fd);
                return;
            }
            open_.push_back(fd);
            connections_.emplace_back([this, fd] { serveConnection(fd); });
        }
    }

    // One side of a connection, plain or inside TLS.
    struct Transport {
        int fd = -1;
        SSL *ssl = nullptr;

        ssize_t receive(char *buffer, std::size_t size) const
        {
            return ssl ? SSL_read(ssl, buffer, static_cast<int>(size)) : ::recv(fd, buffer, size, 0);
        }
        bool receiveMore(QByteArray &pending) const
        {
            char buffer[16'384];
            const ssize_t n = receive(buffer, sizeof buffer);
            if (n <= 0)
                return false;
            pending.append(buffer, n);
            return true;
        }
        bool sendAll(const QByteArray &bytes) const
        {
            qsizetype sent = 0;
            while (sent < bytes.size()) {
                const auto rest = static_cast<std::size_t>(bytes.size() - sent);
                const ssize_t n = ssl ? SSL_write(ssl, bytes.constData() + sent, static_cast<int>(rest))
                                      : ::send(fd, bytes.constData() + sent, rest, MSG_NOSIGNAL);
                if (n <= 0)
                    return false;
                sent += n;
            }
            return true;
        }
    };

    struct SslRelease {
        void operator()(SSL *ssl) const { SSL_free(ssl); }
        void operator()(SSL_CTX *context) const { SSL_CTX_free(context); }
    };

    // Requests one after another on one connection, until the engine closes it. Inside a tunnel
    // to port 443, the requests of `secureHost`, over TLS.
    void serveConnection(int fd)
    {
        Transport transport{fd};
        std::unique_ptr<SSL, SslRelease> ssl;
        QString secureHost;
        QByteArray pending;
        while (true) {
            const qsizetype end = pending.indexOf("\r\n\r\n");
            if (end < 0) {
                if (!transport.receiveMore(pending))
                    break;
                continue;
            }
            const QByteArray head = pending.left(end);
            pending.remove(0, end + 4);
            // A body (a beacon's, a form's) is read and dropped.
            const qsizetype lengthAt = head.toLower().indexOf("\ncontent-length:");
            const qsizetype bodyLength =
                lengthAt < 0 ? 0 : head.mid(lengthAt + 16).split('\r').front().trimmed().toLongLong();
            while (pending.size() < bodyLength && transport.receiveMore(pending)) {
            }
            pending.remove(0, bodyLength);
            const QList<QByteArray> requestLine = head.split('\r').front().split(' ');
            const QByteArray method = requestLine.value(0);
            QString target = QString::fromLatin1(requestLine.value(1));
            if (!secureHost.isEmpty())
                target = "https://" + secureHost + target;
            {
                const std::lock_guard lock(mutex_);
                asked_.push_back(target);
            }
            if (method == "CONNECT") {
                SSL_CTX *context = nullptr;
                {
                    const std::lock_guard lock(mutex_);
                    context = tls_.get();
                }
                if (!target.endsWith(":443") || !context || !secureHost.isEmpty()) {
                    transport.sendAll("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    break;
                }
                if (!transport.sendAll("HTTP/1.1 200 Connection established\r\n\r\n"))
                    break;
                ssl.reset(SSL_new(context));
                SSL_set_fd(ssl.get(), fd);
                if (SSL_accept(ssl.get()) != 1)
                    break;
                transport.ssl = ssl.get();
                secureHost = target.left(target.size() - 4);
                pending.clear();
                continue;
            }
            if (!transport.sendAll(answer(QUrl(target))))
                break;
        }
        if (ssl)
            SSL_shutdown(ssl.get());
        ::close(fd);
        const std::lock_guard lock(mutex_);
        std::erase(open_, fd);
    }

    QByteArray answer(const QUrl &url) const
    {
        const QString path = url.path();
        if (path.startsWith("/bounce/")) {
            return "HTTP/1.1 302 Found\r\nLocation: " + url.scheme().toUtf8() + "://" + path.mid(8).toUtf8() +
                   "\r\nContent-Length: 0\r\n\r\n";
        }
        Reply reply;
        {
            const std::lock_guard lock(mutex_);
            if (const auto found = served_.find(path.toStdString()); found != served_.end())
                reply = found->second;
            else if (path.endsWith(".png"))
                reply = {"image/png", png_};
            else
                reply = {"text/html", "<html><body><img id=i src=\"" + image_ + "\"></body></html>"};
        }
        return "HTTP/1.1 200 OK\r\nContent-Type: " + reply.type +
               "\r\nCache-Control: no-store\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n" +
               reply.body;
    }

    int listener_ = -1;
    quint16 port_ = 0;
    QByteArray png_;
    std::thread acceptor_;

    mutable std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::vector<int> open_;
    bool stopping_ = false;
    QByteArray image_;
    std::map<std::string, Reply> served_;
    std::unique_ptr<SSL_CTX, SslRelease> tls_;
    std::vector<QString> asked_;
    std::size_t forgotten_ = 0;
};

} // namespace harkwell::test
