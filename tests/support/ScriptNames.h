#pragma once
// Contact names in scripts DejaVu Sans, the program's own face, has or lacks: the text the
// fallback faces must draw with their own letters, never as empty boxes.

#include <iterator>
#include <vector>

namespace kelvra::test {

struct ScriptName {
    const char* script;
    const char* utf8;
};

inline constexpr ScriptName kScriptNames[] = {
    { "Japanese", "\xE5\xB1\xB1\xE7\x94\xB0\xE8\x8A\xB1\xE5\xAD\x90" },                           // 山田花子
    { "Greek", "\xCE\x9D\xCE\xAF\xCE\xBA\xCE\xBF\xCF\x82 \xCE\xA0\xCE\xB1\xCF\x80\xCE\xAC\xCF\x82" }, // Νίκος Παπάς
    { "Cyrillic", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD \xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2" }, // Иван Петров
    { "Arabic", "\xD9\x84\xD9\x8A\xD9\x84\xD9\x89 \xD8\xAD\xD8\xAF\xD8\xA7\xD8\xAF" },                 // ليلى حداد
};

// Further scripts the same way, for the fonts' own tests.
inline constexpr ScriptName kMoreScriptNames[] = {
    { "Korean", "\xEA\xB9\x80\xEB\xAF\xBC\xEC\xA4\x80" },                         // 김민준
    { "Chinese", "\xE7\x8E\x8B\xE4\xBC\x9F" },                                     // 王伟
    { "Thai", "\xE0\xB8\xAA\xE0\xB8\xA1\xE0\xB8\x8A\xE0\xB8\xB2\xE0\xB8\xA2" },    // สมชาย
    { "Hebrew", "\xD7\x93\xD7\x95\xD7\x93 \xD7\x9C\xD7\x95\xD7\x99" },             // דוד לוי
};

inline std::vector<ScriptName> allScriptNames()
{
    std::vector<ScriptName> all(std::begin(kScriptNames), std::end(kScriptNames));
    all.insert(all.end(), std::begin(kMoreScriptNames), std::end(kMoreScriptNames));
    return all;
}

// A code point no installed font has (the last private-use character of plane 16): it draws as
// the missing-glyph box.
inline constexpr char32_t kUncoveredCodePoint = 0x10FFFD;

} // namespace kelvra::test
