#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 with a port the system picks, run on a thread of the test
// itself, so download tests never reach the network. It serves one connection at a time and
// answers every request through the handler the test gives.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace kelvra::test {

struct HttpReply {
    HttpReply(int status_ = 200, std::string body_ = {}, bool sendLength_ = true)
        : status(status_), body(std::move(body_)), sendLength(sendLength_)
    {
    }
    int status { 200 };
    std::string body;
    bool sendLength { true };   // false: no Content-Length, the body ends when the connection does
    std::string location;       // sent as a Location header when not empty (redirects)
    bool stall { false };       // send the headers, then nothing until the client gives up
    int64_t stallAfter { -1 };  // when >= 0: send this much of the body, then stall
    int trickleMs { 0 };        // when > 0: the body goes trickleBytes at a time, this far apart
    int trickleBytes { 1 };
};

class LocalHttpServer {
public:
    using Handler = std::function<HttpReply(const std::string& path)>;
    explicit LocalHttpServer(Handler handler);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool ok() const { return m_port != 0; }
    // "http://127.0.0.1:<port>" followed by the path (which starts with "/").
    std::string url(const std::string& path) const;
    int requests() const { return m_requests.load(); }

private:
    void run();
    void serve(int client);

    Handler m_handler;
    int m_listen { -1 };
    int m_port { 0 };
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_requests { 0 };
    std::thread m_thread;
};

} // namespace kelvra::test
