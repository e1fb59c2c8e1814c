#include "tabulon/vcard/VCardReader.h"

#include "tabulon/vcard/VCardValue.h"

#include <optional>

namespace kelvra {

namespace vcard {

bool Property::hasType(std::string_view type) const
{
    std::string wanted = upperAscii(type);
    for (const Parameter& p : parameters) {
        if ((p.name == "TYPE" && upperAscii(p.value) == wanted) || (wanted == "PREF" && p.name == "PREF"))
            return true;
    }
    return false;
}

std::string Property::parameter(std::string_view name) const
{
    for (const Parameter& p : parameters) {
        if (p.name == name)
            return p.value;
    }
    return {};
}

namespace {

// One logical line as the file spelled it: the property's head (name and parameters) and its
// value, still in its transfer encoding.
struct RawLine {
    std::string text;
    bool tooLong { false }; // text then holds nothing
    bool quotedPrintable { false }; // of a line too long: whether its soft breaks still join
};

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The position of the ":" that ends the head, passing over quoted parameter values.
size_t headEnd(std::string_view line)
{
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return std::string_view::npos;
}

// Whether a (partial) logical line belongs to a quoted-printable value: only then does a final
// "=" join the next line.
bool isQuotedPrintable(std::string_view line)
{
    size_t end = headEnd(line);
    if (end == std::string_view::npos)
        return false;
    return upperAscii(line.substr(0, end)).find("QUOTED-PRINTABLE") != std::string::npos;
}

// Splits at `separator` outside double quotes.
std::vector<std::string_view> splitOutsideQuotes(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == separator && !quoted) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::string unquoted(std::string_view value)
{
    value = trimmed(value);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

void addParameter(std::string_view text, std::vector<Parameter>& out)
{
    text = trimmed(text);
    if (text.empty())
        return;
    size_t eq = text.find('=');
    if (eq == std::string_view::npos) {
        // 2.1's bare forms: "QUOTED-PRINTABLE", "BASE64" name an encoding, anything else a type.
        std::string bare = upperAscii(text);
        bool encoding = bare == "QUOTED-PRINTABLE" || bare == "BASE64" || bare == "8BIT" || bare == "7BIT";
        out.push_back({ encoding ? "ENCODING" : "TYPE", bare });
        return;
    }
    std::string name = upperAscii(trimmed(text.substr(0, eq)));
    for (std::string_view value : splitOutsideQuotes(text.substr(eq + 1), ',')) {
        std::string v = unquoted(value);
        if (name != "TYPE") {
            out.push_back({ name, std::move(v) });
            continue;
        }
        // TYPE="work,voice" is a list too.
        for (std::string_view type : splitOutsideQuotes(v, ','))
            out.push_back({ name, std::string(trimmed(type)) });
    }
}

// The value's transfer encoding removed and its bytes as UTF-8.
void decodeValue(Property& property, std::string_view raw)
{
    std::string encoding = upperAscii(property.parameter("ENCODING"));
    std::string charset = upperAscii(property.parameter("CHARSET"));
    if (encoding == "QUOTED-PRINTABLE")
        property.value = toUtf8(decodeQuotedPrintable(raw), charset);
    else if (encoding.empty() || encoding == "8BIT" || encoding == "7BIT")
        property.value = toUtf8(raw, charset);
    else
        property.binary = true; // base64 ("B", "BASE64") and encodings we do not know hold no text
}

// A property from a logical line; false for a line without a ":" or a name.
bool parseProperty(std::string_view line, Property& out)
{
    size_t end = headEnd(line);
    if (end == std::string_view::npos)
        return false;
    std::vector<std::string_view> head = splitOutsideQuotes(line.substr(0, end), ';');
    std::string_view name = trimmed(head[0]);
    if (size_t dot = name.rfind('.'); dot != std::string_view::npos)
        name = name.substr(dot + 1); // "item1.EMAIL": the group only ties properties together
    if (name.empty())
        return false;
    out = {};
    out.name = upperAscii(name);
    for (size_t i = 1; i < head.size(); ++i)
        addParameter(head[i], out.parameters);
    decodeValue(out, line.substr(end + 1));
    return true;
}

// Splits the text into logical lines: unfolded, quoted-printable soft breaks joined.
class LineJoiner {
public:
    LineJoiner(std::string_view text, size_t maxBytes) : m_text(text), m_maxBytes(maxBytes) { }

    // The next logical line; false at the end of the text.
    bool next(RawLine& out)
    {
        out = {};
        bool have = false;
        bool softBreak = false;
        while (m_pos < m_text.size() || m_pending) {
            std::string_view physical = m_pending ? *m_pending : nextPhysical();
            bool continues = softBreak || (!physical.empty() && (physical[0] == ' ' || physical[0] == '\t'));
            if (have && !continues) {
                m_pending = physical; // the start of the next logical line
                break;
            }
            m_pending.reset();
            if (!have) {
                have = true;
                append(out, physical);
            } else {
                append(out, softBreak ? physical : physical.substr(1));
            }
            softBreak = !physical.empty() && physical.back() == '='
                && (out.tooLong ? out.quotedPrintable : isQuotedPrintable(out.text));
            if (softBreak && !out.tooLong)
                out.text.pop_back();
        }
        return have;
    }

    // Where the text not yet read starts: the line read ahead, or what follows it.
    size_t consumed() const { return m_pending ? size_t(m_pending->data() - m_text.data()) : m_pos; }

private:
    // A line ends at LF, CR LF, a lone CR, or CR CR LF as some phones write it: a run of CRs
    // and the LF after them are one line end.
    std::string_view nextPhysical()
    {
        size_t end = m_text.find_first_of("\r\n", m_pos);
        if (end == std::string_view::npos)
            end = m_text.size();
        std::string_view line = m_text.substr(m_pos, end - m_pos);
        size_t next = end;
        while (next < m_text.size() && m_text[next] == '\r')
            ++next;
        if (next < m_text.size() && m_text[next] == '\n')
            ++next;
        m_pos = next;
        return line;
    }

    void append(RawLine& line, std::string_view piece)
    {
        if (line.tooLong)
            return;
        if (line.text.size() + piece.size() > m_maxBytes) {
            // The head lies at the start: enough of it tells the encoding.
            std::string head = line.text.substr(0, 1024);
            head.append(piece.substr(0, 1024));
            line.quotedPrintable = isQuotedPrintable(head);
            line.tooLong = true;
            line.text.clear();
            line.text.shrink_to_fit();
            return;
        }
        line.text.append(piece);
    }

    std::string_view m_text;
    size_t m_maxBytes;
    size_t m_pos { 0 };
    std::optional<std::string_view> m_pending; // a physical line read ahead
};

bool isCardMarker(const Property& p, std::string_view marker)
{
    return p.name == marker && upperAscii(trimmed(p.value)) == "VCARD";
}

} // namespace

ReadResult forEachCard(std::string_view text, const ReadLimits& limits,
    const std::function<void(Card& card, size_t consumed)>& take)
{
    ReadResult result;
    LineJoiner lines(text, limits.maxLineBytes);
    RawLine line;
    int depth = 0;
    Card card;
    Property property;
    while (lines.next(line)) {
        if (line.tooLong) {
            ++result.skippedLines;
            continue;
        }
        if (trimmed(line.text).empty())
            continue;
        if (!parseProperty(line.text, property)) {
            ++result.skippedLines;
            continue;
        }
        if (isCardMarker(property, "BEGIN")) {
            if (depth++ == 0) {
                card = Card {};
                result.sawCard = true;
            }
            continue;
        }
        if (isCardMarker(property, "END")) {
            if (depth > 0 && --depth == 0)
                take(card, lines.consumed());
            continue;
        }
        if (depth != 1)
            continue; // outside any card, or inside a card nested in one
        if (property.name == "VERSION")
            card.version = std::string(trimmed(property.value));
        else
            card.properties.push_back(std::move(property));
    }
    if (depth > 0)
        take(card, text.size());
    return result;
}

ReadResult readCards(std::string_view text, const ReadLimits& limits)
{
    std::vector<Card> cards;
    ReadResult result = forEachCard(text, limits, [&cards](Card& card, size_t) { cards.push_back(std::move(card)); });
    result.cards = std::move(cards);
    return result;
}

} // namespace vcard

} // namespace kelvra
