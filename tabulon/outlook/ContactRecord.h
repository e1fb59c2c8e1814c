#pragma once
// The table an Outlook contacts import makes: 49 fixed contact fields, field k named by UI text
// 400 + k, and one contact's values as they go into one record. Where the values come from (a
// .pst item) is PstContact's business; this file knows only the fields and how a record is set.

#include "core/Date.h"
#include "tabulon/ImportTable.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

inline constexpr int32_t kContactFieldCount = 49;

// The fields that are not text slots, by index (UI text 400 + index).
namespace ContactField {
inline constexpr int32_t Birthday = 39;
inline constexpr int32_t Anniversary = 40;
inline constexpr int32_t Body = 42;
inline constexpr int32_t Picture = 48;
} // namespace ContactField

// A text slot holds at most this many bytes (cut on a character boundary).
inline constexpr size_t kContactTextBytes = 253;

struct ContactRecord {
    // One text per field index; the slots of the dates, the body and the picture stay empty.
    std::array<std::string, kContactFieldCount> texts;
    Date birthday; // year 0: no date
    Date anniversary;
    std::string body; // whole, UTF-8
    std::vector<uint8_t> picture; // the picture file's bytes; empty: no picture
};

// The kind of field index k.
ImportFieldKind contactFieldKind(int32_t field);
// The 49 field definitions, named by the UI texts.
std::vector<ImportField> contactFields();

// Sets one record of a table defined with contactFields(): every non-empty text, the dates that
// are present, the body and the picture as blob data; absent values stay unset. The caller has
// begun the record and appends it.
void setContactRecord(ImportTable& table, const ContactRecord& contact);

} // namespace kelvra
