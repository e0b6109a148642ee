#pragma once

// A one-route HTTP/1.1 server on loopback for tests: it records each request's head and answers
// with a fixed status and body, or with what a responder makes of the head, or never answers (to
// let a client time out).

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace harkwell::test {

class HttpStub : public QObject {
public:
    HttpStub()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, &HttpStub::accept);
    }

    void answer(int status, QByteArray body)
    {
        status_ = status;
        body_ = std::move(body);
        silent_ = false;
    }
    void stayQuiet() { silent_ = true; }

    struct Reply {
        QByteArray type;
        QByteArray body;
    };
    // Answers every request with status 200 and what `respond` makes of its head.
    void answerWith(std::function<Reply(const QByteArray &head)> respond) { respond_ = std::move(respond); }

    QString base() const { return QString("http://127.0.0.1:%1").arg(server_.serverPort()); }
    quint16 port() const { return server_.serverPort(); }
    const QList<QByteArray> &requests() const { return requests_; }

private:
    void accept()
    {
        while (QTcpSocket *socket = server_.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        }
    }

    void read(QTcpSocket *socket)
    {
        QByteArray &head = pending_[socket];
        head += socket->readAll();
        if (!head.contains("\r\n\r\n"))
            return;
        requests_.append(head);
        head.clear();
        if (silent_)
            return;
        const Reply reply = respond_ ? respond_(requests_.back()) : Reply{"application/json", body_};
        QByteArray out = "HTTP/1.1 " + QByteArray::number(respond_ ? 200 : status_) + " Stub\r\n" +
                         "Content-Type: " + reply.type +
                         "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                         "\r\n\r\n" + reply.body;
        socket->write(out);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket *, QByteArray> pending_;
    QList<QByteArray> requests_;
    int status_ = 200;
    QByteArray body_;
    bool silent_ = false;
    std::function<Reply(const QByteArray &)> respond_;
};

} // namespace harkwell::test
