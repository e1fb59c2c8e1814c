/*
 * Runs a private sshd on the loopback address for tests and can kill it together with its
 * sessions. The constructor makes the keys, picks a port, writes the configuration and launches
 * the server. launch() sets m_pid only once a connection has succeeded, and start() and stop() go
 * by that value. The port, key files and configuration outlive stop(), so start() launches again
 * from them.
 */
#include "tests/support/SshServer.h"

#include "tests/support/Sandbox.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kelvra::test {

namespace {

// Absolute paths, because posix_spawn does not search PATH.
constexpr const char* kSshd = "/usr/sbin/sshd";
constexpr const char* kKeygen = "/usr/bin/ssh-keygen";

std::string currentUser()
{
    struct passwd pw {};
    struct passwd* result = nullptr;
    std::vector<char> buffer(16384);
    // A return of 0 with a null result means the user has no entry, so both are checked. The name
    // points into buffer and is copied into the returned string before buffer goes.
    if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result)
        return result->pw_name;
    return {};
}

// Runs a program to its end with its output thrown away; its exit code, or -1.
int run(const std::vector<std::string>& args)
{
    // The pointers borrow the strings of args, which must stay alive and unchanged until the spawn
    // call returns.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    // A signal can interrupt the wait; trying again reaps the child and gets its real status.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// sin_port stays 0 in the bind, so the kernel picks an unused port and getsockname reads it back.
// Closing the socket releases the port, so it is only likely to be free later. Answers 0 when
// either call fails.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// A completed TCP connect is proof enough that something listens on the port; the connection is
// closed without a byte sent.
bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// The processes below `root` (their parents are read from /proc).
std::vector<pid_t> descendants(pid_t root)
{
    std::multimap<pid_t, pid_t> children;
    if (DIR* proc = ::opendir("/proc")) {
        while (dirent* e = ::readdir(proc)) {
            // Names that are not numbers, such as "self", give 0 and are skipped.
            const pid_t pid = pid_t(std::atoi(e->d_name));
            if (pid <= 0)
                continue;
            std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
            std::string text;
            std::getline(stat, text);
            // The program name stands in parentheses and may itself hold spaces or ')', so the
            // last ')' is the one to trust. From "12 (a) b) S 7" the rest is "S 7": state S,
            // parent 7. A process that ended meanwhile leaves the text empty and is skipped.
            const auto close = text.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream rest(text.substr(close + 2));
            char state = 0;
            pid_t parent = 0;
            rest >> state >> parent;
            children.emplace(parent, pid);
        }
        ::closedir(proc);
    }
    std::vector<pid_t> out;
    std::vector<pid_t> todo { root };
    // Walks down the parent-to-child map; root itself is not in the answer.
    while (!todo.empty()) {
        const pid_t p = todo.back();
        todo.pop_back();
        auto range = children.equal_range(p);
        for (auto it = range.first; it != range.second; ++it) {
            out.push_back(it->second);
            todo.push_back(it->second);
        }
    }
    return out;
}

std::string firstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// "<type> <key>" of a public key file, without its comment.
std::string typeAndKey(const std::string& publicKeyFile)
{
    std::istringstream line(firstLine(publicKeyFile));
    std::string type;
    std::string key;
    line >> type >> key;
    return type + " " + key;
}

} // namespace

SshServer::SshServer(const std::string& folder)
    : m_folder(folder)
    , m_user(currentUser())
{
    std::filesystem::create_directories(m_folder);
    if (::access(kSshd, X_OK) != 0) {
        m_error = "openssh-server is not installed (tools/dev.sh deps installs it)";
        return;
    }
    if (!makeKeys())
        return;
    m_port = freePort();
    if (!writeConfig())
        return;
    // Another program may take the port between our probe and the server's bind: a new port.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (launch())
            return;
        // launch() copies the server's log into m_error, so a port clash shows in its text. Other
        // failures would not be cured by a new port and end the attempts.
        if (m_error.find("Address already in use") == std::string::npos)
            return;
        m_port = freePort();
        // The port is part of the configuration file, so a new one needs a rewrite before the next
        // launch.
        writeConfig();
    }
}

SshServer::~SshServer() { stop(); }

bool SshServer::makeKeys()
{
    m_hostKey = m_folder + "/host_ed25519";
    m_otherHostKey = m_folder + "/other_ed25519";
    m_clientKey = m_folder + "/client_ed25519";
    for (const std::string& key : { m_hostKey, m_otherHostKey, m_clientKey }) {
        // The empty -N means no passphrase, so ssh-keygen does not prompt for one.
        if (run({ kKeygen, "-q", "-t", "ed25519", "-N", "", "-C", "kelvra-test", "-f", key }) != 0) {
            m_error = "ssh-keygen failed for " + key;
            return false;
        }
    }
    // The client key is the only one the server accepts; the other host key is never named in the
    // configuration.
    std::filesystem::copy_file(m_clientKey + ".pub", m_folder + "/authorized_keys",
        std::filesystem::copy_options::overwrite_existing);
    return true;
}

