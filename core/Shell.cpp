#include "core/Shell.h"

#include "platform/FileIo.h"
#include "platform/Spawn.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelvra {

namespace {

unsigned char lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lower(static_cast<unsigned char>(text[i])) != lower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && startsWithIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

bool hasControlOrBlank(std::string_view text)
{
    for (unsigned char c : text)
        if (c <= 0x20 || c == 0x7f)
            return true;
    return false;
}

// "name:" at the start, where name is a URI scheme of two or more characters (one letter and a
// colon is a drive letter of a path written on another system).
bool hasScheme(std::string_view text)
{
    size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon < 2)
        return false;
    unsigned char first = static_cast<unsigned char>(text[0]);
    if (!((first | 0x20) >= 'a' && (first | 0x20) <= 'z'))
        return false;
    for (size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        bool ok = ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

bool isWebAddress(std::string_view url)
{
    size_t hostStart;
    if (startsWithIgnoringCase(url, "http://"))
        hostStart = 7;
    else if (startsWithIgnoringCase(url, "https://"))
        hostStart = 8;
    else
        return false;
    if (hasControlOrBlank(url))
        return false;
    size_t hostEnd = url.find_first_of("/?#", hostStart);
    std::string_view authority = url.substr(hostStart, hostEnd == std::string_view::npos ? std::string_view::npos : hostEnd - hostStart);
    return !authority.empty() && authority.find('\\') == std::string_view::npos;
}

bool isPhoneLink(std::string_view link)
{
    if (!startsWithIgnoringCase(link, "tel:") || link.size() == 4)
        return false;
    for (unsigned char c : link.substr(4)) {
        bool ok = (c >= '0' && c <= '9') || c == ' ' || c == '+' || c == '-' || c == '(' || c == ')' || c == '.'
            || c == '/' || c == '*' || c == '#';
        if (!ok)
            return false;
    }
    return true;
}

// A plain address: local@domain with none of the characters that mean something in a mailto:
// link (? & % # = headers, escapes and fragments) or to a mail program (blanks, quotes, <>).
bool isPlainAddress(std::string_view address)
{
    size_t at = address.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 >= address.size() || address.find('@', at + 1) != std::string_view::npos)
        return false;
    for (size_t i = 0; i < address.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(address[i]);
        if (c >= 0x80)
            continue; // internationalised addresses
        bool alnum = ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || (c >= '0' && c <= '9');
        bool ok = alnum || c == '@' || c == '.' || c == '-' || (i < at && (c == '_' || c == '+' || c == '\''));
        if (!ok)
            return false;
    }
    std::string_view domain = address.substr(at + 1);
    return domain.front() != '.' && domain.back() != '.' && domain.find("..") == std::string_view::npos;
}

// "a@b.c, d@e.f" -> "a@b.c,d@e.f"; false when any part is not a plain address.
bool normaliseAddressList(std::string_view text, std::string& out)
{
    out.clear();
    size_t pos = 0;
    for (;;) {
        size_t comma = text.find(',', pos);
        std::string_view part = text.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ')
            part.remove_suffix(1);
        if (!isPlainAddress(part))
            return false;
        if (!out.empty())
            out += ',';
        out += part;
        if (comma == std::string_view::npos)
            return true;
        pos = comma + 1;
    }
}

// Checks that `path` names a document that may be handed to another program, and answers its
// absolute path (links resolved) in `resolved`. A shell result code on refusal, 0 when it passes.
int checkDocument(const std::string& path, std::string& resolved)
{
    if (path.empty())
        return kShellFileNotFound;
    if (endsWithIgnoringCase(path, ".desktop"))
        return kShellAccessDenied;
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real) == nullptr)
        return kShellFileNotFound;
    resolved = real;
    if (endsWithIgnoringCase(resolved, ".desktop"))
        return kShellAccessDenied;

    platform::UniqueFd fd(platform::openFile(resolved, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
    if (!fd.valid())
        return kShellFileNotFound;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0111) != 0)
        return kShellAccessDenied;
    char head[4] = {};
    int64_t got = platform::readFully(fd.get(), head, sizeof head);
    if (got < 0)
        return kShellAccessDenied;
    if (got >= 2 && head[0] == '#' && head[1] == '!')
        return kShellAccessDenied;
    if (got == 4 && head[0] == 0x7f && head[1] == 'E' && head[2] == 'L' && head[3] == 'F')
        return kShellAccessDenied;
    return 0;
}

int start(const std::vector<std::string>& argv)
{
    return platform::spawnDetached(argv) > 0 ? kShellStarted : kShellNoAssociation;
}

} // namespace

int sendMail(const char* address, int /*showCommand*/)
{
    if (address == nullptr || *address == '\0')
        return start({ "xdg-open", "mailto:" });
    std::string list;
    if (!normaliseAddressList(address, list))
        return kShellAccessDenied;
    return start({ "xdg-open", "mailto:" + list });
}

int shellOpen(const char* target, int /*showCommand*/)
{
    if (target == nullptr || *target == '\0')
        return kShellFileNotFound;
    std::string_view text = target;
    // "www.example.org:8080" is a host with a port, not a scheme.
    if (hasScheme(text) && !startsWithIgnoringCase(text, "www.")) {
        if (isWebAddress(text) || isPhoneLink(text))
            return start({ "xdg-open", std::string(text) });
        return kShellAccessDenied;
    }
    std::string resolved;
    int refused = checkDocument(target, resolved);
    if (refused == kShellFileNotFound && startsWithIgnoringCase(text, "www.")) {
        std::string url = "http://" + std::string(text);
        return isWebAddress(url) ? start({ "xdg-open", url }) : kShellAccessDenied;
    }
    if (refused != 0)
        return refused;
    return start({ "xdg-open", resolved });
}

int shellPrint(const char* file, int /*showCommand*/)
{
    if (file == nullptr || *file == '\0' || hasScheme(file))
        return kShellFileNotFound;
    std::string resolved;
    int refused = checkDocument(file, resolved);
    if (refused != 0)
        return refused;
    return start({ "lp", resolved });
}

} // namespace kelvra
