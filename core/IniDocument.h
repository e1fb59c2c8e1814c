#pragma once
// One ini file in parsed form, kept line by line so that a change to one key writes every other
// line back exactly as it was: comments, blank lines, unknown and malformed lines, the order
// and the line endings.
//
// File form (the one the Windows profile functions read):
//   - lines end in "\n" or "\r\n"; blanks (space, tab, CR, VT, FF) around a line are ignored;
//   - "[name]" starts a section; the name runs to the last "]". A "[" line without "]" is an
//     ordinary line;
//   - "key=value": the key is the text before the first "=", the value the rest, both trimmed;
//     a value wrapped in matching quotes (' or ") is read without them;
//   - a line starting with ";" is a comment; there are no comments after a value;
//   - a line without "=" names a key with no value; lines before the first section belong to
//     none. Section and key names match without regard to ASCII case; the first section of a
//     name and the first key of a name in it are the ones that count.
// A line that is not valid UTF-8 is Windows-1252 and held converted (valid UTF-8 lines of the
// same file stay as they are); a UTF-16 file (it starts with its byte-order mark) is held
// converted too, and both are written back as UTF-8. A UTF-8 byte-order mark is kept aside and
// written back.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kelvra {

class IniDocument {
public:
    using Pair = std::pair<std::string, std::string>;

    static IniDocument parse(std::string_view bytes);

    // The value of a key (quotes removed), or null when the section or key is missing or the key
    // line has no "=". An empty value is answered as "", the caller decides what that means.
    const std::string* find(std::string_view section, std::string_view key) const;

    // Every key line with "=" of the first section of that name, in file order (duplicates
    // included). False when the section is missing.
    bool readSection(std::string_view section, std::vector<Pair>& out) const;
    // The section names in file order, each name once (its first spelling).
    std::vector<std::string> sectionNames() const;

    // Edits. set() takes an already checked key and value; each answers whether the text changed.
    bool set(std::string_view section, std::string_view key, std::string_view value);
    bool removeKey(std::string_view section, std::string_view key);
    bool removeSection(std::string_view section);

    std::string serialize() const;
    // True when the file was read as Windows-1252 or UTF-16 (it is written back as UTF-8).
    bool converted() const { return m_converted; }

private:
    enum class Kind { Blank, Comment, Section, Key };
    struct Line {
        std::string text;   // the line as in the file, without its ending
        std::string eol;    // "\n", "\r\n", or "" for a last line without one
        Kind kind { Kind::Blank };
        std::string name;   // section or key name as written
        std::string raw;    // value as written (trimmed), Key lines only
        std::string value;  // value with quotes removed
        bool hasValue { false };
    };
    struct Section {
        size_t header { 0 };    // index of the "[...]" line
        size_t end { 0 };       // one past its last line
        std::unordered_map<std::string, size_t> keys;  // folded key -> first line
    };

    static Line parseLine(std::string text, std::string eol);
    void reindex();
    const Section* findSection(std::string_view name) const;
    Line makeKeyLine(std::string_view key, std::string_view value) const;

    std::string m_bom;
    std::string m_eol { "\n" };
    bool m_converted { false };
    std::vector<Line> m_lines;
    std::vector<Section> m_sections;                          // every header, in order
    std::unordered_map<std::string, size_t> m_sectionIndex;   // folded name -> first section
};

namespace ini {
// ASCII case folding of names and the blanks the profile functions trim.
std::string foldName(std::string_view text);
std::string_view trimBlanks(std::string_view text);
} // namespace ini

} // namespace kelvra