bool SshServer::writeConfig()
{
    m_config = m_folder + "/sshd_config";
    m_log = m_folder + "/sshd.log";
    std::ofstream cfg(m_config, std::ios::trunc);
    cfg << "Port " << m_port << "\n"
        << "ListenAddress 127.0.0.1\n"
        << "HostKey " << m_hostKey << "\n"
        << "PidFile none\n"
        << "UsePAM no\n"
        << "StrictModes no\n"
        << "AuthorizedKeysFile " << m_folder << "/authorized_keys\n"
        << "PubkeyAuthentication yes\n"
        << "PasswordAuthentication no\n"
        << "KbdInteractiveAuthentication no\n"
        << "PermitRootLogin prohibit-password\n"
        << "AllowUsers " << m_user << "\n"
        << "UseDNS no\n"
        << "MaxStartups 100\n"
        << "Subsystem sftp internal-sftp\n"
        << "LogLevel VERBOSE\n";
    return bool(cfg);
}

bool SshServer::launch()
{
    // Run as root, sshd insists on its privilege separation folder; the Debian package makes it
    // only when its service starts, which a test machine may never do.
    if (::geteuid() == 0)
        ::mkdir("/run/sshd", 0755);
    // -D keeps sshd in the foreground, so the spawned pid remains the server's own; -e sends its
    // log to stderr, which ends up in m_log.
    std::vector<std::string> args { kSshd, "-f", m_config, "-D", "-e" };
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, m_log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Must follow the opening of descriptor 1, which it duplicates.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, kSshd, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        m_error = "cannot start sshd";
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        // Looking for an early exit on each round reports the log at once instead of waiting out
        // the 10 s.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            std::ifstream log(m_log);
            std::stringstream text;
            text << log.rdbuf();
            m_error = "sshd ended at once: " + text.str();
            return false;
        }
        if (accepts(m_port)) {
            m_pid = pid;
            m_error.clear();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    m_error = "sshd did not listen within 10 s";
    return false;
}

bool SshServer::start()
{
    if (m_pid > 0)
        return true;
    // The port stays the same on purpose, since addresses and known-hosts lines already handed out
    // contain it.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (launch())
            return true;
        // The port of a killed server can take a moment to come free again.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

void SshServer::stop()
{
    // Also keeps the initial -1 away from kill, where it would mean every process the user may
    // signal.
    if (m_pid <= 0)
        return;
    // Frozen first, so no new session starts while the running ones are collected.
    ::kill(m_pid, SIGSTOP);
    // Collected while the server still lives: once it dies its children get another parent and can
    // no longer be found from m_pid.
    std::vector<pid_t> sessions = descendants(m_pid);
    for (pid_t p : sessions)
        ::kill(p, SIGSTOP);
    // A second look catches children that a session forked before it was frozen.
    for (pid_t p : descendants(m_pid)) {
        if (std::find(sessions.begin(), sessions.end(), p) == sessions.end())
            sessions.push_back(p);
    }
    for (pid_t p : sessions)
        ::kill(p, SIGKILL);
    ::kill(m_pid, SIGKILL);
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    // Makes ok() false and a second stop(), such as the destructor's, do nothing.
    m_pid = -1;
}

std::string SshServer::knownHostsLine() const
{
    return "[127.0.0.1]:" + std::to_string(m_port) + " " + typeAndKey(m_hostKey + ".pub");
}

// Host and port match this server and only the key differs, so a client sees a changed key rather
// than an unknown host.
std::string SshServer::foreignKnownHostsLine() const
{
    return "[127.0.0.1]:" + std::to_string(m_port) + " " + typeAndKey(m_otherHostKey + ".pub");
}

// HOME is read at the call, so the test's sandbox must already be in place. The private key ends
// with mode 0600, as OpenSSH clients refuse one that others can read.
void SshServer::installClientFiles() const
{
    const char* home = std::getenv("HOME");
    const std::string ssh = std::string(home ? home : "") + "/.ssh";
    std::filesystem::create_directories(ssh);
    ::chmod(ssh.c_str(), 0700);
    writeFile(ssh + "/known_hosts", knownHostsLine() + "\n");
    writeFile(ssh + "/id_ed25519", readFile(m_clientKey));
    writeFile(ssh + "/id_ed25519.pub", readFile(m_clientKey + ".pub"));
    ::chmod((ssh + "/id_ed25519").c_str(), 0600);
}

} // namespace kelvra::test
