#pragma once
// Ini files with the semantics of the Windows profile functions that Kelvra's configuration
// has always relied on: sections and keys match without regard to ASCII case, a missing or
// empty key reads as "not found" and leaves the caller's default alone, and a write changes
// one key while keeping the rest of the file as it was. Numbers are read and written in the
// C locale. Readers answer 1 when they set the output, 0 when they did not.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kelvra {

int readIniString(const std::string& file, const std::string& section, const std::string& key, char* out, size_t size);
int readIniString(const std::string& file, const std::string& section, const std::string& key, std::string& out);
int readIniInt(const std::string& file, const std::string& section, const std::string& key, int32_t& out);
int readIniIntWrap(const std::string& file, const std::string& section, const std::string& key, int32_t& out);
int readIniDouble(const std::string& file, const std::string& section, const std::string& key, double& out);
int readIniVec3(const std::string& file, const std::string& section, const std::string& key, double& a, double& b, double& c);

int writeIniString(const std::string& file, const std::string& section, const std::string& key, const std::string& text);
int writeIniInt(const std::string& file, const std::string& section, const std::string& key, int32_t value);
int writeIniIntWrap(const std::string& file, const std::string& section, const std::string& key, int32_t value);
int writeIniDouble(const std::string& file, const std::string& section, const std::string& key, double value);
int writeIniVec3(const std::string& file, const std::string& section, const std::string& key, double a, double b, double c);

// Writers refuse (answer 0, file untouched) a section, key or value that is not valid UTF-8 or
// holds a line break or a NUL (legacy text is converted where it enters, see TextEncoding.h),
// an empty section or key name, and a key name with "=" or starting with "[" or ";": each
// would read back as something else. Leading blanks of a value are dropped; writing the value a
// key already has leaves the file alone.

// Every "key=value" line of the first section of that name, in file order, duplicates included,
// values with their quotes removed. 1 when the section exists (out replaced), else 0.
int readIniSection(const std::string& file, const std::string& section, std::vector<std::pair<std::string, std::string>>& out);
// The names of the file's sections in file order, each once. 1 when the file could be read.
int readIniSectionNames(const std::string& file, std::vector<std::string>& out);
// Remove a key (every line of it in its section) or a whole section. 1 when the file is now
// without it (also when it was never there), 0 when the file could not be saved.
int deleteIniKey(const std::string& file, const std::string& section, const std::string& key);
int deleteIniSection(const std::string& file, const std::string& section);

// Several writes to one file saved in one locked rewrite: a save costs two flushes to disk, so
// code that writes many keys at once (the configuration at start-up and exit) batches them.
// A refused write (see above) makes commit() answer 0 and write nothing.
class IniWriteBatch {
public:
    explicit IniWriteBatch(std::string file) : m_file(std::move(file)) { }

    void setString(const std::string& section, const std::string& key, const std::string& text);
    void setInt(const std::string& section, const std::string& key, int32_t value);
    void setDouble(const std::string& section, const std::string& key, double value);
    void setVec3(const std::string& section, const std::string& key, double a, double b, double c);

    // Applies the writes in order; 1 when the file now holds them all. The batch is emptied.
    int commit();

private:
    struct Write {
        std::string section;
        std::string key;
        std::string value;
    };
    std::string m_file;
    std::vector<Write> m_writes;
    bool m_refused { false };
};

// The same on the user settings file.
int readSettingString(const std::string& section, const std::string& key, char* out, size_t size);
int readSettingString(const std::string& section, const std::string& key, std::string& out);
int readSettingInt(const std::string& section, const std::string& key, int32_t& out);
int writeSettingString(const std::string& section, const std::string& key, const std::string& text);
int writeSettingInt(const std::string& section, const std::string& key, int32_t value);

} // namespace kelvra
