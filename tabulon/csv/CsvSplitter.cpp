/*
 * Cuts delimited text into records in one forward pass, with next() resuming at m_pos on each
 * call. The constructor counts all quotes once, and next() lowers that count as it passes them, so
 * m_pos and m_quotesAhead must always move together. Raw pieces go through fieldText, which undoes
 * the quoting.
 */
#include "tabulon/csv/CsvSplitter.h"

#include <algorithm>

namespace kelvra {

namespace {

std::string_view stripBlanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// The inner text of a field written "like ""this""", or false when the field is not one.
bool unquote(std::string_view s, std::string& out)
{
    if (s.size() < 2 || s.front() != '"' || s.back() != '"')
        return false;
    std::string_view inner = s.substr(1, s.size() - 2);
    out.clear();
    out.reserve(inner.size());
    for (size_t i = 0; i < inner.size(); ++i) {
        // Skips the second quote of a pair; a lone one rejects the field, and fieldText then only
        // trims its ends, so "a"b" becomes a"b.
        if (inner[i] == '"') {
            if (i + 1 >= inner.size() || inner[i + 1] != '"')
                return false;
            ++i;
        }
        out += inner[i];
    }
    return true;
}

} // namespace

CsvSplitter::CsvSplitter(std::string_view text, char separator)
    : m_text(text)
    , m_separator(separator)
    , m_quotesAhead(size_t(std::count(text.begin(), text.end(), '"')))
{
}

std::string CsvSplitter::fieldText(std::string_view raw)
{
    std::string_view s = stripBlanks(raw);
    std::string out;
    if (unquote(s, out))
        return out;
    while (!s.empty() && s.front() == '"')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == '"')
        s.remove_suffix(1);
    return std::string(s);
}

bool CsvSplitter::next(std::vector<std::string>& fields)
{
    fields.clear();
    m_lastCount = 0;
    auto add = [&](std::string_view raw) {
        // Counts before testing the limit, so lastFieldCount() is right even for fields that were
        // dropped.
        if (++m_lastCount <= m_keep)
            fields.push_back(fieldText(raw));
    };
    const size_t n = m_text.size();
    size_t start = m_pos;
    for (size_t i = m_pos; i < n; ++i) {
        char c = m_text[i];
        if (c == '"') {
            // In "a,b",c the first comma has one quote ahead and does not split; the second has
            // none and does.
            --m_quotesAhead;
            continue;
        }
        bool lineBreak = c == '\r' || c == '\n';
        if ((c != m_separator && !lineBreak) || m_quotesAhead % 2 != 0)
            continue;
        add(m_text.substr(start, i - start));
        // The separator is tried before a line break, CR LF before a lone CR.
        if (c != m_separator && c == '\r' && i + 1 < n && m_text[i + 1] == '\n')
            ++i;
        start = i + 1;
        if (c != m_separator) {
            m_pos = start;
            return true;
        }
    }
    // Text ending in "a," gives a last empty field, while text ending in a line break gives no
    // extra record.
    if (start < n || m_lastCount > 0)
        add(m_text.substr(start));
    m_pos = n;
    m_quotesAhead = 0;
    return m_lastCount > 0;
}

} // namespace kelvra
