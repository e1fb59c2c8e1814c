#pragma once
// Shared by the table engine tests: a fixture that fails any test leaving Memo data behind in the
// process-wide blob store, and small builders of tables.

#include "core/Memory.h"
#include "core/table/BlobStore.h"
#include "core/table/RandomId.h"
#include "core/table/Table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace kelvra;

class MemdbTest : public testing::Test {
protected:
    void SetUp() override { setRandomSeed(42); }
    void TearDown() override
    {
        // Every table of the test is gone: any Memo data still in the store was leaked.
        EXPECT_EQ(BlobStore::instance().liveCount(), 0u) << "Memo data leaked";
    }
};

struct FieldSpec {
    const char* name;
    int32_t type;
    int32_t subtype;
    int32_t size;
};

inline FieldDef makeField(const FieldSpec& f)
{
    FieldDef d {};
    Table::defineField(&d, f.name, f.type, f.subtype, f.size, nullptr, 0, nullptr, 0, 0, 0, nullptr);
    return d;
}

inline int32_t addFields(Table& t, const std::vector<FieldSpec>& specs)
{
    std::vector<FieldDef> defs;
    for (const FieldSpec& f : specs)
        defs.push_back(makeField(f));
    return t.addFields(defs.data(), int32_t(defs.size()));
}

// RAII record buffer of one table.
class RecBuf {
public:
    explicit RecBuf(const Table& t) : m_table(t), m_buf(t.newRecBuffer()) { }
    ~RecBuf() { m_table.freeRecBuffer(m_buf); }
    RecBuf(const RecBuf&) = delete;
    RecBuf& operator=(const RecBuf&) = delete;
    uint8_t* get() const { return m_buf; }
    operator uint8_t*() const { return m_buf; }

private:
    const Table& m_table;
    uint8_t* m_buf;
};

inline int32_t setText(const Table& t, uint8_t* buf, const char* field, const std::string& text)
{
    return t.setText(buf, field, text.c_str(), int32_t(text.size() + 1));
}

inline std::string getText(const Table& t, const uint8_t* buf, const char* field)
{
    std::string out(size_t(t.fieldSize(field)), '\0');
    t.getTextField(buf, field, out.data());
    return std::string(out.c_str(), strnlen(out.c_str(), out.size()));
}

inline std::string blobText(const Table& t, const uint8_t* buf, const char* field)
{
    int32_t n = t.getBlobSize(buf, field);
    std::string out(size_t(n), '\0');
    if (n > 0 && !t.getBlob(buf, field, out.data(), n))
        return "<unreadable>";
    return out;
}

// Adds a record with a text value and returns its slot.
inline int32_t addNamed(Table& t, const char* field, const std::string& text)
{
    RecBuf b(t);
    setText(t, b, field, text);
    EXPECT_EQ(t.addRecord(b, 0, nullptr), 1);
    return t.currentIndex();
}

inline std::string textAt(const Table& t, int32_t slot, const char* field)
{
    RecBuf b(t);
    if (!t.readRecord(b, slot))
        return "<no record>";
    return getText(t, b, field);
}

inline uint8_t statusAt(const Table& t, int32_t slot)
{
    RecBuf b(t);
    t.readRecord(b, slot);
    return b.get()[0];
}
