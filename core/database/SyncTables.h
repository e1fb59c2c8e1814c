#pragma once
// Small helpers the server exchange's table work shares (SyncDocument.cpp, SyncMerge.cpp):
// reading slots in place, record buffers and the login state lifted for the exchange's writes.

#include "core/table/Table.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelvra::synctables {

inline constexpr size_t kStatus = offsetof(RecordHeader, status);
inline constexpr size_t kMarked = offsetof(RecordHeader, marked);
inline constexpr size_t kOrigin = offsetof(RecordHeader, origin);
inline constexpr size_t kChanged = offsetof(RecordHeader, changed);

inline bool inUse(uint8_t status) { return status == RecordStatus::Live || status == RecordStatus::Tombstone; }

inline const uint8_t* slotBytes(const Table& t, int32_t slot)
{
    return t.blockData() + size_t(slot) * size_t(t.recordSize());
}

inline int64_t idOf(const uint8_t* record)
{
    int64_t id = 0;
    std::memcpy(&id, record + offsetof(RecordHeader, id), sizeof id);
    return id;
}

inline std::string fieldName(const FieldDef& def) { return std::string(def.name, strnlen(def.name, kNameSize)); }

inline std::string textOf(const Table& t, const uint8_t* record, const char* field)
{
    const int32_t size = t.fieldSize(field);
    if (size <= 0 || t.fieldType(field) != FieldType::Text)
        return {};
    std::vector<char> buffer(size_t(size) + 1, 0);
    if (!t.getTextField(record, field, buffer.data()))
        return {};
    return std::string(buffer.data(), strnlen(buffer.data(), size_t(size)));
}

// The used descriptors of a table, in descriptor order.
inline std::vector<const FieldDef*> usedFields(const Table& t)
{
    std::vector<const FieldDef*> defs;
    const FieldDef* all = t.fieldDefs();
    for (int i = 0; all && i < kMaxFields; ++i) {
        if (all[i].used)
            defs.push_back(&all[i]);
    }
    return defs;
}

// Every slot in use (live or deleted but kept), by record id.
inline std::unordered_map<int64_t, int32_t> slotsById(const Table& t)
{
    std::unordered_map<int64_t, int32_t> slots;
    for (int32_t s = 0; s < t.slotCount(); ++s) {
        const uint8_t* r = slotBytes(t, s);
        if (inUse(r[kStatus]))
            slots.emplace(idOf(r), s);
    }
    return slots;
}

// A record buffer freed with its scope.
class Buffer {
public:
    explicit Buffer(const Table& t) : m_table(t), m_bytes(t.newRecBuffer()) { }
    ~Buffer() { m_table.freeRecBuffer(m_bytes); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    uint8_t* get() const { return m_bytes; }
    explicit operator bool() const { return m_bytes != nullptr; }

private:
    const Table& m_table;
    uint8_t* m_bytes;
};

// The exchange writes what other users did, whatever the access of the user logged in here;
// the login state is put back afterwards.
class FullAccess {
public:
    explicit FullAccess(Table& t)
        : m_table(t)
        , m_user(t.userId())
        , m_access(t.accessLevel())
        , m_mode(t.databaseMode())
    {
        t.setUser(m_user, AccessLevel::NoLogin, m_mode);
    }
    ~FullAccess() { m_table.setUser(m_user, m_access, m_mode); }
    FullAccess(const FullAccess&) = delete;
    FullAccess& operator=(const FullAccess&) = delete;

private:
    Table& m_table;
    int64_t m_user;
    double m_access;
    int32_t m_mode;
};

} // namespace kelvra::synctables
