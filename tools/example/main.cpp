// make_example_database: builds the Example database's master copy.
//
//   make_example_database <ETemplate.txt> <contacts.txt> <Example.kvd>
//
// The database is made from the template exactly as the program makes a database from a template
// (the template's fields, then "Notes" and "Image"), then the contacts are added with a portrait
// each in "Image", and the file is saved. Ids come from a fixed seed and every date is given, so a
// run makes the same bytes as the last one. The build runs it whenever one of its inputs changes.

#include "core/database/MemDBFile.h"
#include "core/table/RandomId.h"
#include "core/table/Table.h"
#include "design/setup/DefaultDataFields.h"
#include "design/setup/NewDatabase.h"
#include "tools/example/Portrait.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

using namespace kelvra;

namespace {

constexpr uint64_t kSeed = 0x4b656c7672614578; // fixed: the file must come out the same every run
// The date and time stamped on the pictures and given to "Added".
constexpr Date kStamp { 3, 14, 2026 };

std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '\t'))
        out.push_back(cell);
    if (!line.empty() && line.back() == '\t')
        out.emplace_back();
    return out;
}

std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool fail(const std::string& what)
{
    std::fprintf(stderr, "make_example_database: %s\n", what.c_str());
    return false;
}

bool setValue(Table& data, uint8_t* record, const std::string& field, const std::string& value, int line)
{
    if (value.empty())
        return true;
    const int32_t type = data.fieldType(field.c_str());
    const std::string where = "line " + std::to_string(line) + ", " + field;
    if (field == kImageField) {
        uint32_t n = 0;
        if (std::sscanf(value.c_str(), "portrait:%u", &n) != 1)
            return fail(where + ": not \"portrait:<n>\"");
        const std::vector<uint8_t> png = example::drawPortrait(n);
        const std::string name = "portrait" + std::to_string(n) + ".png";
        const Time at { 9, 30 };
        if (png.empty() || !data.setBlob(record, field.c_str(), &kStamp, &at, name.c_str(), png.data(), int32_t(png.size())))
            return fail(where + ": the picture could not be stored");
        return true;
    }
    switch (type) {
    case FieldType::Text:
        if (!data.setText(record, field.c_str(), value.c_str(), int32_t(value.size() + 1)))
            return fail(where + ": refused");
        return true;
    case FieldType::Date: {
        int y = 0, m = 0, d = 0;
        if (std::sscanf(value.c_str(), "%d-%d-%d", &y, &m, &d) != 3 || !data.setDate(record, field.c_str(), m, d, y))
            return fail(where + ": not a date (YYYY-MM-DD)");
        return true;
    }
    case FieldType::Memo: {
        const std::string text = unescape(value);
        if (!data.setBlob(record, field.c_str(), &kStamp, nullptr, "", text.data(), int32_t(text.size())))
            return fail(where + ": refused");
        return true;
    }
    default:
        return fail(where + ": no such field, or a kind this generator does not fill");
    }
}

bool addContacts(Table& data, const std::string& contactsPath)
{
    std::ifstream in(contactsPath, std::ios::binary);
    if (!in)
        return fail("cannot read " + contactsPath);
    std::vector<std::string> header;
    std::string line;
    int lineNumber = 0;
    uint8_t* record = data.newRecBuffer();
    bool ok = record != nullptr;
    while (ok && std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> cells = splitTabs(line);
        if (header.empty()) {
            header = cells;
            continue;
        }
        if (cells.size() != header.size()) {
            ok = fail("line " + std::to_string(lineNumber) + ": " + std::to_string(cells.size()) + " values for "
                + std::to_string(header.size()) + " fields");
            break;
        }
        data.clearRecBuffer(record);
        for (size_t i = 0; ok && i < cells.size(); ++i)
            ok = setValue(data, record, header[i], cells[i], lineNumber);
        // The automatic values a new record gets in the program, with a fixed date.
        double number = 0;
        if (ok && data.peekAutoNumber("Number", &number)) {
            data.setNumber(record, "Number", number);
            data.stepAutoNumber("Number");
        }
        if (ok && data.hasField("Added"))
            data.setDate(record, "Added", kStamp.month, kStamp.day, kStamp.year);
        if (ok && !data.addRecord(record, 0, nullptr))
            ok = fail("line " + std::to_string(lineNumber) + ": the record was refused");
    }
    data.freeRecBuffer(record);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_example_database <ETemplate.txt> <contacts.txt> <Example.kvd>\n");
        return 2;
    }
    const std::string templateFile = argv[1];
    const std::string contacts = argv[2];
    const std::string target = argv[3];
    setRandomSeed(kSeed);

    // Built next to the target and renamed over it only when complete.
    const std::string building = target + ".new";
    ::unlink(building.c_str());
    DatabaseSettings settings;
    settings.ownerEmail = "owner@localhost";
    int32_t declared = 0;
    NewDatabase made = createDatabaseFromTemplate(templateFile, building, settings, &declared);
    if (made.result != NewDatabaseResult::Created) {
        std::fprintf(stderr, "make_example_database: %s: no database (result %d, %d fields declared)\n",
            templateFile.c_str(), made.result, declared);
        return 1;
    }
    Table* data = made.document->tableByName("DATA");
    if (!data || !addContacts(*data, contacts) || made.document->save() != 1) {
        made.document.reset();
        ::unlink(building.c_str());
        std::fprintf(stderr, "make_example_database: %s was not written\n", target.c_str());
        return 1;
    }
    made.document.reset();
    if (std::rename(building.c_str(), target.c_str()) != 0) {
        ::unlink(building.c_str());
        std::perror("make_example_database: rename");
        return 1;
    }
    return 0;
}
