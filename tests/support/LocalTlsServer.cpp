/*
 * Runs the openssl program as an https server on loopback, with a key and certificate made for
 * each instance. The constructor makes the certificate, picks a port, starts the server and waits
 * until it takes connections; only then is m_pid set, which is what ok() reports. Answers are
 * plain files under m_root, so serve() may add or replace them while the server runs. A current
 * Sandbox must exist before construction.
 */
#include "tests/support/LocalTlsServer.h"

#include "platform/Spawn.h"
#include "tests/support/Sandbox.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

namespace kelvra::test {

namespace {

// A port nobody listens on now (the system's pick).
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // The address has port 0, so bind picks a free one and getsockname tells which. Closing the
    // socket then leaves the port to the server.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    // A completed TCP connection is enough to show that the server listens; no TLS handshake is
    // tried.
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

} // namespace

LocalTlsServer::LocalTlsServer()
{
    // Numbers the folders (tls-1/, tls-2/), so two servers in one sandbox keep their keys and
    // files apart.
    static int serial = 0;
    const std::string folder = Sandbox::current()->path("tls-" + std::to_string(++serial) + "/");
    m_root = folder + "root";
    std::filesystem::create_directories(m_root);
    m_certificate = folder + "cert.pem";
    const std::string key = folder + "key.pem";
    // The paths go in as shell arguments, with "req" as $0, so spaces in them need no escaping.
    if (platform::spawnAndWaitFor({ "sh", "-c",
                                      "exec openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
                                      "-keyout \"$1\" -out \"$2\" -days 2 -subj /CN=127.0.0.1 "
                                      "-addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1",
                                      "req", key, m_certificate },
            20'000)
        != 0)
        return;
    m_port = freePort();
    if (m_port == 0)
        return;
    // The cd matters because -HTTP looks files up relative to the working folder. With exec,
    // openssl takes over the shell's process, so the SIGTERM sent later reaches the server itself.
    const pid_t pid = platform::spawnDetached({ "sh", "-c",
        "cd \"$1\" && exec openssl s_server -accept \"127.0.0.1:$2\" -cert \"$3\" -key \"$4\" -HTTP -quiet "
        ">/dev/null 2>&1",
        "s_server", m_root, std::to_string(m_port), m_certificate, key });
    if (pid <= 0)
        return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!accepts(m_port)) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGTERM);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_pid = pid;
}

LocalTlsServer::~LocalTlsServer()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGTERM);
}

std::string LocalTlsServer::url(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(m_port) + path;
}

void LocalTlsServer::serve(const std::string& path, int status, const std::string& body, const std::string& headers)
{
    const std::string file = m_root + path;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // Each line in headers must end with its own \r\n, since the one added after them makes the
    // blank line before the body.
    writeFile(file, "HTTP/1.0 " + std::to_string(status) + " Test\r\nContent-Length: " + std::to_string(body.size())
            + "\r\n" + headers + "\r\n" + body);
}

} // namespace kelvra::test
