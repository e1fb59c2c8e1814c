#pragma once
// An https server on 127.0.0.1 for the tests that need a certificate check to pass or fail: the
// openssl program's own test server (s_server -HTTP) with a self-signed certificate for
// 127.0.0.1, made fresh in the test's sandbox. Each file it serves is a whole HTTP answer (status
// line, headers, body), written by the test under the path it is asked for. ok() is false when
// the openssl program is missing or the server did not come up.

#include <string>
#include <sys/types.h>

namespace kelvra::test {

class LocalTlsServer {
public:
    LocalTlsServer();
    ~LocalTlsServer();
    LocalTlsServer(const LocalTlsServer&) = delete;
    LocalTlsServer& operator=(const LocalTlsServer&) = delete;

    bool ok() const { return m_pid > 0; }
    // "https://127.0.0.1:<port>" followed by the path (which starts with "/").
    std::string url(const std::string& path) const;
    // The certificate (PEM): a client that trusts it accepts the server.
    const std::string& certificate() const { return m_certificate; }
    // The answer to a request for `path`: the status, then the headers and the body.
    void serve(const std::string& path, int status, const std::string& body, const std::string& headers = {});

private:
    std::string m_root;
    std::string m_certificate;
    int m_port { 0 };
    pid_t m_pid { -1 };
};

} // namespace kelvra::test
