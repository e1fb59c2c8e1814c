#pragma once
// FieldDef: the 1252-byte descriptor of one table field. The same bytes are the descriptor's
// form in table files, so the layout is packed, little-endian and fixed:
//
//   off  size  member                 off  size  member
//     0     1  used                   864    50  listName
//     1     8  id                     914     1  showOnPreview
//     9    50  name                   915     4  displayOrder
//    59     4  type                   919    20  reserved[5]
//    63     4  subtype                939     1  hideOnForm
//    67   524  formula                940     1  sortIndex (0 none, 1..3)
//   591     1  autoKind               941     1  sortDirection
//   592   255  defaultText            942    50  companionName
//   847     8  autoStart              992   255  flyText
//   855     8  autoStep              1247     1  mustHaveData
//   863     1  autoOperator          1248     4  dataSize (> 0)
//
// Members sit at odd offsets: read and write them by value or memcpy, never through a reference.

#include <bit>
#include <cstddef>
#include <cstdint>

namespace kelvra {

static_assert(std::endian::native == std::endian::little, "stored layouts are little-endian");

inline constexpr int kMaxFields = 200;
inline constexpr int kNameSize = 50; // 49 bytes and a terminator

// Kinds of automatic value a field can give a new record.
namespace AutoValue {
inline constexpr uint8_t None = 0;
inline constexpr uint8_t Today = 1;
inline constexpr uint8_t Now = 2;
inline constexpr uint8_t DefaultText = 3;
inline constexpr uint8_t AutoNumber = 4;
}

#pragma pack(push, 1)
struct FieldDef {
    uint8_t used;
    int64_t id;
    char name[kNameSize];
    int32_t type;
    int32_t subtype;
    char formula[524];
    uint8_t autoKind;
    char defaultText[255];
    double autoStart;
    double autoStep;
    char autoOperator;
    char listName[kNameSize];
    uint8_t showOnPreview;
    int32_t displayOrder;
    int32_t reserved[5];
    uint8_t hideOnForm;
    uint8_t sortIndex;
    uint8_t sortDirection;
    char companionName[kNameSize];
    char flyText[255];
    uint8_t mustHaveData;
    int32_t dataSize;
};
#pragma pack(pop)
static_assert(sizeof(FieldDef) == 1252, "FieldDef is stored as 1252 bytes");

// A scoped scratch array of 200 zero-filled descriptors. valid() is false when memory was short.
class FieldArrayBuffer {
public:
    FieldArrayBuffer();
    ~FieldArrayBuffer();
    FieldArrayBuffer(const FieldArrayBuffer&) = delete;
    FieldArrayBuffer& operator=(const FieldArrayBuffer&) = delete;

    bool valid() const { return m_defs != nullptr; }
    FieldDef* get() { return m_defs; }
    FieldDef& operator[](int i) { return m_defs[i]; }
    // Hands the array to the caller, who frees it with gfree.
    FieldDef* release();

private:
    FieldDef* m_defs { nullptr };
};

} // namespace kelvra
