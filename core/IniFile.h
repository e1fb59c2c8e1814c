#pragma once
// Ini files with the semantics of the Windows profile functions that Kelvra's configuration
// has always relied on: sections and keys match without regard to ASCII case, a missing or
// empty key reads as "not found" and leaves the caller's default alone, and a write changes
// one key while keeping the rest of the file as it was. Numbers are read and written in the
// C locale. Readers answer 1 when they set the output, 0 when they did not.

#include <cstddef>
#include <cstdint>
#include <string>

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

// The same on the user settings file.
int readSettingString(const std::string& section, const std::string& key, char* out, size_t size);
int readSettingString(const std::string& section, const std::string& key, std::string& out);
int readSettingInt(const std::string& section, const std::string& key, int32_t& out);
int writeSettingString(const std::string& section, const std::string& key, const std::string& text);
int writeSettingInt(const std::string& section, const std::string& key, int32_t value);
