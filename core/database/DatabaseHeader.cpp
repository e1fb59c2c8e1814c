/*
 * Translates the database header and its table directory between structs and their bytes on disk.
 * Both directions use the same offset table and the same small integer and text helpers, so a
 * layout change has to be made there and in the field widths. Encoding starts from zeroed bytes
 * and fills in fields. Decoding checks before it hands anything over, and the directory needs the
 * table count taken from a decoded header.
 */
#include "core/database/DatabaseHeader.h"

#include "core/TextCopy.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace kelvra {

namespace {
// The terminator is part of the comparison, so a longer word starting with the same five letters
// does not match.
constexpr char kMagic[6] = { 'M', 'e', 'm', 'D', 'B', '\0' };

namespace At {
// Byte offsets from the start of the header. Bytes 6 to 9 have no entry here, so encoding leaves
// them zero.
constexpr size_t Magic = 0;
constexpr size_t Version = 10;
constexpr size_t TableCount = 14;
constexpr size_t DatabaseId = 18;
constexpr size_t OwnerName = 26;
constexpr size_t OwnerEmail = 76;
constexpr size_t ReservedA = 331;
constexpr size_t ReservedB = 351;
constexpr size_t ReservedC = 371;
constexpr size_t Mode = 391;
constexpr size_t Server = 392;
constexpr size_t DepotPath = 1416;
constexpr size_t ServerUser = 2440;
constexpr size_t ServerPassword = 2490;
constexpr size_t FilterName = 2510;
}
// These stop the build if the last field no longer ends at the header size, or if the server user
// no longer follows the depot path directly, which the length check in decodeDatabaseHeader relies
// on.
static_assert(At::FilterName + HeaderWidth::FilterName == kDatabaseHeaderSize);
static_assert(At::DepotPath + HeaderWidth::DepotPath == At::ServerUser);

// Shifts put the lowest byte first whatever the byte order of the machine: 258 is stored as 02 01
// 00 00. The unsigned copy keeps the bit pattern of negative values.
void putInt32(uint8_t* to, int32_t value)
{
    const auto v = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        to[i] = uint8_t(v >> (8 * i));
}

void putInt64(uint8_t* to, int64_t value)
{
    const auto v = uint64_t(value);
    for (int i = 0; i < 8; ++i)
        to[i] = uint8_t(v >> (8 * i));
}

int32_t getInt32(const uint8_t* from)
{
    uint32_t v = 0;
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
    // more would run into the sign bit.
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(from[i]) << (8 * i);
    return int32_t(v);
}

int64_t getInt64(const uint8_t* from)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= uint64_t(from[i]) << (8 * i);
    return int64_t(v);
}

// At most width - 1 bytes, cut at a character boundary; the rest of the field stays zero.
void putText(uint8_t* to, size_t width, const std::string& text)
{
    copyTextToBuffer(reinterpret_cast<char*>(to), width, text);
}

// The width bounds the search because a field filled to its last byte has no terminator.
std::string getText(const uint8_t* from, size_t width)
{
    const char* p = reinterpret_cast<const char*>(from);
    return std::string(p, strnlen(p, width));
}
} // namespace

// The version always comes from the constant. Table count and mode are written as given, so they
// must already be within 0..14 and 0..2, or decodeDatabaseHeader will refuse the result.
HeaderBytes encodeDatabaseHeader(const DatabaseHeader& h)
{
    HeaderBytes b {};
    uint8_t* p = b.data();
    std::memcpy(p + At::Magic, kMagic, sizeof kMagic);
    putInt32(p + At::Version, kDatabaseVersion);
    putInt32(p + At::TableCount, h.tableCount);
    putInt64(p + At::DatabaseId, h.databaseId);
    putText(p + At::OwnerName, HeaderWidth::OwnerName, h.ownerName);
    putText(p + At::OwnerEmail, HeaderWidth::OwnerEmail, h.ownerEmail);
    putText(p + At::ReservedA, HeaderWidth::Reserved, h.reservedA);
    putText(p + At::ReservedB, HeaderWidth::Reserved, h.reservedB);
    putText(p + At::ReservedC, HeaderWidth::Reserved, h.reservedC);
    p[At::Mode] = h.mode;
    putText(p + At::Server, HeaderWidth::Server, h.server);
    putText(p + At::DepotPath, HeaderWidth::DepotPath, h.depotPath);
    putText(p + At::ServerUser, HeaderWidth::ServerUser, h.serverUser);
    putText(p + At::ServerPassword, HeaderWidth::ServerPassword, h.serverPassword);
    putText(p + At::FilterName, HeaderWidth::FilterName, h.filterName);
    return b;
}

