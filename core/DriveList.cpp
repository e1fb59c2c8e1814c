/*
 * Builds the dialog's lists of local places, network servers and shares out of the mount table.
 * Each listing call reads and parses the table afresh, picks the mounts that fit by type, source
 * or mount point, and puts them into the caller's list. The local listing adds to what the list
 * already holds, while the two network listings clear it first. The path of the table is the only
 * state kept between calls.
 */
#include "core/DriveList.h"

#include "platform/FileIo.h"
#include "platform/Folders.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace kelvra {

namespace {

// Empty means /proc/self/mounts. readMounts looks at it on every call, so a change takes effect
// with the next listing.
std::string g_mountTable;

struct Mount {
    std::string source;
    std::string point;
    std::string type;
};

// Mount table fields escape blanks, tabs, newlines and backslashes as \ooo octal.
std::string unescapeMountField(std::string_view field)
{
    auto octal = [&](size_t k) { return field[k] >= '0' && field[k] <= '7'; };
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // The length test comes first, so octal() is not asked about a character past the end. In
        // "My\040Disk" the digits 0, 4, 0 give 0 | 32 | 0 = 32, a blank. A backslash without three
        // octal digits after it is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            // Together with the loop's own step this passes all four characters, so the digits are
            // not copied a second time.
            i += 3;
            continue;
        }
        out += field[i];
    }
    return out;
}

// The lines of the mount table: "source mountpoint type options dump pass".
bool readMounts(std::vector<Mount>& mounts)
{
    std::string path = g_mountTable.empty() ? "/proc/self/mounts" : g_mountTable;
    platform::UniqueFd fd(platform::openFile(path, O_RDONLY));
    if (!fd.valid())
        return false;
    std::string text;
    char block[8192];
    for (;;) {
        ssize_t n = ::read(fd.get(), block, sizeof block);
        // A read interrupted by a signal is repeated; any other error fails the call, so a partly
        // read table is not taken for a whole one.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        text.append(block, static_cast<size_t>(n));
        // At most 16 MiB are accepted, which ends the loop even if the path names something that
        // yields data without end.
        if (text.size() > (16u << 20))
            return false;
    }
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A last line without a newline still counts; pos then moves past the end and stops the
        // loop.
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        std::vector<std::string_view> fields;
        size_t i = 0;
        // Splitting happens on the raw text and unescaping only afterwards, otherwise a blank
        // inside a mount point would cut the field in two.
        while (i < line.size() && fields.size() < 3) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                ++i;
            if (i > start)
                fields.push_back(line.substr(start, i - start));
        }
        if (fields.size() == 3)
            mounts.push_back({ unescapeMountField(fields[0]), unescapeMountField(fields[1]), std::string(fields[2]) });
    }
    return true;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    // substr stops at the end of a shorter text, which then simply compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

std::string withSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

bool isNetworkType(std::string_view type)
{
    for (std::string_view t : { "cifs", "smb3", "smbfs", "nfs", "nfs4", "fuse.sshfs", "sshfs", "davfs", "fuse.davfs2" })
        if (type == t)
            return true;
    return false;
}

// The host of a network mount's source: "//host/share", "host:/export", "user@host:/path" or
// "https://host/path". "" when none can be seen.
std::string hostOf(const std::string& source)
{
    std::string_view s = source;
    size_t scheme = s.find("://");
    if (scheme != std::string_view::npos)
        s.remove_prefix(scheme + 3);
    else if (startsWith(s, "//") || startsWith(s, "\\\\"))
        s.remove_prefix(2);
    size_t end = s.find_first_of("/\\:");
    std::string_view host = s.substr(0, end);
    if (end == std::string_view::npos && scheme == std::string_view::npos && !startsWith(source, "//"))
        return {}; // a bare word is no remote source
    size_t at = host.rfind('@');
    if (at != std::string_view::npos)
        host.remove_prefix(at + 1);
    return std::string(host);
}

bool sameHostIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        // Only A to Z are folded, whatever the locale; other bytes must be equal.
        if ((x >= 'A' && x <= 'Z' ? x + 32 : x) != (y >= 'A' && y <= 'Z' ? y + 32 : y))
            return false;
    }
    return true;
}

} // namespace

void setMountTablePath(const std::string& path)
{
    g_mountTable = path;
}

void listDrives(DirEntryList& list)
{
    // The root and the home folder go in before the table is read, so they are listed even when
    // reading it fails.
    list.entries.push_back({ "/", kDirEntryDrive });
    std::string home = platform::homeFolder();
    if (!home.empty() && home != "/")
        list.entries.push_back({ withSlash(home), kDirEntryDrive });

    std::vector<Mount> mounts;
    if (!readMounts(mounts))
        return;
    for (const Mount& m : mounts) {
        // The prefixes end in a slash, so "/mnt/usb" counts but a file system mounted on "/mnt"
        // itself does not. The source must also be a device, which keeps network mounts below
        // these folders out of this list.
        bool removable = startsWith(m.point, "/media/") || startsWith(m.point, "/run/media/") || startsWith(m.point, "/mnt/");
        if (!removable || !startsWith(m.source, "/dev/"))
            continue;
        std::string name = withSlash(m.point);
        bool seen = false;
        // Names are compared with their trailing slash, so a medium mounted at the home folder, or
        // two mounts on one point, give a single entry.
        for (const DirEntry& e : list.entries)
            seen = seen || e.name == name;
        if (!seen)
            list.entries.push_back({ name, kDirEntryDrive });
    }
}

int enumNetworkServers(DirEntryList& list)
{
    list.entries.clear();
    list.holdsServers = 1;
    std::vector<Mount> mounts;
    if (!readMounts(mounts))
        return 0;
    for (const Mount& m : mounts) {
        if (!isNetworkType(m.type))
            continue;
        std::string host = hostOf(m.source);
        if (host.empty())
            continue;
        bool seen = false;
        // The spelling met first stays: with "NAS" listed, a later "nas" adds nothing.
        for (const DirEntry& e : list.entries)
            seen = seen || sameHostIgnoringCase(e.name, host);
        if (!seen)
            list.entries.push_back({ host, kDirEntryNetwork });
    }
    return 1;
}

int enumNetworkShares(DirEntryList& list, const std::string& server)
{
    list.entries.clear();
    list.holdsServers = 0;
    std::vector<Mount> mounts;
    if (!readMounts(mounts))
        return 0;
    for (const Mount& m : mounts) {
        // hostOf answers "" for a source without a host, so an empty server name would match such
        // mounts; it is ruled out first.
        if (isNetworkType(m.type) && !server.empty() && sameHostIgnoringCase(hostOf(m.source), server))
            list.entries.push_back({ withSlash(m.point), kDirEntryNetwork });
    }
    return 1;
}

} // namespace kelvra
