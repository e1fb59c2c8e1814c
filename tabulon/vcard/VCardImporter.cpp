#include "tabulon/vcard/VCardImporter.h"

#include "core/TextEncoding.h"
#include "platform/FileIo.h"
#include "tabulon/ImportReport.h"
#include "tabulon/ImportTable.h"
#include "tabulon/ImportText.h"
#include "tabulon/Importers.h"
#include "tabulon/TabulonApp.h"
#include "tabulon/vcard/AddressBookFields.h"
#include "tabulon/vcard/VCardContact.h"
#include "tabulon/vcard/VCardReader.h"

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

namespace kelvra {

namespace {

// The whole file, when it is a regular file of at most maxBytes.
bool readFileBytes(const char* path, size_t maxBytes, std::string& out)
{
    platform::UniqueFd fd(platform::openFile(path, O_RDONLY));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0
        || uint64_t(st.st_size) > maxBytes)
        return false;
    out.resize(size_t(st.st_size));
    int64_t n = platform::readFully(fd.get(), out.data(), out.size());
    if (n < 0)
        return false;
    out.resize(size_t(n));
    return true;
}

// The file's text, with a byte-order mark's encoding turned into UTF-8; text without one is
// decoded value by value.
std::string fileText(std::string bytes)
{
    if (size_t bom = encoding::utf8BomLength(bytes))
        return bytes.substr(bom);
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE')
        return encoding::utf16ToUtf8(std::string_view(bytes).substr(2), false);
    if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF')
        return encoding::utf16ToUtf8(std::string_view(bytes).substr(2), true);
    return bytes;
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
    std::string bytes;
    if (!readFileBytes(vcardPath, limits.maxFileBytes, bytes))
        return false;
    std::string text = fileText(std::move(bytes));
    vcard::ReadLimits readLimits;
    readLimits.maxLineBytes = limits.maxLineBytes;
    // The text is read twice, one card at a time, and no list of every card is kept: memory holds
    // the text and the table. Memory follows the data: the one-line fields are as wide as the
    // longest value the cards give them (at most 255 bytes), so a file of many near-empty cards
    // makes small records.
    std::vector<ImportField> fields = contactFields();
    std::vector<size_t> longest(fields.size(), 0);
    const vcard::ReadResult read = vcard::forEachCard(text, readLimits, [&longest](const vcard::Card& card) {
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
    vcard::forEachCard(text, readLimits, [&](const vcard::Card& card) {
        if (!added)
            return;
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
    text = std::string();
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
