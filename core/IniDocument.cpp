/*
 * Turns ini text into a list of lines with an index over them, answers lookups from the index and
 * applies edits to the lines. parse() brings the text to UTF-8, splits it and hands each piece to
 * parseLine(), then reindex() records which lines each section covers. The index holds positions
 * in m_lines, so an edit that adds or removes lines has to end in reindex(). serialize() joins the
 * held text and endings again, which is why untouched lines keep their form.
 */
#include "core/IniDocument.h"

#include "core/TextEncoding.h"

namespace kelvra {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view rtrim(std::string_view t)
{
    while (!t.empty() && isBlank(t.back()))
        t.remove_suffix(1);
    return t;
}

std::string_view ltrim(std::string_view t)
{
    while (!t.empty() && isBlank(t.front()))
        t.remove_prefix(1);
    return t;
}

} // namespace

namespace ini {

// Bytes outside A to Z pass through unchanged, so the letters of a multi-byte UTF-8 name must
// match byte for byte.
std::string foldName(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        auto u = static_cast<unsigned char>(c);
        if (u >= 'A' && u <= 'Z')
            c = static_cast<char>(u - 'A' + 'a');
    }
    return out;
}

std::string_view trimBlanks(std::string_view text)
{
    return rtrim(ltrim(text));
}

} // namespace ini

using ini::foldName;
using ini::trimBlanks;

// The first non-blank character decides the kind, and whatever is no blank, comment or section
// line ends up as a key. For example, " Name = 'a b' " gives the name "Name", the raw value "'a
// b'" and the value "a b", while text keeps the line with all its blanks.
IniDocument::Line IniDocument::parseLine(std::string text, std::string eol)
{
    Line line;
    std::string_view t = trimBlanks(text);
    if (t.empty()) {
        line.kind = Kind::Blank;
    } else if (t.front() == ';') {
        line.kind = Kind::Comment;
    } else if (t.front() == '[' && t.find(']', 1) != std::string_view::npos) {
        line.kind = Kind::Section;
        // Searching from the right lets a name contain "]": "[a]b] x" has its last bracket at
        // index 4 and yields "a]b". Text after that bracket is ignored here but stays in the
        // line's text.
        size_t close = t.rfind(']');
        line.name = std::string(t.substr(1, close - 1));
    } else {
        line.kind = Kind::Key;
        size_t eq = t.find('=');
        if (eq == std::string_view::npos) {
            line.name = std::string(t);
        } else {
            line.name = std::string(rtrim(t.substr(0, eq)));
            line.raw = std::string(ltrim(t.substr(eq + 1)));
            line.hasValue = true;
            std::string_view v = line.raw;
            // The length check keeps a lone quote as a value, since its one character is both
            // front and back. Just one pair is removed, so ""a"" reads as "a" with its inner
            // quotes.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            line.value = std::string(v);
        }
    }
    // The move has to wait until here because t is a view into text.
    line.text = std::move(text);
    line.eol = std::move(eol);
    return line;
}

IniDocument IniDocument::parse(std::string_view bytes)
{
    IniDocument doc;
    // The mark is taken off before the split; left in place it would hide a "[" at the start of
    // the first line.
    size_t bom = encoding::utf8BomLength(bytes);
    doc.m_bom = std::string(bytes.substr(0, bom));
    bytes.remove_prefix(bom);

    std::string converted;
    if (bom == 0 && bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
        // A UTF-16 file is held, and written back, as UTF-8.
        converted = encoding::utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE');
        // From here bytes views converted, which is why that string is declared outside this block
        // and lives through the loop.
        bytes = converted;
        doc.m_converted = true;
    }

    bool eolChosen = false;
    size_t pos = 0;
    // Each round takes one line. "a\nb" gives "a" with an ending and "b" without one, and text
    // that ends in "\n" adds no empty line after it.
    while (pos < bytes.size()) {
        size_t nl = bytes.find('\n', pos);
        std::string_view body;
        std::string_view eol;
        if (nl == std::string_view::npos) {
            body = bytes.substr(pos);
            pos = bytes.size();
        } else {
            body = bytes.substr(pos, nl - pos);
            pos = nl + 1;
            bool crlf = !body.empty() && body.back() == '\r';
            if (crlf)
                body.remove_suffix(1);
            eol = crlf ? std::string_view("\r\n") : std::string_view("\n");
            // New lines take the ending of the file's first line.
            if (!eolChosen) {
                doc.m_eol = std::string(eol);
                eolChosen = true;
            }
        }
        // The legacy decision is made line by line: one line of Windows-1252 (an old program's
        // value) never makes the valid UTF-8 of every other line read as something else.
        std::string text = encoding::legacyToUtf8(body);
        // Any difference from the input bytes means that the line was converted.
        if (text != body)
            doc.m_converted = true;
        doc.m_lines.push_back(parseLine(std::move(text), std::string(eol)));
    }
    doc.reindex();
    return doc;
}

// Rebuilds both levels of the index from m_lines alone. It clears m_sections, so a Section pointer
// obtained earlier must not be used after this call.
void IniDocument::reindex()
{
    m_sections.clear();
    m_sectionIndex.clear();
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Kind::Section) {
            if (!m_sections.empty())
                m_sections.back().end = i;
            Section s;
            s.header = i;
            m_sections.push_back(std::move(s));
            // try_emplace does nothing when the name is already there, which makes the first
            // section of a name win; the same call does it for keys below.
            m_sectionIndex.try_emplace(foldName(line.name), m_sections.size() - 1);
        } else if (line.kind == Kind::Key && !m_sections.empty()) {
            m_sections.back().keys.try_emplace(foldName(line.name), i);
        }
    }
    if (!m_sections.empty())
        m_sections.back().end = m_lines.size();
}

