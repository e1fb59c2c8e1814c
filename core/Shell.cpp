#include "core/Shell.h"

#include "core/TextEncoding.h"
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

bool isAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(unsigned char c) { return isDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

// One label of a host name: letters, digits and inner hyphens, or UTF-8 letters of an
// international name. A leading "-" is refused here, so no address can read as an option.
bool isHostLabel(std::string_view label)
{
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
        return false;
    for (unsigned char c : label)
        if (!(isAsciiLetter(c) || isDigit(c) || c == '-' || c >= 0x80))
            return false;
    return true;
}

bool isAllDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (unsigned char c : text)
        if (!isDigit(c))
            return false;
    return true;
}

// A host name, or a dotted IPv4 address when its last label is a number. `needsDot`: a bare
// value is an address only when it names more than one label ("intranet" may as well be a file).
bool isHostName(std::string_view host, bool needsDot)
{
    if (host.empty() || host.size() > 253)
        return false;
    std::vector<std::string_view> labels;
    for (size_t pos = 0;;) {
        size_t dot = host.find('.', pos);
        labels.push_back(host.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos));
        if (dot == std::string_view::npos)
            break;
        pos = dot + 1;
    }
    for (std::string_view label : labels)
        if (!isHostLabel(label))
            return false;
    if (needsDot && labels.size() < 2)
        return false;
    if (!isAllDigits(labels.back()))
        return true;
    if (labels.size() != 4)
        return false;
    for (std::string_view part : labels)
        if (!isAllDigits(part) || part.size() > 3 || std::stoi(std::string(part)) > 255)
            return false;
    return true;
}

bool isPort(std::string_view port)
{
    return isAllDigits(port) && port.size() <= 5 && std::stoi(std::string(port)) <= 65535;
}

// host[:port], the host a name, an IPv4 address or a bracketed IPv6 address. A user name before
// the host ("bank.example@elsewhere.example") is refused: it hides which host is meant.
bool isAuthority(std::string_view authority, bool bare)
{
    if (authority.empty() || authority.find('@') != std::string_view::npos)
        return false;
    std::string_view port;
    if (authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos || close < 3)
            return false;
        for (unsigned char c : authority.substr(1, close - 1))
            if (!(isHexDigit(c) || c == ':' || c == '.'))
                return false;
        std::string_view after = authority.substr(close + 1);
        if (after.empty())
            return true;
        return after.front() == ':' && isPort(after.substr(1));
    }
    size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
        port = authority.substr(colon + 1);
        if (!isPort(port))
            return false;
        authority = authority.substr(0, colon);
    }
    return isHostName(authority, bare);
}

// What may follow the host: a path, a query and a fragment in the address characters (unreserved,
// sub-delimiters, ":", "@", "/", "?", "#"), "%" escapes, and UTF-8 text of international addresses.
bool isAddressRest(std::string_view rest)
{
    static constexpr std::string_view kAllowed = "-._~!$&'()*+,;=:@/?#";
    for (size_t i = 0; i < rest.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(rest[i]);
        if (c == '%') {
            if (i + 2 >= rest.size() || !isHexDigit(static_cast<unsigned char>(rest[i + 1]))
                || !isHexDigit(static_cast<unsigned char>(rest[i + 2])))
                return false;
            i += 2;
            continue;
        }
        if (!(isAsciiLetter(c) || isDigit(c) || c >= 0x80 || kAllowed.find(char(c)) != std::string_view::npos))
            return false;
    }
    return true;
}

// Control characters, blanks and invalid UTF-8 anywhere; C1 controls (U+0080..U+009F, bytes C2 80
// to C2 9F) count as control characters too.
bool isCleanText(std::string_view text)
{
    if (!encoding::isValidUtf8(text))
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c <= 0x20 || c == 0x7f)
            return false;
        if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0)
            return false;
    }
    return true;
}

// "name:" at the start where what follows the colon is no port number: a scheme ("mailto:",
// "file:", "c:\"), not a bare host with a port ("example.org:8080").
bool startsWithSchemeNotPort(std::string_view text)
{
    size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || text.find('/') < colon)
        return false;
    if (!isAsciiLetter(static_cast<unsigned char>(text[0])))
        return false;
    for (size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!(isAsciiLetter(c) || isDigit(c) || c == '+' || c == '-' || c == '.'))
            return false;
    }
    return colon + 1 >= text.size() || !isDigit(static_cast<unsigned char>(text[colon + 1]));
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

bool webAddressOf(std::string_view value, std::string& url)
{
    url.clear();
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    if (value.empty() || !isCleanText(value))
        return false;
    std::string_view rest = value;
    bool bare = false;
    if (startsWithIgnoringCase(value, "http://"))
        rest.remove_prefix(7);
    else if (startsWithIgnoringCase(value, "https://"))
        rest.remove_prefix(8);
    else if (startsWithSchemeNotPort(value))
        return false;
    else
        bare = true;
    const size_t hostEnd = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, hostEnd);
    if (!isAuthority(authority, bare) || !isAddressRest(rest.substr(authority.size())))
        return false;
    url = bare ? "http://" + std::string(value) : std::string(value);
    return true;
}

int openWebAddress(const char* value, int /*showCommand*/)
{
    std::string url;
    if (value == nullptr || !webAddressOf(value, url))
        return kShellAccessDenied;
    return start({ "xdg-open", url });
}

int shellOpen(const char* target, int /*showCommand*/)
{
    if (target == nullptr || *target == '\0')
        return kShellFileNotFound;
    std::string_view text = target;
    if (hasScheme(text)) {
        std::string url;
        const bool web = startsWithIgnoringCase(text, "http://") || startsWithIgnoringCase(text, "https://");
        // Exactly the text that was checked goes on: an address with blanks around it is refused.
        if ((web && webAddressOf(text, url) && url == text) || isPhoneLink(text))
            return start({ "xdg-open", std::string(text) });
        return kShellAccessDenied;
    }
    std::string resolved;
    int refused = checkDocument(target, resolved);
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
