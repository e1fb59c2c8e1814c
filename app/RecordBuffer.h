#pragma once
// A record buffer of one table, freed with it (zero-filled, the table's record size).

#include "core/table/Table.h"

#include <cstdint>

namespace kelvra {

class RecordBuffer {
public:
    explicit RecordBuffer(const Table& table) : m_table(table), m_buffer(table.newRecBuffer()) { }
    ~RecordBuffer()
    {
        if (m_buffer)
            m_table.freeRecBuffer(m_buffer);
    }
    RecordBuffer(const RecordBuffer&) = delete;
    RecordBuffer& operator=(const RecordBuffer&) = delete;

    explicit operator bool() const { return m_buffer != nullptr; }
    uint8_t* get() const { return m_buffer; }

private:
    const Table& m_table;
    uint8_t* m_buffer;
};

} // namespace kelvra
