#include "tabulon/vcard/VCardImporter.h"

#include "core/TextEncoding.h"
#include "tabulon/ImportReport.h"
#include "tabulon/ImportTable.h"
#include "tabulon/ImportText.h"
#include "tabulon/Importers.h"
#include "tabulon/TabulonApp.h"
#include "tabulon/TextPages.h"
#include "tabulon/vcard/AddressBookFields.h"
#include "tabulon/vcard/VCardContact.h"
#include "tabulon/vcard/VCardReader.h"

#include <algorithm>
#include <string>

namespace kelvra {

namespace {

// The file's text in pages, with a byte-order mark's encoding turned into UTF-8; text without one
// is decoded value by value. The text starts at `start` (after a UTF-8 mark).
bool readFileText(const char* path, size_t maxBytes, TextPages& pages, size_t& start)
{
    start = 0;
    if (!pages.readFile(path, maxBytes))
        return false;
    const std::string_view bytes = pages.text();
    start = encoding::utf8BomLength(bytes);
    if (start == 0 && bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF"))
        return pages.assign(encoding::utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE'));
    return true;
}

bool isBlank(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::vector<ImportField> contactFields()
{
    std::vector<ImportField> fields;
    for (const AddressBookField& f : kAddressBookFields) {
        std::string name = TabulonApp::text(f.textId);
        // Without the UI texts a field is still named, after its text id.
        if (name.empty())
            name = std::to_string(f.textId);
        fields.push_back({ std::move(name), f.kind, 0 });
    }
    return fields;
}

void setContact(ImportTable& table, const ContactValues& values)
{
    for (size_t i = 0; i < kContactSlotCount; ++i) {
        const ContactValue& v = values[i];
        if (!v.present())
            continue;
        auto field = int32_t(i);
        switch (kAddressBookFields[i].kind) {
        case ImportFieldKind::Date: table.setDate(field, v.date.month, v.date.day, v.date.year); break;
        // Notes are kept whole, with their terminating zero; no control character is stored but
        // the notes' line breaks.
        case ImportFieldKind::MultiLineText: {
            const std::string text = multiLineText(v.text);
            table.setBlob(field, text.c_str(), text.size() + 1);
            break;
        }
        default: table.setText(field, oneLineText(v.text)); break;
        }
    }
}

} // namespace

bool writeVCardContacts(const char* vcardPath, const char* outputPath, const VCardImportLimits& limits)
{
    TextPages pages;
    size_t start = 0;
    if (!readFileText(vcardPath, limits.maxFileBytes, pages, start))
        return false;
    const std::string_view text = pages.text().substr(start);
    vcard::ReadLimits readLimits;
    readLimits.maxLineBytes = limits.maxLineBytes;
    // The text is read twice, one card at a time, and no list of every card is kept; on the second
    // reading the text already in the table is handed back. Memory follows the data: the one-line
    // fields are as wide as the longest value the cards give them (at most 255 bytes), so a file
    // of many near-empty cards makes small records.
    std::vector<ImportField> fields = contactFields();
    std::vector<size_t> longest(fields.size(), 0);
    const vcard::ReadResult read = vcard::forEachCard(text, readLimits, [&longest](const vcard::Card& card, size_t) {
        const ContactValues values = contactFromVCard(card);
        for (size_t i = 0; i < kContactSlotCount; ++i)
            longest[i] = std::max(longest[i], oneLineText(values[i].text).size());
    });
    if (!read.sawCard && !isBlank(text))
        return false; // not a vCard file
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i].dataSize = int32_t(std::min<size_t>(longest[i], 254) + 1);
    ImportTable table;
    if (!table.defineFields(fields))
        return false;
    // A card that gives no field a value holds no contact: it is passed over and counted, so that
    // a file of empty cards (a few bytes each, a record of hundreds) makes no table of gigabytes.
    bool added = true;
    int64_t emptyCards = 0;
    vcard::forEachCard(text, readLimits, [&](const vcard::Card& card, size_t consumed) {
        if (!added)
            return;
        pages.release(start + consumed);
        importReport::progress(int64_t(consumed), int64_t(text.size()));
        const ContactValues values = contactFromVCard(card);
        if (std::none_of(values.begin(), values.end(), [](const ContactValue& v) { return v.present(); })) {
            ++emptyCards;
            return;
        }
        table.beginRecord();
        setContact(table, values);
        added = table.addRecord();
    });
    if (!added)
        return false;
    if (emptyCards > 0)
        importReport::note(std::to_string(emptyCards) + (emptyCards == 1 ? " card holds" : " cards hold")
            + " no value for any field and " + (emptyCards == 1 ? "was" : "were") + " passed over.");
    return table.save(outputPath);
}

bool writeVCardContacts(const char* vcardPath, const char* outputPath)
{
    return writeVCardContacts(vcardPath, outputPath, VCardImportLimits {});
}

} // namespace kelvra