const IniDocument::Section* IniDocument::findSection(std::string_view name) const
{
    auto it = m_sectionIndex.find(foldName(trimBlanks(name)));
    return it == m_sectionIndex.end() ? nullptr : &m_sections[it->second];
}

const std::string* IniDocument::find(std::string_view section, std::string_view key) const
{
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    auto it = s->keys.find(foldName(trimBlanks(key)));
    if (it == s->keys.end())
        return nullptr;
    const Line& line = m_lines[it->second];
    // The first line of a key decides even when it has no "=": with "a" followed by "a=1" the
    // answer is null. The pointer refers to the held line, so it must not be kept across an edit.
    return line.hasValue ? &line.value : nullptr;
}

bool IniDocument::readSection(std::string_view section, std::vector<Pair>& out) const
{
    const Section* s = findSection(section);
    if (!s)
        return false;
    // Cleared only once the section is found, so a missing section leaves the caller's list as it
    // was.
    out.clear();
    for (size_t i = s->header + 1; i < s->end; ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Kind::Key && line.hasValue)
            out.emplace_back(line.name, line.value);
    }
    return true;
}

std::vector<std::string> IniDocument::sectionNames() const
{
    std::vector<std::string> names;
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const std::string& name = m_lines[m_sections[i].header].name;
        // A repeated header has a later position than the one indexed for its name, so it is
        // skipped.
        if (m_sectionIndex.at(foldName(name)) == i)
            names.push_back(name);
    }
    return names;
}

// Goes through parseLine() so that the new line holds the same name, raw text and unquoted value
// that reading it from a file would give.
IniDocument::Line IniDocument::makeKeyLine(std::string_view key, std::string_view value) const
{
    std::string text(key);
    text += '=';
    text += value;
    return parseLine(std::move(text), m_eol);
}

bool IniDocument::set(std::string_view section, std::string_view key, std::string_view value)
{
    section = trimBlanks(section);
    key = trimBlanks(key);
    value = ltrim(value);

    const Section* s = findSection(section);
    if (s) {
        auto it = s->keys.find(foldName(key));
        if (it != s->keys.end()) {
            Line& line = m_lines[it->second];
            // The comparison is with the raw text, quotes included, so writing abc over "abc" in
            // quotes counts as a change. Writing 1 over "a = 1" does not, and the line keeps its
            // spacing; writing 2 turns it into "a=2".
            if (line.hasValue && line.raw == value)
                return false;
            // The key keeps the spelling it has in the file.
            Line replaced = makeKeyLine(line.name, value);
            replaced.eol = line.eol;
            // The line keeps its position and its name, so the index stays valid without a
            // rebuild.
            line = std::move(replaced);
            return true;
        }
        // A new key goes after the last key of its section, before the blank lines and
        // comments that lead into the next one.
        size_t at = s->header + 1;
        // With the header at 4, keys at 5 and 6 and a blank line at 7, at ends as 7 and the new
        // key lands directly below the last one. A section without keys gets it right under its
        // header.
        for (size_t i = s->header + 1; i < s->end; ++i)
            if (m_lines[i].kind == Kind::Key)
                at = i + 1;
        // A last line without an ending needs one now, or the new key would be written onto the
        // same line.
        if (m_lines[at - 1].eol.empty())
            m_lines[at - 1].eol = m_eol;
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), makeKeyLine(key, value));
        reindex();
        return true;
    }

    // A new section goes at the end, set off by a blank line.
    if (!m_lines.empty()) {
        if (m_lines.back().eol.empty())
            m_lines.back().eol = m_eol;
        if (m_lines.back().kind != Kind::Blank)
            m_lines.push_back(parseLine("", m_eol));
    }
    std::string header(1, '[');
    header.append(section);
    header.push_back(']');
    m_lines.push_back(parseLine(std::move(header), m_eol));
    m_lines.push_back(makeKeyLine(key, value));
    reindex();
    return true;
}

bool IniDocument::removeKey(std::string_view section, std::string_view key)
{
    // Every line of that key in the section goes, so that a later duplicate cannot surface.
    const Section* s = findSection(section);
    if (!s)
        return false;
    std::string folded = foldName(trimBlanks(key));
    bool removed = false;
    // Runs from the last line of the section up to the one below the header, so erasing line i
    // does not shift the lines still to be checked. The section bounds are stale after the first
    // erase, which is why the index is rebuilt only after the loop.
    for (size_t i = s->end; i-- > s->header + 1;) {
        if (m_lines[i].kind == Kind::Key && foldName(m_lines[i].name) == folded) {
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    if (removed)
        reindex();
    return removed;
}

bool IniDocument::removeSection(std::string_view section)
{
    // Every section of that name, for the same reason.
    std::string folded = foldName(trimBlanks(section));
    bool removed = false;
    // Going from the last section to the first keeps the recorded positions of the earlier ones
    // valid while lines are erased. The range runs up to the next header, so comments just above
    // that header go too.
    for (size_t k = m_sections.size(); k-- > 0;) {
        const Section& s = m_sections[k];
        if (foldName(m_lines[s.header].name) != folded)
            continue;
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(s.header), m_lines.begin() + static_cast<std::ptrdiff_t>(s.end));
        removed = true;
    }
    if (removed)
        reindex();
    return removed;
}

std::string IniDocument::serialize() const
{
    size_t total = m_bom.size();
    for (const Line& line : m_lines)
        total += line.text.size() + line.eol.size();
    std::string out;
    out.reserve(total);
    out += m_bom;
    for (const Line& line : m_lines) {
        out += line.text;
        out += line.eol;
    }
    return out;
}

} // namespace kelvra
