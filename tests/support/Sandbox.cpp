/*
 * Gives a test its own folder tree and environment, and puts the process back afterwards. The
 * constructor copies the environment before it changes any variable, and the destructor compares
 * against that copy. Sandboxes nest through g_current and m_previous, so they must be destroyed in
 * the reverse order of their creation. The file helpers below work on any path, inside a sandbox
 * or not.
 */
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace kelvra::test {

namespace {
Sandbox* g_current = nullptr;

// Returns a copy split at the first '=', so "A=b=c" gives A the value "b=c". The copy also lets
// the destructor unset variables while it loops.
std::map<std::string, std::string> environment()
{
    std::map<std::string, std::string> vars;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        const size_t equals = entry.find('=');
        if (equals != std::string::npos)
            vars.emplace(entry.substr(0, equals), entry.substr(equals + 1));
    }
    return vars;
}
} // namespace

Sandbox::Sandbox()
    : m_environment(environment())
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvra-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so pattern then holds the real folder.
    // On failure m_root stays empty and the environment is left alone.
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot create the test sandbox " << pattern;
        return;
    }
    m_root = pattern;
    m_ownerPid = ::getpid();
    // An open descriptor leads back to the start folder whatever the test does with the working
    // folder.
    m_startFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const char* sub : { "home", "home/.config", "home/.local/share", "home/.cache", "run" })
        std::filesystem::create_directories(m_root + "/" + sub);
    ::chmod((m_root + "/run").c_str(), 0700);
    setVar("HOME", m_root + "/home");
    setVar("XDG_CONFIG_HOME", m_root + "/home/.config");
    setVar("XDG_DATA_HOME", m_root + "/home/.local/share");
    setVar("XDG_CACHE_HOME", m_root + "/home/.cache");
    setVar("XDG_RUNTIME_DIR", m_root + "/run");
    m_previous = g_current;
    g_current = this;
}

Sandbox::~Sandbox()
{
    if (g_current == this)
        g_current = m_previous;
    // Every variable as it was: the sandbox's own and whatever the test set or removed.
    for (const auto& [name, value] : environment()) {
        if (!m_environment.count(name))
            ::unsetenv(name.c_str());
    }
    for (const auto& [name, value] : m_environment) {
        const char* now = std::getenv(name.c_str());
        if (!now || value != now)
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    if (m_startFolder >= 0) {
        // A forked child has another process id, so it neither changes folder nor removes the
        // files its parent still uses.
        if (::getpid() == m_ownerPid && ::fchdir(m_startFolder) != 0)
            ADD_FAILURE() << "cannot go back to the folder the test started in";
        ::close(m_startFolder);
    }
    if (!m_root.empty() && ::getpid() == m_ownerPid) {
        std::error_code ec;
        // Tests may leave folders without permissions behind; give them back before removing.
        for (auto& entry : std::filesystem::recursive_directory_iterator(
                 m_root, std::filesystem::directory_options::skip_permission_denied, ec)) {
            if (entry.is_directory(ec))
                ::chmod(entry.path().c_str(), 0700);
        }
        ::chmod(m_root.c_str(), 0700);
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_root, ec);
    }
}

Sandbox* Sandbox::current()
{
    return g_current;
}

void Sandbox::setVar(const char* name, const std::string& value)
{
    ::setenv(name, value.c_str(), 1);
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::path p(path);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state too, so one check covers opening and
    // writing.
    if (!out)
        ADD_FAILURE() << "cannot write " << path;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::string sourceDir()
{
    const char* dir = std::getenv("KELVRA_SOURCE_DIR");
    // The environment variable wins over the path fixed at build time.
    return dir ? dir : KELVRA_SOURCE_DIR_DEFAULT;
}

} // namespace kelvra::test
