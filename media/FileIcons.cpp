/*
 * Picks an icon picture for a file name and turns it into pixels for the widgets. A file name
 * becomes a MIME type through tables read from the data folders, the type becomes a list of icon
 * names, and the first name with a picture in a theme folder gives the path. If the themes have
 * none, a picture from the program's own shared folder is tried. The tables sit in one
 * process-wide slot that is filled on first use and emptied by resetFileIconData, while the theme
 * folders are probed again on each search.
 */
#include "media/FileIcons.h"

#include "core/GlobalParam.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>

namespace kelvra {

namespace {

constexpr size_t kMaxGlobLine = 512;
// For globs this limits the accepted lines of all folders together, through MimeData::entries; for
// generic icons it limits each file on its own.
constexpr size_t kMaxGlobEntries = 100000;
const char* const kThemes[] = { "Adwaita", "hicolor" };
const char* const kContexts[] = { "mimetypes", "places", "devices" };

std::string lowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// stat follows symbolic links, so a link to a picture counts as a file.
bool isRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An unset or empty variable gives the two standard folders. Elements that are empty or relative
// are dropped: "/a::b:/c" gives "/a" and "/c". The order matters, because earlier folders are
// searched first.
std::vector<std::string> dataDirs()
{
    const char* env = std::getenv("XDG_DATA_DIRS");
    std::string list = env && *env ? env : "/usr/local/share:/usr/share";
    std::vector<std::string> dirs;
    size_t start = 0;
    while (start <= list.size()) {
        size_t colon = list.find(':', start);
        std::string dir = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty() && dir[0] == '/')
            dirs.push_back(dir);
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return dirs;
}

// What shared-mime-info tells us: extension globs ("*.txt"), whole-name globs, generic icons.
struct MimeData {
    struct Glob {
        int weight { 50 };
        std::string mimeType;
    };
    std::map<std::string, Glob> byExtension;   // lower-case extension without the dot
    std::map<std::string, Glob> byName;        // lower-case whole name
    std::map<std::string, std::string> genericIcon;
    // Counts accepted lines, including those that lost to an entry already in the table.
    size_t entries { 0 };
};

// Only a strictly greater weight replaces an entry. On a tie the one read first stays, so an
// earlier folder wins among equal weights, while a heavier glob from a later folder still takes
// over.
void keepBetter(std::map<std::string, MimeData::Glob>& map, const std::string& key, int weight, const std::string& type)
{
    auto it = map.find(key);
    if (it == map.end() || weight > it->second.weight)
        map[key] = MimeData::Glob { weight, type };
}

// globs2 lines: "weight:type:glob[:flags]"; the first folder that has a table wins for a glob.
void readGlobs(const std::string& path, MimeData& data)
{
    std::ifstream in(path);
    std::string line;
    while (data.entries < kMaxGlobEntries && std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.size() > kMaxGlobLine)
            continue;
        size_t a = line.find(':');
        // A missing first colon passes on as npos, so the one test below covers both. For
        // "50:text/plain:*.txt" a is 2 and b is 13, which leaves weight 50, type "text/plain" and
        // glob "*.txt".
        size_t b = a == std::string::npos ? a : line.find(':', a + 1);
        if (b == std::string::npos)
            continue;
        // Text that is not a number gives weight 0, which loses to an entry of positive weight.
        int weight = std::atoi(line.substr(0, a).c_str());
        std::string type = line.substr(a + 1, b - a - 1);
        size_t c = line.find(':', b + 1);
        std::string glob = line.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
        if (type.empty() || glob.empty() || type.find('/') == std::string::npos)
            continue;
        // The wildcard search starts after "*.", so "*.tar.gz" is stored as "tar.gz" while
        // "*.[ch]" is passed over. The size test keeps a bare "*." from becoming an empty
        // extension.
        if (glob.size() > 2 && glob[0] == '*' && glob[1] == '.'
            && glob.find_first_of("*?[", 2) == std::string::npos) {
            keepBetter(data.byExtension, lowerAscii(glob.substr(2)), weight, type);
        } else if (glob.find_first_of("*?[") == std::string::npos) {
            keepBetter(data.byName, lowerAscii(glob), weight, type);
        } else {
            continue;   // other patterns are rare and not needed for icons
        }
        ++data.entries;
    }
}

void readGenericIcons(const std::string& path, MimeData& data)
{
    std::ifstream in(path);
    std::string line;
    size_t n = 0;
    while (n < kMaxGlobEntries && std::getline(in, line)) {
        if (line.size() > kMaxGlobLine)
            continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 >= line.size())
            continue;
        // emplace leaves an existing key alone, so the earliest folder that names an icon for a
        // type wins, with no weights involved.
        data.genericIcon.emplace(line.substr(0, colon), line.substr(colon + 1));
        ++n;
    }
}

