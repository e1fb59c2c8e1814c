#pragma once
// Reading the rows of a USERS table as the user dialog and the wizard's users page need them.

#include <cstdint>
#include <string>

namespace kelvra {

class Table;

// The name every database is opened as; its row can be neither renamed nor deleted.
inline constexpr const char* kOwnerUserName = "owner";

// A text field of a USERS record buffer ("" when the table lacks it).
std::string userText(const Table& users, const uint8_t* record, const char* field);
// True when some live row has access 0, the owner's level.
bool hasOwnerLevelUser(const Table& users);
// True when some live row's `field` equals `text` exactly.
bool userFieldTaken(const Table& users, const char* field, const std::string& text);

} // namespace kelvra
