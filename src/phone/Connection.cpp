// One connection of the phone server: the head with its deadline, the one reply, and the
// drain that keeps the reply from being lost to a reset.

#include "phone/ServerCore.h"

namespace harkwell {

namespace {

// What a peer may still send after its reply before the connection is closed regardless.
constexpr std::size_t kDrainLimit = 65'536;

std::string peerText(const asio::ip::tcp::socket &socket)
{
    asio::error_code error;
    const asio::ip::tcp::endpoint endpoint = socket.remote_endpoint(error);
    if (error)
        return {};
    asio::ip::address address = endpoint.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    return address.to_string();
}

} // namespace

PhoneConnection::PhoneConnection(PhoneServer::Core &core, std::uint64_t id, asio::ip::tcp::socket socket)
    : core_(core), id_(id), socket_(std::move(socket)), deadline_(core.io), peer_(peerText(socket_)),
      chunk_(phone::kReadChunk)
{
}

void PhoneConnection::start()
{
    expireAfter(core_.options.headWait);
    read();
}

void PhoneConnection::expireAfter(std::chrono::milliseconds wait)
{
    // Setting a new expiry cancels the wait before it, whose handler then sees the cancel.
    deadline_.expires_after(wait);
    deadline_.async_wait([self = shared_from_this()](const asio::error_code &error) {
        if (!error)
            self->close();
    });
}

void PhoneConnection::read()
{
    socket_.async_read_some(asio::buffer(chunk_),
                            [self = shared_from_this()](const asio::error_code &error, std::size_t size) {
                                if (self->closed_)
                                    return;
                                HeadReader::Status status = HeadReader::Status::refused;
                                if (!error)
                                    status = self->head_.feed(std::string_view(self->chunk_.data(), size));
                                else if (error == asio::error::eof)
                                    status = self->head_.peerFinished();
                                switch (status) {
                                case HeadReader::Status::needMore:
                                    self->read();
                                    return;
                                case HeadReader::Status::refused:
                                    self->close();
                                    return;
                                case HeadReader::Status::complete:
                                    self->deadline_.cancel();
                                    self->core_.route(self, self->head_.head());
                                    return;
                                }
                            });
}

void PhoneConnection::send(Reply reply)
{
    if (closed_)
        return;
    reply_ = std::move(reply);
    replyHead_ = replyHead(reply_);
    expireAfter(core_.options.sendWait);
    const std::array<asio::const_buffer, 2> buffers{asio::buffer(replyHead_), asio::buffer(reply_.body)};
    asio::async_write(socket_, buffers, [self = shared_from_this()](const asio::error_code &error, std::size_t) {
        if (self->closed_)
            return;
        if (error) {
            self->close();
            return;
        }
        self->reply_ = Reply{};
        self->replyHead_.clear();
        // The peer sees the end of the reply; what it still sends is read and dropped, so
        // that closing does not answer it with a reset that could destroy the reply in flight.
        asio::error_code ignored;
        self->socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
        self->expireAfter(self->core_.options.drainWait);
        self->drain();
    });
}

void PhoneConnection::drain()
{
    socket_.async_read_some(asio::buffer(chunk_),
                            [self = shared_from_this()](const asio::error_code &error, std::size_t size) {
                                if (self->closed_)
                                    return;
                                self->drained_ += size;
                                if (error || self->drained_ > kDrainLimit) {
                                    self->close();
                                    return;
                                }
                                self->drain();
                            });
}

void PhoneConnection::close()
{
    if (closed_)
        return;
    closed_ = true;
    asio::error_code ignored;
    deadline_.cancel();
    socket_.close(ignored);
    core_.forget(id_); // may drop the last owner but one: the caller's handler still holds this
}

} // namespace harkwell
