/*
 * Turns one field of a table record into text for test comparisons: the constructor loads the file
 * and sizes one buffer, which each value() call refills before decoding by field type.
 */
#include "tests/tabulon/ContactTableReader.h"

#include "tabulon/TabulonApp.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kelvra::test {

ContactTableReader::ContactTableReader(const std::string& path)
{
    m_loaded = m_table.loadFromFile(path.c_str()) == 1;
    // At least one byte, even when the record size is zero or negative.
    m_buffer.resize(size_t(std::max(m_table.recordSize(), 1)));
}

std::string ContactTableReader::value(int32_t record, int32_t field)
{
    const std::string name = TabulonApp::text(TabulonText::FirstContactField + field);
    EXPECT_EQ(m_table.readRecord(m_buffer.data(), record), 1) << "record " << record;
    switch (m_table.fieldType(name.c_str())) {
    case 22: {
        Date d {};
        m_table.getDate(m_buffer.data(), name.c_str(), &d);
        // Year 0 means empty; parts are unpadded, as in 3/5/2024.
        return d.year == 0 ? "" : std::to_string(d.month) + "/" + std::to_string(d.day) + "/" + std::to_string(d.year);
    }
    case 16: {
        const int32_t size = m_table.getBlobSize(m_buffer.data(), name.c_str());
        // Sized by length, so zero bytes inside survive.
        std::string bytes(size_t(std::max(size, 0)), '\0');
        if (size > 0) {
            EXPECT_EQ(m_table.getBlob(m_buffer.data(), name.c_str(), bytes.data(), size), 1);
        }
        return bytes;
    }
    default: {
        // Size 4 gives 5 zeroed bytes, leaving room for a terminator.
        std::vector<char> out(size_t(std::max(m_table.fieldSize(name.c_str()), 0)) + 1, '\0');
        m_table.getTextField(m_buffer.data(), name.c_str(), out.data());
        return out.data();
    }
    }
}

} // namespace kelvra::test
