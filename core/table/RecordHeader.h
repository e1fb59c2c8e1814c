#pragma once
// RecordHeader: the 32 bytes in front of every record, in memory and in table files.
//
//   off size  member
//     0    1  status: 1 live, 0xFF deleted but kept (tombstone), 0 free slot
//     1    1  marked: 1 while a filter holds the record
//     2    8  record id (random 64-bit)
//    10    4  reserved word, -1 for every added record
//    14    1  origin byte, given by whoever added the record
//    15    1  changed: 1 after an add, update or kept deletion
//    16    8  creator user id
//    24    8  modifier user id

#include <cstdint>

namespace kelvra {

namespace RecordStatus {
inline constexpr uint8_t Free = 0;
inline constexpr uint8_t Live = 1;
inline constexpr uint8_t Tombstone = 0xFF;
}

#pragma pack(push, 1)
struct RecordHeader {
    uint8_t status;
    uint8_t marked;
    int64_t id;
    int32_t reserved;
    uint8_t origin;
    uint8_t changed;
    int64_t creator;
    int64_t modifier;
};
#pragma pack(pop)
static_assert(sizeof(RecordHeader) == 32, "RecordHeader is stored as 32 bytes");

inline constexpr int32_t kRecordHeaderSize = 32;

} // namespace kelvra
