#pragma once
// A real OpenSSH server (Debian's openssh-server) for the tests of the server exchange, started
// by the test itself: on 127.0.0.1 and a free port, as the user running the test, with a host
// key, a user key and a configuration of its own in a folder of the test (no system
// configuration, no PAM, no root needed). stop() kills the server and every session it runs, as
// a crash or a pulled cable would; start() brings it back on the same port with the same keys.
//
// The client side is installed where Kelvra looks by default: the known-hosts line and the
// user's key in $HOME/.ssh of the test's sandbox.

#include <string>
#include <sys/types.h>

namespace kelvra::test {

class SshServer {
public:
    // Makes the keys and the configuration in `folder` and starts the server. ok() tells.
    explicit SshServer(const std::string& folder);
    ~SshServer();
    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;

    bool ok() const { return m_pid > 0; }
    const std::string& error() const { return m_error; }

    bool start();
    void stop();

    int port() const { return m_port; }
    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }
    const std::string& userName() const { return m_user; }
    // "[127.0.0.1]:<port> <type> <key>": the line a known-hosts file holds for this server.
    std::string knownHostsLine() const;
    const std::string& clientKey() const { return m_clientKey; }

    // Writes $HOME/.ssh/known_hosts (this server's line) and $HOME/.ssh/id_ed25519 (+ .pub).
    void installClientFiles() const;
    // A host key of the same type that this server does not have: for a known-hosts file that
    // names the wrong key.
    std::string foreignKnownHostsLine() const;

private:
    bool makeKeys();
    bool writeConfig();
    bool launch();

    std::string m_folder;
    std::string m_user;
    std::string m_hostKey;
    std::string m_otherHostKey;
    std::string m_clientKey;
    std::string m_config;
    std::string m_log;
    std::string m_error;
    int m_port { 0 };
    pid_t m_pid { -1 };
};

} // namespace kelvra::test
