#pragma once
// Every test runs in a sandbox of its own: a fresh HOME and XDG folders under a temporary
// folder, removed afterwards, so no test reads or writes the real user's settings and no two
// tests see each other's files. The test main installs one around every test; a test may make
// more paths inside it with path(). A test may change into another folder (often the sandbox
// itself): the sandbox goes back to the folder it was made in before it removes its files, so the
// next test never starts in a folder that is gone. The environment variables, too, are put back as
// they were, so a variable a test sets cannot reach the tests after it.

#include <map>
#include <string>

namespace kelvra::test {

class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    // The sandbox's root folder, and a path inside it.
    const std::string& root() const { return m_root; }
    std::string path(const std::string& relative) const { return m_root + "/" + relative; }

    // The sandbox of the running test (the one the test main made), or null outside a test.
    static Sandbox* current();

private:
    void setVar(const char* name, const std::string& value);

    std::map<std::string, std::string> m_environment; // the variables when the sandbox was made
    std::string m_root;
    Sandbox* m_previous { nullptr };
    int m_ownerPid { 0 }; // a forked child (a death test) exits without removing its parent's sandbox
    int m_startFolder { -1 }; // the working folder when the sandbox was made
};

// Writes a whole file (creating missing folders); fails the test on error.
void writeFile(const std::string& path, const std::string& bytes);
// Reads a whole file; "" when it cannot be read.
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
// The source tree (for checked-in fixtures and golden files).
std::string sourceDir();

} // namespace kelvra::test
