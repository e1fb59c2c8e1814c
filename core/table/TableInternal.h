#pragma once
// Small helpers shared by the Table source files; not part of the engine's interface.

#include "core/Date.h"
#include "core/table/BlobRef.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kelvra {

namespace tableinternal {

inline constexpr size_t kHandleOffset = offsetof(BlobRef, dataHandle);
inline constexpr size_t kSizeOffset = offsetof(BlobRef, size);
inline constexpr size_t kFileOffsetOffset = offsetof(BlobRef, fileOffset);

// Unaligned loads and stores of the words inside a record.
template <typename T> T loadWord(const uint8_t* at)
{
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
template <typename T> void storeWord(uint8_t* at, T v)
{
    std::memcpy(at, &v, sizeof v);
}

inline BlobRef readRef(const uint8_t* at)
{
    BlobRef r;
    std::memcpy(&r, at, sizeof r);
    return r;
}
inline void writeRef(uint8_t* at, const BlobRef& r)
{
    std::memcpy(at, &r, sizeof r);
}

// Today's date and the current time, from the program's clock.
inline Date todayDate()
{
    Date d;
    Date::today(d);
    return d;
}
inline Time nowTime()
{
    Time t;
    Time::now(t);
    return t;
}

} // namespace tableinternal

} // namespace kelvra
