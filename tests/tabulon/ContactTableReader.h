#pragma once
// A contacts table as the Outlook importer writes it, loaded back from its file: a value of a
// record by field index (the field named by UI text 400 + index), as text: texts as stored,
// dates as "m/d/y" ("" when empty), multi-line texts and pictures as their bytes.

#include "core/table/Table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra::test {

class ContactTableReader {
public:
    explicit ContactTableReader(const std::string& path);

    bool loaded() const { return m_loaded; }
    Table& table() { return m_table; }
    int32_t records() const { return m_table.liveCount(); }
    std::string value(int32_t record, int32_t field);

private:
    Table m_table;
    bool m_loaded { false };
    std::vector<uint8_t> m_buffer;
};

} // namespace kelvra::test
