#pragma once
// The contact database kelvra makes when it has none to open: the owner, empty FILTER, LISTITEM
// and REPORT tables, and DATA with contact fields, sorted by name, then city, then phone.
//
// Fields of DATA: "Name" (text 60, sort key 1), "City" (text 40, sort key 2), "Phone" (phone 30,
// sort key 3), "Email" (e-mail 100), "Notes" (multi-line memo) and "Image" (embedded picture);
// Name, City, Phone and Email show in the preview.

#include <array>
#include <memory>
#include <string>

namespace kelvra {

class MemDBFile;
class Table;

// DATA's fields, on an empty table.
void defineContactData(Table& data);
// Creates the database at `path` (it must not exist) and leaves it open in the document; the
// result of MemDBFile::create.
int createContactDatabase(MemDBFile& document, const std::string& path);

} // namespace kelvra
