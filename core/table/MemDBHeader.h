#pragma once
// MemDBHeader: the 84 bytes that open a stored table.
//
//   off size  member
//     0   10  magic "MemDB" and its NUL; bytes 6..9 written as 0, not read
//    10    4  format version, 1
//    14   50  table name, NUL-terminated, zero after the terminator
//    64    4  F: field descriptors that follow
//    68    4  B: bytes of the record block (record size x records)
//    72    4  E: bytes of Memo data after the block
//    76    4  total: 84 + 1252 F + B + E
//    80    4  written as 0, not read
//
// Every size is a signed 32-bit word, so a stored table is at most 2 GiB.

#include <cstdint>

namespace kelvra {

inline constexpr int32_t kMemDBVersion = 1;

#pragma pack(push, 1)
struct MemDBHeader {
    char magic[10];
    int32_t version;
    char name[50];
    int32_t fieldCount;
    int32_t blockSize;
    int32_t blobBytes;
    int32_t totalSize;
    uint8_t unused[4];
};
#pragma pack(pop)
static_assert(sizeof(MemDBHeader) == 84, "MemDBHeader is stored as 84 bytes");

} // namespace kelvra
