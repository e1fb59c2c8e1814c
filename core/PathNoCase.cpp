/*
 * Resolves a path one component at a time against the disk, reading a folder's entries only when
 * the exact spelling is missing. Containment takes another route: both paths go through realpath
 * first, so links and ".." are settled before the text is compared.
 */
#include "core/PathNoCase.h"

#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace kelvra {

namespace {

unsigned char foldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool exists(const std::string& path)
{
    // lstat does not follow links, so a link counts as existing even when its target is gone.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The first entry of `folder` equal to `name` ignoring case, or "" when none.
std::string findNoCase(const std::string& folder, const std::string& name)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "/" : folder.c_str()), ::closedir);
    if (!dir)
        return {};
    std::string found;
    while (dirent* e = ::readdir(dir.get())) {
        std::string entry = e->d_name;
        if (entry == "." || entry == "..")
            continue;
        // readdir promises no order, so the smallest name in byte order is kept to make the choice
        // repeatable.
        if (equalsNoCase(entry, name) && (found.empty() || entry < found))
            found = entry;   // several matches: take the same one every time
    }
    return found;
}

} // namespace

std::string canonicalPath(const std::string& path)
{
    // Given a null buffer, realpath allocates the result with malloc, so it has to be released
    // with free.
    std::unique_ptr<char, void (*)(void*)> real(::realpath(path.c_str(), nullptr), ::free);
    return real ? std::string(real.get()) : std::string();
}

bool equalsNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldAscii(static_cast<unsigned char>(a[i])) != foldAscii(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string joinPathNoCase(const std::string& folder, const std::string& relative)
{
    std::string current = folder.empty() ? std::string(".") : folder;
    while (current.size() > 1 && current.back() == '/')
        current.pop_back();
    size_t pos = 0;
    bool matching = true;
    while (pos <= relative.size()) {
        size_t slash = relative.find('/', pos);
        std::string part = relative.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        // Moving past the end after the last component ends the loop. Empty components are
        // skipped, so "Art//Card.PNG" is treated like "Art/Card.PNG".
        pos = slash == std::string::npos ? relative.size() + 1 : slash + 1;
        if (part.empty())
            continue;
        // The root is joined as an empty base; otherwise its children would begin with "//".
        std::string base = current == "/" ? std::string() : current;
        std::string candidate = base + "/" + part;
        if (matching && !exists(candidate)) {
            std::string other = findNoCase(current, part);
            if (other.empty())
                matching = false;   // nothing below a missing folder can match either
            else
                candidate = base + "/" + other;
        }
        current = candidate;
    }
    return current;
}

std::string resolvePathNoCase(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return path;
    if (exists(path))
        return path;
    return joinPathNoCase("/", path.substr(1));
}

int isPathInsideFolder(const std::string& path, const std::string& folder)
{
    std::string p = canonicalPath(path);
    std::string f = canonicalPath(folder);
    if (p.empty() || f.empty())
        return 0;
    // The root needs its own case because its canonical form already ends in the "/" that the test
    // below expects after the folder.
    if (f == "/")
        return 1;
    // The "/" check keeps "/a/Graphics2" out of "/a/Graphics". The folder itself is not inside
    // itself, as its path is not longer.
    return p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/' ? 1 : 0;
}

} // namespace kelvra
