// The document's tables, their schemas, the default owner, login and passwords.
//
//   USERS     "ID" Int64 8, "Name" Text 50, "Email" Text 255, "Password" Text 20, "Access"
//             Numeric/Integer 8, "PasswordHash" Text 128 (the Argon2id string; see UserPassword.h)
//   FILTER    "FilterName" Text 50, "FilterLine" Text 1580 (raw bytes, FilterLine.h)
//   LISTITEM  "FieldName" Text 50, "ListItem" Text 100
//   REPORT    "ReportName" Text 50, "ReportStruct" Memo/Multi line 293 (the print settings)
//   DATA      the user's own fields
//
// Only live rows answer a login or a password question: a deleted "owner" row never does.
#include "core/database/MemDBFile.h"

#include "core/IniFile.h"
#include "core/table/Table.h"

#include <cstring>

namespace kelvra {

namespace {
constexpr int64_t kOwnerId = 1000;
constexpr const char* kOwnerName = "owner";

void defineFields(Table* table, std::initializer_list<std::tuple<const char*, int32_t, int32_t, int32_t>> fields)
{
    if (!table)
        return;
    FieldDef* defs = Table::newFieldDefs(int32_t(fields.size()));
    int32_t i = 0;
    for (const auto& [name, type, subtype, size] : fields)
        Table::defineField(&defs[i++], name, type, subtype, size, nullptr, 0, nullptr, 0, 0, '+', nullptr);
    table->addFields(defs, i);
    Table::freeFieldDefs(defs);
}

// A text field read whole into a buffer of its own width (0 when the field is missing or wider
// than `capacity`).
bool readName(const Table& table, const uint8_t* record, const char* field, char* out, size_t capacity)
{
    const int32_t width = table.fieldSize(field);
    if (width <= 0 || size_t(width) >= capacity)
        return false;
    std::memset(out, 0, capacity);
    return table.getTextField(record, field, out) == 1;
}
} // namespace

DatabaseSettings DatabaseSettings::fromUserSettings()
{
    DatabaseSettings s;
    std::string email;
    if (readSettingString("Database", "OwnerEmail", email) && !email.empty())
        s.ownerEmail = email;
    int32_t passes = 0;
    if (readSettingInt("Database", "PasswordHashPasses", passes) && passes > 0)
        s.hashCost.passes = uint64_t(passes);
    int32_t kib = 0;
    if (readSettingInt("Database", "PasswordHashMemoryKiB", kib) && kib > 0)
        s.hashCost.memoryBytes = size_t(kib) * 1024;
    return s;
}

int32_t MemDBFile::findLiveRow(const Table& table, const std::function<bool(const uint8_t* record)>& visit)
{
    const uint8_t* block = table.blockData();
    const size_t size = size_t(table.recordSize());
    for (int32_t slot = 0; slot < table.slotCount(); ++slot) {
        const uint8_t* record = block + size_t(slot) * size;
        if (record[0] == RecordStatus::Live && visit(record))
            return slot;
    }
    return -1;
}

int32_t MemDBFile::findUser(const Table& users, const char* name)
{
    if (!name)
        return -1;
    char stored[kNameSize + 1];
    return findLiveRow(users, [&](const uint8_t* record) {
        return readName(users, record, "Name", stored, sizeof stored) && std::strcmp(stored, name) == 0;
    });
}

void MemDBFile::deleteSlotTables()
{
    for (Table*& t : m_tables) {
        delete t;
        t = nullptr;
    }
    m_tableCount = 0;
}

void MemDBFile::resetTables()
{
    stopSync();
    freeCopiedRecord();
    deleteSlotTables();
    for (int i = 0; i < kDatabaseTables; ++i)
        m_tables[size_t(i)] = new Table();
    m_tableCount = kDatabaseTables;
    freeRecycleBin();
}

Table* MemDBFile::table(int n) const
{
    return n >= 0 && n < m_tableCount ? m_tables[size_t(n)] : nullptr;
}

Table* MemDBFile::tableByName(const char* name) const
{
    if (!name)
        return nullptr;
    for (int i = 0; i < m_tableCount; ++i) {
        if (m_tables[size_t(i)] && std::strcmp(m_tables[size_t(i)]->tableName(), name) == 0)
            return m_tables[size_t(i)];
    }
    return nullptr;
}

int MemDBFile::setTable(Table* newTable, int n)
{
    if (n < 0 || n >= m_tableCount)
        return 0;
    if (newTable == m_tables[size_t(n)])
        return 1;
    // The copied record is laid out for the DATA table it came from.
    if (m_copiedFrom == m_tables[size_t(n)])
        freeCopiedRecord();
    delete m_tables[size_t(n)];
    m_tables[size_t(n)] = newTable;
    return 1;
}

void MemDBFile::defineUsersTable(Table* table)
{
    defineFields(table,
        { { "ID", FieldType::Int64, 0, 8 }, { "Name", FieldType::Text, FieldType::General, 50 },
            { "Email", FieldType::Text, FieldType::General, 255 },
            { kPasswordField, FieldType::Text, FieldType::General, kPasswordFieldSize },
            { "Access", FieldType::Numeric, FieldType::Integer, 8 },
            { kPasswordHashField, FieldType::Text, FieldType::General, kPasswordHashFieldSize } });
}

void MemDBFile::defineFilterTable(Table* table)
{
    defineFields(table,
        { { "FilterName", FieldType::Text, FieldType::General, 50 },
            { "FilterLine", FieldType::Text, FieldType::General, int32_t(kFilterLineSize) } });
}

void MemDBFile::addPasswordHashField(Table* users)
{
    if (users && !users->hasField(kPasswordHashField))
        defineFields(users, { { kPasswordHashField, FieldType::Text, FieldType::General, kPasswordHashFieldSize } });
}

void MemDBFile::defineListItemTable(Table* table)
{
    defineFields(table,
        { { "FieldName", FieldType::Text, FieldType::General, 50 },
            { "ListItem", FieldType::Text, FieldType::General, 100 } });
}

void MemDBFile::defineReportTable(Table* table)
{
    defineFields(table,
        { { "ReportName", FieldType::Text, FieldType::General, 50 },
            { "ReportStruct", FieldType::Memo, FieldType::MultiLineText, 293 } });
}

void MemDBFile::addOwnerUser(Table* users) const
{
    if (!users)
        return;
    uint8_t* record = users->newRecBuffer();
    if (!record)
        return;
    users->setInt64(record, "ID", kOwnerId);
    users->setText(record, "Name", kOwnerName, int32_t(std::strlen(kOwnerName) + 1));
    users->setText(record, "Email", m_settings.ownerEmail.c_str(), int32_t(m_settings.ownerEmail.size() + 1));
    users->setNumber(record, "Access", 0.0);
    users->addRecord(record, 0, nullptr);
    users->freeRecBuffer(record);
}

int MemDBFile::login(const char* name, const char* password, const PasswordVerifier* checked)
{
    m_userId = -1;
    m_access = -1.0;
    m_userName.clear();
    Table* users = tableByName("USERS");
    if (!users || !name)
        return 0;
    const int32_t slot = findUser(*users, name);
    if (slot < 0)
        return 0;
    const uint8_t* record = users->blockData() + size_t(slot) * size_t(users->recordSize());
    // Each verification costs the hash's full time and memory: a password already checked
    // against this very stored one is not checked again.
    const PasswordVerifier stored = PasswordVerifier::fromRecord(*users, record, m_settings.hashCost);
    const bool known = checked && stored.kind() != PasswordVerifier::Kind::Damaged && stored.sameAs(*checked);
    if (!known && !stored.verify(password ? password : ""))
        return 0;
    int64_t id = -1;
    double access = -1.0;
    users->getInt64(record, "ID", &id);
    users->getNumber(record, "Access", &access);
    Table* data = tableByName("DATA");
    if (!data)
        return 0;
    m_userId = id;
    m_access = access;
    // Only DATA works under the login; the password itself is not kept.
    data->setUser(m_userId, m_access, m_header.mode);
    m_userName = name;
    return 1;
}

int MemDBFile::hasPassword(const char* name) const
{
    Table* users = tableByName("USERS");
    if (!users)
        return 0;
    const int32_t slot = findUser(*users, name);
    if (slot < 0)
        return 0;
    const uint8_t* record = users->blockData() + size_t(slot) * size_t(users->recordSize());
    return PasswordVerifier::fromRecord(*users, record, m_settings.hashCost).protects() ? 1 : 0;
}

int MemDBFile::setUserPassword(const char* name, const char* password)
{
    m_saved = 0;
    Table* users = tableByName("USERS");
    if (!users)
        return 0;
    // A USERS table of an older file gains the hash field first.
    addPasswordHashField(users);
    const int32_t slot = findUser(*users, name);
    if (slot < 0)
        return 0;
    uint8_t* record = users->newRecBuffer();
    if (!record)
        return 0;
    int ok = 0;
    if (users->readRecord(record, slot)
        && storePassword(*users, record, password ? password : "", m_settings.hashCost))
        ok = users->updateRecord(record, slot);
    users->freeRecBuffer(record);
    return ok;
}

// No clear password from an older file survives a save, in any slot: a live row gets its hash
// instead; a row kept as a deletion marker or a free slot answers no login, so its clear text is
// only wiped (hashing it would cost a full hash per deleted user for nothing).
bool MemDBFile::upgradeLegacyPasswords()
{
    Table* users = tableByName("USERS");
    if (!users || !users->hasField(kPasswordField))
        return true;
    auto legacySlots = [users] {
        std::vector<int32_t> slots;
        const size_t size = size_t(users->recordSize());
        for (int32_t slot = 0; slot < users->slotCount(); ++slot) {
            const uint8_t* record = users->blockData() + size_t(slot) * size;
            if (PasswordVerifier::fromRecord(*users, record).kind() == PasswordVerifier::Kind::Legacy)
                slots.push_back(slot);
        }
        return slots;
    };
    if (legacySlots().empty())
        return true;
    // Adding the field rebuilds the record block, so the rows are looked up after it.
    addPasswordHashField(users);
    bool failed = false;
    uint8_t* record = users->newRecBuffer();
    if (!record)
        return false;
    for (int32_t slot : legacySlots()) {
        if (!users->readRecord(record, slot))
            continue;
        if (record[0] == RecordStatus::Live) {
            if (upgradeLegacyPassword(*users, record, m_settings.hashCost, &failed))
                users->updateRecord(record, slot);
        } else if (storePassword(*users, record, "", m_settings.hashCost)) {
            // Written back as it stands: the marker keeps its header for the exchange.
            users->writeRecordRaw(record, slot);
        }
        platform::wipeSecret(record, size_t(users->recordSize()));
    }
    users->freeRecBuffer(record);
    return !failed;
}

} // namespace kelvra
