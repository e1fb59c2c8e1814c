#pragma once
// The database file: one 2560-byte header, a directory of table slots and the tables, each in the
// table file format (core/table/TableFile.cpp) with its Memo offsets counted from the file start.
// All integers little-endian, no padding; read and written field by field.
//
//   offset  size  field
//   0       6     magic "MemDB" and its terminator
//   6       4     reserved, written 0, not read
//   10      4     int32 version, always 1
//   14      4     int32 n, the used directory slots, 0..14
//   18      8     int64 database id
//   26      50    owner name
//   76      255   owner e-mail
//   331     20    reserved text A
//   351     20    reserved text B
//   371     20    reserved text C
//   391     1     database mode, 0, 1 or 2
//   392     1024  server
//   1416    1024  depot path
//   2440    50    server user
//   2490    20    server password
//   2510    50    current filter name
//   2560    8 t   directory: t slots {int32 offset, int32 size}; the first n used, the rest zero
//   2560+8t ...   the tables, in directory order
//
// Texts are zero-terminated and zero-padded; written with at most width - 1 bytes (cut at a
// character boundary), read up to the full width. Checks on reading: the magic, version 1, n in 0..14, mode 0..2, and the server and depot path
// texts not longer than 1024 bytes (a text filling its field counts as longer when the byte after
// it, the next field's first byte, is not zero). Directory offsets must lie after the directory
// and inside the file; sizes are not trusted (the table header carries its own).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

inline constexpr int64_t kDatabaseHeaderSize = 2560;
inline constexpr int32_t kDatabaseVersion = 1;
inline constexpr int32_t kMaxDatabaseTables = 14;
inline constexpr int64_t kDirectoryEntrySize = 8;

// Field widths of the header texts, in bytes with the terminator.
namespace HeaderWidth {
inline constexpr size_t OwnerName = 50;
inline constexpr size_t OwnerEmail = 255;
inline constexpr size_t Reserved = 20;
inline constexpr size_t Server = 1024;
inline constexpr size_t DepotPath = 1024;
inline constexpr size_t ServerUser = 50;
inline constexpr size_t ServerPassword = 20;
inline constexpr size_t FilterName = 50;
}

struct DatabaseHeader {
    int32_t tableCount { 0 };
    int64_t databaseId { -1 };
    std::string ownerName;
    std::string ownerEmail;
    std::string reservedA;
    std::string reservedB;
    std::string reservedC;
    uint8_t mode { 0 };
    std::string server;
    std::string depotPath;
    std::string serverUser;
    std::string serverPassword;
    std::string filterName;
};

struct DirectoryEntry {
    int32_t offset { 0 };
    int32_t size { 0 };
};

using HeaderBytes = std::array<uint8_t, kDatabaseHeaderSize>;

HeaderBytes encodeDatabaseHeader(const DatabaseHeader& header);
// False when the bytes fail a check listed above.
bool decodeDatabaseHeader(const uint8_t* bytes, DatabaseHeader& out);

std::vector<uint8_t> encodeDirectory(const std::vector<DirectoryEntry>& entries, size_t slots);
// Reads n entries; false when one points before `firstTableOffset` or at or past `fileSize`.
bool decodeDirectory(const uint8_t* bytes, int32_t n, int64_t firstTableOffset, int64_t fileSize,
    std::vector<DirectoryEntry>& out);

} // namespace kelvra
