#pragma once
// The address book importer: every card of a vCard file (.vcf) that gives a field a value becomes
// one record of a table of the 32 address-book fields, in file order; the cards that give none are
// counted in the import's remarks.
//
// The file is read whole: a UTF-8 or UTF-16 byte-order mark says its encoding; without one each
// value that is valid UTF-8 is UTF-8 and any other is Windows-1252 (unless the value declares a
// character set). An empty file gives the fields and no record. The import fails for a missing
// or unreadable file, a file above the size limit, a file with text but no card, and a table
// that cannot be saved.

#include <cstddef>

namespace kelvra {

struct VCardImportLimits {
    size_t maxFileBytes { size_t(64) << 20 };
    size_t maxLineBytes { size_t(1) << 20 }; // a longer property is skipped
};

bool writeVCardContacts(const char* vcardPath, const char* outputPath, const VCardImportLimits& limits);

} // namespace kelvra
