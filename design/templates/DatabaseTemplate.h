#pragma once
// Database templates: text files in the ini form that describe the DATA fields of a new database
// and their value lists. They are read with the profile semantics of the ini engine
// (core/IniDocument.h): section and key names match without regard to ASCII case, lines may end
// in CR LF, a file written as Windows-1252 is read converted to UTF-8, and a key counts as present
// only when its value is not empty.
//
//   [HEADER]    NM_FIELDS          the number n of field sections
//   [FIELD_i]   NAME, TYPE         required: the field's name; "Text", "Date", "Time", "Memo", any
//                                  other text means Numeric
//               SUBTYPE            "General", "Email", "Web", "Phone", "CheckBox", "Separator";
//                                  "Multi line text", "Table", "Embedded document", "External
//                                  document", "Embedded image", "External image"; "Integer",
//                                  "Decimal", "Precent" (so spelt), "Calculated", "Summary",
//                                  "AutoIncrementing", "Currency"
//               LENGTH             data length of a Text field of the first four subtypes, 3..255
//               FORMULA            formula of a Calculated or Summary field
//               LISTITEMS          the name of the section holding the value list
//               DEFAULTTEXT        default value; for Date and Time fields "1..." means today/now
//               AINCREMENT_START, AINCREMENT_STEP, AINCREMENT_DIRECTION ("+", "-", "*", "/")
//               SORT_INDEX (1..3), SORT_DIRECTION (1 descending), SHOW_ON_PREVIEW,
//               HIDE_ON_FORM, SHOW_WITH_FIELD, FLYTEXT, MUST_HAVES_DATA
//   [<list>]    1, 2, ...          the list values in order, up to the first missing key
//
// Values are byte limited after conversion: 254 bytes (a formula 523, a list value 98), cut at a
// character boundary.
//
// Implemented: [x] reading a template into DATA and LISTITEM  [x] one field section
//              [x] the plain-text field report: design/templates/FieldReport.h

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra {

class IniDocument;
class Table;

// Reads the template at `path` into `data` and `listItems` (named "DATA" and "LISTITEM"; a
// LISTITEM table without fields gets the LISTITEM schema). Every field section with a NAME and a
// TYPE is offered to addTemplateField with the display position equal to the number of fields
// added so far; refused fields are skipped without a message. Answers the declared number of
// field sections, also when fields were refused; 0 when the file or "NM_FIELDS" is missing.
int32_t readDatabaseTemplate(const std::string& path, Table* data, Table* listItems);

// Adds the field described by `section` of `file` to `data`, and its value list to `listItems`.
// 1 when the field was added; 0 when it was refused (no valid name, a name DATA already has, an
// unknown subtype, a Text length outside 3..255, or DATA refused it).
int32_t addTemplateField(const IniDocument& file, std::string_view section, Table* data, Table* listItems,
    int32_t displayPosition);

} // namespace kelvra
