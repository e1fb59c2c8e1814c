/*
 * Reads and writes ini values by file name on top of IniDocument. A read loads the document, finds
 * the value and converts it, and leaves the caller's output alone when it returns 0. A write
 * formats its value as text, checks that section, key and text can be stored and passes an edit to
 * ini::modify, whose callback reports whether the document changed. IniWriteBatch collects such
 * writes and applies them in a single modify call.
 */
#include "core/IniFile.h"

#include "core/CNumber.h"
#include "core/IniStore.h"
#include "core/TextCopy.h"
#include "core/TextEncoding.h"

#include <cstring>
#include <string_view>

namespace kelvra {

using ini::trimBlanks;

namespace {

// The integer readers read into 255 characters, the double reader into 1024.
constexpr size_t kIntReadSize = 255;
constexpr size_t kDoubleReadSize = 1024;

// Text an ini file cannot hold as written: a line break or NUL would read back as another line,
// and bytes that are not UTF-8 would read back converted from Windows-1252.
bool cannotStore(std::string_view text)
{
    // The length 3 is given explicitly because a view built from the plain literal would stop at
    // the NUL and never search for it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos || !encoding::isValidUtf8(text);
}

// Blanks are trimmed before the emptiness test because the document trims names too, so a name of
// spaces would be stored as an empty one.
bool validSection(std::string_view section)
{
    return !cannotStore(section) && !trimBlanks(section).empty();
}

// Refuses keys that would read back as something else. Key "a=b" with value 1 would return as key
// "a" with value "b=1", and a key starting with "[" or ";" could turn into a section header or a
// comment.
bool validKey(std::string_view key)
{
    std::string_view k = trimBlanks(key);
    return !cannotStore(key) && !k.empty() && k.find('=') == std::string_view::npos && k.front() != '[' && k.front() != ';';
}

// The non-empty value of a key, cut to the reader's buffer size; false when missing or empty.
bool lookup(const std::string& file, const std::string& section, const std::string& key, size_t bufferSize, std::string& value)
{
    auto doc = ini::load(file);
    if (!doc)
        return false;
    const std::string* v = doc->find(section, key);
    if (!v || v->empty())
        return false;
    // One byte of the buffer is set aside for the terminating NUL, so a size of 255 passes a limit
    // of 254. bufferSize must be at least 1, or the subtraction would wrap around.
    value.assign(*v, 0, utf8FitLength(*v, bufferSize - 1));
    // Checked again because the cut can leave nothing: a buffer of size 1 has a limit of 0.
    return !value.empty();
}

} // namespace

// Rejects a null or zero-sized buffer before lookup() subtracts from the size. When the value is
// missing or empty the buffer is not touched, so a default placed there by the caller survives.
int readIniString(const std::string& file, const std::string& section, const std::string& key, char* out, size_t size)
{
    if (!out || size == 0)
        return 0;
    std::string value;
    if (!lookup(file, section, key, size, value))
        return 0;
    std::memcpy(out, value.data(), value.size());
    out[value.size()] = '\0';
    return 1;
}

// Unlike the buffer version, this one returns the value at its full length.
int readIniString(const std::string& file, const std::string& section, const std::string& key, std::string& out)
{
    auto doc = ini::load(file);
    if (!doc)
        return 0;
    const std::string* v = doc->find(section, key);
    if (!v || v->empty())
        return 0;
    out = *v;
    return 1;
}

int readIniInt(const std::string& file, const std::string& section, const std::string& key, int32_t& out)
{
    std::string value;
    if (!lookup(file, section, key, kIntReadSize, value))
        return 0;
    out = atoiC(value);
    return 1;
}

int readIniIntWrap(const std::string& file, const std::string& section, const std::string& key, int32_t& out)
{
    return readIniInt(file, section, key, out);
}

int readIniDouble(const std::string& file, const std::string& section, const std::string& key, double& out)
{
    std::string value;
    if (!lookup(file, section, key, kDoubleReadSize, value))
        return 0;
    double d = 0;
    // A value in which no number is found counts as missing, and out keeps the caller's default.
    if (scanDoubleC(value, d) == 0)
        return 0;
    out = d;
    return 1;
}

int readIniVec3(const std::string& file, const std::string& section, const std::string& key, double& a, double& b, double& c)
{
    std::string value;
    if (!lookup(file, section, key, kDoubleReadSize, value))
        return 0;
    // All three or none: a partly readable value leaves the caller's values as they were.
    double v[3] = {};
    if (scanDoubleListC(value, v, 3) != 3)
        return 0;
    a = v[0];
    b = v[1];
    c = v[2];
    return 1;
}

int writeIniString(const std::string& file, const std::string& section, const std::string& key, const std::string& text)
{
    // The checks come before ini::modify, so a refused write never gets as far as the file.
    if (!validSection(section) || !validKey(key) || cannotStore(text))
        return 0;
    return ini::modify(file, [&](IniDocument& doc) { return doc.set(section, key, text); });
}

int writeIniInt(const std::string& file, const std::string& section, const std::string& key, int32_t value)
{
    return writeIniString(file, section, key, formatIntC(value));
}

int writeIniIntWrap(const std::string& file, const std::string& section, const std::string& key, int32_t value)
{
    return writeIniInt(file, section, key, value);
}

int writeIniDouble(const std::string& file, const std::string& section, const std::string& key, double value)
{
    return writeIniString(file, section, key, formatDoubleC(value));
}

int writeIniVec3(const std::string& file, const std::string& section, const std::string& key, double a, double b, double c)
{
    // The three numbers are joined with ", " into one value, the list form that readIniVec3()
    // scans; 1, 2 and 3 share one key and not three.
    return writeIniString(file, section, key, formatDoubleC(a) + ", " + formatDoubleC(b) + ", " + formatDoubleC(c));
}

// One refused entry marks the whole batch, and commit() then writes none of it. The caller learns
// of this from commit(), as nothing is returned here.
void IniWriteBatch::setString(const std::string& section, const std::string& key, const std::string& text)
{
    if (!validSection(section) || !validKey(key) || cannotStore(text))
        m_refused = true;
    else
        m_writes.push_back(Write { section, key, text });
}

void IniWriteBatch::setInt(const std::string& section, const std::string& key, int32_t value)
{
    setString(section, key, formatIntC(value));
}

void IniWriteBatch::setDouble(const std::string& section, const std::string& key, double value)
{
    setString(section, key, formatDoubleC(value));
}

void IniWriteBatch::setVec3(const std::string& section, const std::string& key, double a, double b, double c)
{
    setString(section, key, formatDoubleC(a) + ", " + formatDoubleC(b) + ", " + formatDoubleC(c));
}

int IniWriteBatch::commit()
{
    // The writes and the refused mark are taken out before any return, so the batch is empty and
    // can be filled again whatever the outcome. A failed commit therefore cannot be repeated
    // without setting the values anew.
    std::vector<Write> writes = std::move(m_writes);
    m_writes.clear();
    bool refused = m_refused;
    m_refused = false;
    if (refused)
        return 0;
    // An empty batch counts as success and does not touch the file.
    if (writes.empty())
        return 1;
    return ini::modify(m_file, [&](IniDocument& doc) {
        bool changed = false;
        for (const Write& w : writes)
            changed = doc.set(w.section, w.key, w.value) || changed;
        return changed;
    });
}

int readIniSection(const std::string& file, const std::string& section, std::vector<std::pair<std::string, std::string>>& out)
{
    auto doc = ini::load(file);
    if (!doc)
        return 0;
    // A missing section returns 0 and leaves out as it was, while a section without values returns
    // 1 with an empty list.
    return doc->readSection(section, out) ? 1 : 0;
}

int readIniSectionNames(const std::string& file, std::vector<std::string>& out)
{
    auto doc = ini::load(file);
    if (!doc)
        return 0;
    out = doc->sectionNames();
    return 1;
}

// Checks less than a write does, so lines that could not be written can still be removed: an empty
// key matches a line such as "=x".
int deleteIniKey(const std::string& file, const std::string& section, const std::string& key)
{
    if (cannotStore(section) || cannotStore(key))
        return 0;
    return ini::modify(file, [&](IniDocument& doc) { return doc.removeKey(section, key); });
}

// Removes every section of the name, whereas deleteIniKey() works in the first one.
int deleteIniSection(const std::string& file, const std::string& section)
{
    if (cannotStore(section))
        return 0;
    return ini::modify(file, [&](IniDocument& doc) { return doc.removeSection(section); });
}

} // namespace kelvra
