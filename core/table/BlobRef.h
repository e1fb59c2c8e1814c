#pragma once
// BlobRef: the 293-byte value of a Memo field, stored inside the record and so in table files.
//
//   off size  member
//     0    1  present flag
//     1   12  Date stored with the value
//    13    8  Time stored with the value
//    21  260  file name (the document or picture the value came from), NUL-terminated
//   281    4  data handle: a 32-bit handle into the BlobStore, 0 for none. Written as 0 to files
//             and zeroed when read from one: a handle means nothing outside this process.
//   285    4  size of the data in bytes
//   289    4  absolute position of the data in the table file, -1 when not stored
//
// The value holds data when present != 0 and size > 0.

#include "core/Date.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kelvra {

inline constexpr int kBlobFileNameSize = 260;

// The stored forms of Date and Time inside a BlobRef: Date and Time initialise their members,
// which a member at an odd offset of a packed struct must not do. Read and write them with
// blobDate()/setBlobDate() and blobTime()/setBlobTime().
struct StoredDate {
    int32_t month, day, year;
};
struct StoredTime {
    int32_t hour, minute;
};
static_assert(sizeof(StoredDate) == sizeof(Date) && sizeof(StoredTime) == sizeof(Time));

#pragma pack(push, 1)
struct BlobRef {
    uint8_t present;
    StoredDate date;
    StoredTime time;
    char fileName[kBlobFileNameSize];
    uint32_t dataHandle;
    int32_t size;
    int32_t fileOffset;
};
#pragma pack(pop)
static_assert(sizeof(BlobRef) == 293, "BlobRef is stored as 293 bytes");

inline Date blobDate(const BlobRef& r)
{
    Date d;
    std::memcpy(&d, reinterpret_cast<const uint8_t*>(&r) + offsetof(BlobRef, date), sizeof d);
    return d;
}
inline void setBlobDate(BlobRef& r, const Date& d)
{
    std::memcpy(reinterpret_cast<uint8_t*>(&r) + offsetof(BlobRef, date), &d, sizeof d);
}
inline Time blobTime(const BlobRef& r)
{
    Time t;
    std::memcpy(&t, reinterpret_cast<const uint8_t*>(&r) + offsetof(BlobRef, time), sizeof t);
    return t;
}
inline void setBlobTime(BlobRef& r, const Time& t)
{
    std::memcpy(reinterpret_cast<uint8_t*>(&r) + offsetof(BlobRef, time), &t, sizeof t);
}

} // namespace kelvra