// p must point at a full header of 2560 bytes, since no length is passed.
bool decodeDatabaseHeader(const uint8_t* p, DatabaseHeader& out)
{
    if (std::memcmp(p + At::Magic, kMagic, sizeof kMagic) != 0)
        return false;
    if (getInt32(p + At::Version) != kDatabaseVersion)
        return false;
    const int32_t n = getInt32(p + At::TableCount);
    if (n < 0 || n > kMaxDatabaseTables)
        return false;
    const uint8_t mode = p[At::Mode];
    if (mode > 2)
        return false;
    // A server or depot text without a terminator inside its 1024 bytes runs into the next
    // field: longer than 1024 characters unless that next byte ends it.
    auto tooLong = [p](size_t at, size_t width) {
        // The byte after the server is the first of the depot path, and the one after the depot
        // path is the first of the server user. A server of exactly 1024 bytes therefore passes
        // only when the depot path is empty.
        return strnlen(reinterpret_cast<const char*>(p + at), width) == width && p[at + width] != 0;
    };
    if (tooLong(At::Server, HeaderWidth::Server) || tooLong(At::DepotPath, HeaderWidth::DepotPath))
        return false;

    DatabaseHeader h;
    h.tableCount = n;
    h.databaseId = getInt64(p + At::DatabaseId);
    h.ownerName = getText(p + At::OwnerName, HeaderWidth::OwnerName);
    h.ownerEmail = getText(p + At::OwnerEmail, HeaderWidth::OwnerEmail);
    h.reservedA = getText(p + At::ReservedA, HeaderWidth::Reserved);
    h.reservedB = getText(p + At::ReservedB, HeaderWidth::Reserved);
    h.reservedC = getText(p + At::ReservedC, HeaderWidth::Reserved);
    h.mode = mode;
    h.server = getText(p + At::Server, HeaderWidth::Server);
    h.depotPath = getText(p + At::DepotPath, HeaderWidth::DepotPath);
    h.serverUser = getText(p + At::ServerUser, HeaderWidth::ServerUser);
    h.serverPassword = getText(p + At::ServerPassword, HeaderWidth::ServerPassword);
    h.filterName = getText(p + At::FilterName, HeaderWidth::FilterName);
    // Assigned after all checks have passed, so a refused header leaves out as it was.
    out = std::move(h);
    return true;
}

std::vector<uint8_t> encodeDirectory(const std::vector<DirectoryEntry>& entries, size_t slots)
{
    // Room is made for the larger of the two counts, so the loop cannot write past the end. With
    // 14 slots and 3 entries the result is 112 bytes, of which the first 24 are filled.
    std::vector<uint8_t> bytes(std::max(slots, entries.size()) * kDirectoryEntrySize, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        putInt32(bytes.data() + i * kDirectoryEntrySize, entries[i].offset);
        putInt32(bytes.data() + i * kDirectoryEntrySize + 4, entries[i].size);
    }
    return bytes;
}

// bytes must hold n entries of 8 bytes each. On false, out keeps the entries read before the bad
// one, so it should not be used then.
bool decodeDirectory(const uint8_t* bytes, int32_t n, int64_t firstTableOffset, int64_t fileSize,
    std::vector<DirectoryEntry>& out)
{
    out.clear();
    for (int32_t i = 0; i < n; ++i) {
        DirectoryEntry e;
        e.offset = getInt32(bytes + size_t(i) * kDirectoryEntrySize);
        e.size = getInt32(bytes + size_t(i) * kDirectoryEntrySize + 4);
        // The 32-bit offset is compared as a 64-bit number. With 14 slots the first table can
        // start at 2560 + 112 = 2672: that offset is accepted, 2671 is not, and neither is one
        // equal to the file size.
        if (e.offset < firstTableOffset || e.offset >= fileSize)
            return false;
        out.push_back(e);
    }
    return true;
}

} // namespace kelvra