// An empty slot means the tables have not been read yet. Holding them by pointer lets
// resetFileIconData drop them.
std::unique_ptr<MimeData>& mimeDataSlot()
{
    static std::unique_ptr<MimeData> data;
    return data;
}

const MimeData& mimeData()
{
    std::unique_ptr<MimeData>& data = mimeDataSlot();
    // Tables that turn out empty are kept as well, so missing files are not looked for again until
    // a reset.
    if (!data) {
        data = std::make_unique<MimeData>();
        for (const std::string& dir : dataDirs()) {
            readGlobs(dir + "/mime/globs2", *data);
            readGenericIcons(dir + "/mime/generic-icons", *data);
        }
    }
    return *data;
}

std::string mediaOf(const std::string& mimeType)
{
    return mimeType.substr(0, mimeType.find('/'));
}

} // namespace

// References obtained from mimeData() dangle after this; the next lookup reads the files again.
void resetFileIconData()
{
    mimeDataSlot().reset();
}

// Whole names are tried before extensions, both in lower case and without the folder part. The
// extension search moves from the first dot to the last, so "a.tar.gz" tries "tar.gz" and then
// "gz".
std::string mimeTypeForFileName(const std::string& fileName)
{
    const MimeData& data = mimeData();
    size_t slash = fileName.find_last_of('/');
    std::string base = lowerAscii(slash == std::string::npos ? fileName : fileName.substr(slash + 1));
    if (auto it = data.byName.find(base); it != data.byName.end())
        return it->second.mimeType;
    // The longest known extension wins: "a.tar.gz" is a compressed tar, not only gzip.
    for (size_t dot = base.find('.'); dot != std::string::npos; dot = base.find('.', dot + 1)) {
        if (auto it = data.byExtension.find(base.substr(dot + 1)); it != data.byExtension.end())
            return it->second.mimeType;
    }
    return "application/octet-stream";
}

// For "inode/directory" without a generic icon entry the list is inode-directory, folder,
// inode-x-generic, text-x-generic. Text types get the last name twice, which only repeats a failed
// search.
std::vector<std::string> iconNamesForMimeType(const std::string& mimeType)
{
    std::vector<std::string> names;
    std::string own = mimeType;
    std::replace(own.begin(), own.end(), '/', '-');
    names.push_back(own);
    const MimeData& data = mimeData();
    if (auto it = data.genericIcon.find(mimeType); it != data.genericIcon.end())
        names.push_back(it->second);
    std::string media = mediaOf(mimeType);
    if (media == "inode" && mimeType == "inode/directory")
        names.push_back("folder");
    names.push_back(media + "-x-generic");
    // This last resort applies to all types, so a theme that has it answers before the program's
    // own icons are asked.
    names.push_back("text-x-generic");
    return names;
}

std::string findThemeIcon(const std::string& iconName, bool large)
{
    // The name becomes part of a path, and generic icon names come from a data file, so names that
    // could lead to another folder are refused.
    if (iconName.empty() || iconName.find('/') != std::string::npos || iconName.find("..") != std::string::npos)
        return {};
    const char* size = large ? "32x32" : "16x16";
    // The data folder is the outermost loop: a hicolor picture in an earlier folder beats an
    // Adwaita one in a later folder.
    for (const std::string& dir : dataDirs())
        for (const char* theme : kThemes)
            for (const char* context : kContexts) {
                std::string path = dir + "/icons/" + theme + "/" + size + "/" + context + "/" + iconName + ".png";
                if (isRegularFile(path))
                    return path;
            }
    return {};
}

