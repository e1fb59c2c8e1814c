/*
 * Answers HTTP requests on the loopback address from a thread of its own. The constructor binds
 * and listens before it starts the thread, so a client may connect as soon as it returns. The
 * thread then takes one connection at a time, reads the request head, asks the handler for a reply
 * and sends it in the way the reply's fields choose. The handler runs on that thread, so state it
 * shares with the test needs its own synchronisation.
 */
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace kelvra::test {

namespace {

bool sendAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that
        // hung up into an error return; a SIGPIPE would end the whole test process.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

LocalHttpServer::LocalHttpServer(Handler handler) : m_handler(std::move(handler))
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
        return;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // Port 0 lets the system choose, and getsockname reads the choice back. On failure m_port
    // stays 0, so ok() is false and no thread starts.
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listen, 8) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(m_listen);
        m_listen = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

LocalHttpServer::~LocalHttpServer()
{
    m_stop = true;
    // The thread polls m_listen, so it must end before the socket is closed. It is not joinable
    // when the constructor gave up early.
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
}

std::string LocalHttpServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LocalHttpServer::run()
{
    while (!m_stop) {
        pollfd p { m_listen, POLLIN, 0 };
        // The short timeout lets the loop see m_stop within about 20 ms when nobody connects.
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        serve(client);
        ::close(client);
    }
}

void LocalHttpServer::serve(int client)
{
    // The request line and headers; the body of a GET is empty.
    std::string request;
    char buffer[1024];
    // The head may come in several pieces; reading ends at the blank line or once 16384 bytes are
    // held.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 && !m_stop) {
        pollfd p { client, POLLIN, 0 };
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.append(buffer, size_t(n));
    }
    ++m_requests;
    const size_t start = request.find(' ');
    const size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
    // For "GET /a HTTP/1.0" the spaces are at 3 and 6, which gives the two characters "/a".
    // Without two spaces the path is "/".
    const std::string path = end == std::string::npos ? std::string("/") : request.substr(start + 1, end - start - 1);
    const HttpReply reply = m_handler(path);

    std::string head = "HTTP/1.0 " + std::to_string(reply.status) + " Test\r\nContent-Type: application/octet-stream\r\n";
    if (reply.sendLength)
        head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    if (!reply.location.empty())
        head += "Location: " + reply.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!sendAll(client, head))
        return;
    if (reply.stallAfter >= 0 && !sendAll(client, reply.body.substr(0, size_t(reply.stallAfter))))
        return;
    if (reply.stall || reply.stallAfter >= 0) {
        // Hold the connection open until the client hangs up or the test ends.
        while (!m_stop) {
            pollfd p { client, POLLIN, 0 };
            if (::poll(&p, 1, 20) > 0 && ::recv(client, buffer, sizeof buffer, 0) <= 0)
                return;
        }
        return;
    }
    if (reply.trickleMs > 0) {
        // At least one byte a step, or the loop would not advance. A body of 5 bytes with
        // trickleBytes 2 goes out as 2, 2 and 1.
        const size_t step = size_t(reply.trickleBytes > 0 ? reply.trickleBytes : 1);
        for (size_t at = 0; at < reply.body.size() && !m_stop; at += step) {
            if (!sendAll(client, reply.body.substr(at, step)))
                return;
            // Wait the interval, or less when the client hangs up.
            pollfd p { client, POLLIN, 0 };
            if (::poll(&p, 1, reply.trickleMs) > 0 && ::recv(client, buffer, sizeof buffer, 0) <= 0)
                return;
        }
        ::shutdown(client, SHUT_WR);
        return;
    }
    sendAll(client, reply.body);
    ::shutdown(client, SHUT_WR);
}

} // namespace kelvra::test
