#pragma once
// A new database as the application makes one, for tests of any room: the four system tables
// with their schemas, the owner row, and the caller's DATA table.

#include "core/database/MemDBFile.h"
#include "core/table/Table.h"

#include <string>

namespace kelvra::test {

inline int createTestDatabase(MemDBFile& doc, const std::string& path, Table& data, DatabaseHeader texts = {})
{
    doc.resetTables();
    Table users, filter, listItem, report;
    MemDBFile::defineUsersTable(&users);
    doc.addOwnerUser(&users);
    MemDBFile::defineFilterTable(&filter);
    MemDBFile::defineListItemTable(&listItem);
    MemDBFile::defineReportTable(&report);
    if (texts.ownerName.empty())
        texts.ownerName = "Owner";
    return doc.create(path, { &users, &filter, &listItem, &report, &data }, texts);
}

} // namespace kelvra::test