std::string fallbackIconForMimeType(const std::string& mimeType)
{
    static const std::pair<const char*, const char*> kTable[] = {
        { "inode/directory", "folder" },
        { "application/zip", "archive" },
        { "application/x-tar", "archive" },
        { "application/gzip", "archive" },
        { "application/x-compressed-tar", "archive" },
        { "application/vnd.ms-excel", "spreadsheet" },
        { "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "spreadsheet" },
        { "text/csv", "spreadsheet" },
        { "application/x-msaccess", "database" },
        { "application/vnd.ms-access", "database" },
        { "application/x-executable", "executable" },
        { "application/x-sharedlib", "executable" },
    };
    // "generic" also marks that the table had no match; only then does the media part of the type
    // choose the picture.
    std::string name = "generic";
    for (const auto& [type, icon] : kTable)
        if (mimeType == type)
            name = icon;
    if (name == "generic") {
        std::string media = mediaOf(mimeType);
        if (media == "text" || media == "image" || media == "audio" || media == "video")
            name = media;
    }
    // Only the path is built here. The callers in this file test whether the picture exists.
    return GlobalParam::uiShareFile(("icons/" + name + ".png").c_str());
}

IconHandle shellIconForFile(const std::string& fileName, bool large)
{
    std::string type = mimeTypeForFileName(fileName);
    for (const std::string& name : iconNamesForMimeType(type)) {
        std::string path = findThemeIcon(name, large);
        if (!path.empty())
            return path;
    }
    std::string own = fallbackIconForMimeType(type);
    // An empty handle comes back when the program's own picture is absent too.
    return isRegularFile(own) ? own : std::string();
}

IconHandle shellIconByIndex(int index, bool large)
{
    const char* name = nullptr;
    const char* fallback = nullptr;
    switch (index) {
    case kShellIconDocument:
        name = "text-x-generic";
        fallback = "generic";
        break;
    case kShellIconFolder:
        name = "folder";
        fallback = "folder";
        break;
    case kShellIconFolderOpen:
        // The program's own set has no separate open folder here, so the closed one stands in for
        // it.
        name = "folder-open";
        fallback = "folder";
        break;
    default:
        return {};
    }
    std::string path = findThemeIcon(name, large);
    if (!path.empty())
        return path;
    std::string own = GlobalParam::uiShareFile((std::string("icons/") + fallback + ".png").c_str());
    return isRegularFile(own) ? own : std::string();
}

PixelBuffer iconToPixels(const IconHandle& icon, int& width, int& height)
{
    width = height = 0;
    if (icon.empty())
        return nullptr;
    // Decoding goes into locals, so the caller's width and height stay 0 whenever null is
    // returned.
    int w = 0, h = 0;
    PixelBuffer bgra = decodeImageARGB(icon, w, h);
    if (!bgra)
        return nullptr;
    const int32_t* fill = globalParam.w2d_fill_color;
    const int stride = rgbStride(w);
    // The trailing parentheses zero the buffer, which gives the padding bytes at the row ends a
    // defined value.
    PixelBuffer out(new uint8_t[size_t(stride) * size_t(h)]());
    // Rows keep their padding, so the buffer has the decoders' shape whatever the width.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Source rows are w * 4 bytes with no padding, while target rows are stride bytes
            // apart. Row order is kept as decoded.
            const uint8_t* s = bgra.get() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            uint8_t* d = out.get() + size_t(y) * size_t(stride) + size_t(x) * 3;
            const int a = s[3];
            const int back[3] = { fill[2], fill[1], fill[0] };   // B, G, R
            // Blends by alpha with rounding. Picture 200 over fill 100 at alpha 128 gives (25600 +
            // 12700 + 127) / 255 = 150. Alpha 255 returns the picture's value and alpha 0 the
            // fill's. The clamp keeps the result within a byte.
            for (int k = 0; k < 3; ++k)
                d[k] = uint8_t((s[k] * a + std::clamp(back[k], 0, 255) * (255 - a) + 127) / 255);
        }
    width = w;
    height = h;
    return out;
}

} // namespace kelvra
