/*
 * Builds the contact database from a fixed field list. Table definitions are made in local tables
 * first, DATA's from kFields, and one create call then receives them all with the owner's texts.
 * The order of kFields becomes the display order that previewFields in app/FieldText.cpp reads
 * back.
 */
#include "app/ContactDatabase.h"

#include "core/database/MemDBFile.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"

#include <cstring>
#include <vector>

namespace kelvra {

namespace {

struct ContactField {
    const char* name;
    int32_t type;
    int32_t subtype;
    int32_t size;
    // 0 means no sort key; sortKeyField looks up 1 to 3 only.
    uint8_t sortKey;
    uint8_t preview;
};

constexpr ContactField kFields[] {
    { "Name", FieldType::Text, FieldType::General, 60, 1, 1 },
    { "City", FieldType::Text, FieldType::General, 40, 2, 1 },
    { "Phone", FieldType::Text, FieldType::Phone, 30, 3, 1 },
    { "Email", FieldType::Text, FieldType::Email, 100, 0, 1 },
    { "Notes", FieldType::Memo, FieldType::MultiLineText, 0, 0, 0 },
    { "Image", FieldType::Memo, FieldType::EmbeddedImage, 0, 0, 0 },
};

} // namespace

void defineContactData(Table& data)
{
    std::vector<FieldDef> defs(std::size(kFields));
    for (size_t i = 0; i < defs.size(); ++i) {
        const ContactField& f = kFields[i];
        // A size of 0 in the list, as for the two memo fields, takes the type's minimum data size
        // instead.
        const int32_t size = f.size > 0 ? f.size : FieldType::minimumDataSize(f.type);
        Table::defineField(&defs[i], f.name, f.type, f.subtype, size, nullptr, AutoValue::None, nullptr, 0, 1, '+',
            nullptr);
        defs[i].sortIndex = f.sortKey;
        defs[i].showOnPreview = f.preview;
        const int32_t position = int32_t(i);
        // Positions count from 0, so Name gets 0 and Image 5. Copied as four raw bytes, the way
        // previewFields reads them.
        std::memcpy(&defs[i].displayOrder, &position, sizeof position);
    }
    data.addFields(defs.data(), int32_t(defs.size()));
}

int createContactDatabase(MemDBFile& document, const std::string& path)
{
    document.resetTables();
    Table users, filter, listItems, report, data;
    MemDBFile::defineUsersTable(&users);
    // Needs the users table defined just before, since the owner is added to it.
    document.addOwnerUser(&users);
    MemDBFile::defineFilterTable(&filter);
    MemDBFile::defineListItemTable(&listItems);
    MemDBFile::defineReportTable(&report);
    defineContactData(data);
    DatabaseHeader texts;
    texts.ownerName = "owner";
    texts.ownerEmail = document.settings().ownerEmail;
    return document.create(path, { &users, &filter, &listItems, &report, &data }, texts);
}

} // namespace kelvra
