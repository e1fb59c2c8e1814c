#pragma once
// CsvSplitter: delimited text cut into records of fields.
//
// A separator or a line break (CR LF, LF or CR) splits only where the rest of the whole text,
// from that point to its end, holds an even number of double quotes, that is, outside a quoted
// field as long as the quotes of the file pair up. One running count of the quotes ahead makes
// that test, so the text is read once from start to end.
//
// A record ends at a splitting line break. The text after the last split is the record's last
// field when it is not empty or the record already holds fields; a record with no fields ends
// the splitting. Each field is stripped of blanks at both ends; a field then wholly in quotes
// with every inner quote doubled ("a ""b"" c") gives its inner text with the quotes undoubled,
// any other field loses every double quote at both of its ends.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra {

class CsvSplitter {
public:
    // separator: any character but the double quote, CR, LF and NUL.
    CsvSplitter(std::string_view text, char separator);

    // The fields of the next record; false when the splitting has ended.
    bool next(std::vector<std::string>& fields);
    // Keeps at most `count` fields of a record (the rest are counted, not kept), so that a line
    // of a million separators costs no more than the fields an import can take.
    void keepAtMost(size_t count) { m_keep = count; }
    // The number of fields the last record had, kept or not.
    size_t lastFieldCount() const { return m_lastCount; }
    // How far the splitting has come, in bytes of the text.
    size_t position() const { return m_pos; }

    // A field's text from the raw text between two splits.
    static std::string fieldText(std::string_view raw);

private:
    std::string_view m_text;
    char m_separator;
    size_t m_pos { 0 };
    size_t m_quotesAhead { 0 }; // double quotes in m_text from m_pos to the end
    size_t m_keep { SIZE_MAX };
    size_t m_lastCount { 0 };
};

} // namespace kelvra
