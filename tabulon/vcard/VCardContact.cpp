/*
 * Turns one parsed vCard into a fixed array of address-book values, indexed by ContactSlot. A
 * builder made for that card takes its properties in card order and picks a handler by property
 * name; text is unescaped first and then cleaned for a single-line or multi-line field.
 * Single-line values other than addresses are stored through put, which settles conflicts between
 * repeated properties, while addresses, notes and dates follow rules of their own. Since an
 * earlier value wins a tie, the order of the properties affects the result.
 */
#include "tabulon/vcard/VCardContact.h"

#include "tabulon/vcard/VCardValue.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace kelvra {

namespace {

using vcard::Property;

// The result is a view into the caller's text, so that text must outlive it.
std::string_view trimmedBlanks(std::string_view s)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The parameter is unsigned so that UTF-8 bytes from 0x80 up are kept; as negative chars they
// would compare below 0x20 and be dropped.
bool isControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// A text for a single-line field: line breaks become ", ", tabs blanks, other controls go.
std::string singleLine(std::string_view text)
{
    // Trimming comes first, so a line break at either end does not turn into a stray ", ".
    text = trimmedBlanks(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || c == '\n') {
            // A run of breaks counts as one, blank lines included: "a\r\n\r\nb" becomes "a, b".
            while (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n'))
                ++i;
            out += ", ";
        } else if (c == '\t') {
            out += ' ';
        } else if (!isControl(c)) {
            out += char(c);
        }
    }
    return out;
}

// A text for the notes: every line break as "\n", other controls but the tab dropped.
std::string multiLine(std::string_view text)
{
    text = trimmedBlanks(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            // CR LF is one break and a lone CR is another, so blank lines survive here:
            // "a\r\n\r\nb" becomes "a\n\nb".
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += '\n';
        } else if (c == '\n' || c == '\t' || !isControl(c)) {
            out += char(c);
        }
    }
    return out;
}

bool startsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view s, std::string_view suffix)
{
    // The length test must come first: with a longer suffix the subtraction would wrap and substr
    // would throw.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// An extension property ("X-...") whose name ends with one of the endings.
bool isExtensionEndingWith(std::string_view name, std::initializer_list<std::string_view> endings)
{
    // The comparison is case-sensitive, so names have to arrive in upper case to match.
    if (!startsWith(name, "X-"))
        return false;
    for (std::string_view ending : endings) {
        if (endsWith(name, ending))
            return true;
    }
    return false;
}

// Blank parts are skipped along with their separator, so a missing part leaves no doubled or
// leading separator.
std::string joined(std::initializer_list<std::string_view> parts, std::string_view separator)
{
    std::string out;
    for (std::string_view part : parts) {
        part = trimmedBlanks(part);
        if (part.empty())
            continue;
        if (!out.empty())
            out += separator;
        out += part;
    }
    return out;
}

// Gathers the values of a single card. The slots and the address flags carry over from one add to
// the next, so a builder must not be shared between cards.
class ContactBuilder {
public:
    explicit ContactBuilder(const vcard::Card& card) : m_legacy(card.legacyEscapes()) { }

    // Properties with no branch here are ignored. RELATED counts only with VALUE=TEXT, because its
    // value is a URI by default and not a name. N, NOTE and the dates take no notice of PREF.
    void add(const Property& p)
    {
        if (p.binary)
            return;
        bool pref = p.hasType("PREF");
        const std::string& name = p.name;
        if (name == "N")
            addName(p);
        else if (name == "ADR")
            addAddress(p, pref);
        else if (name == "EMAIL")
            put(ContactSlot::Email, text(p), pref);
        else if (name == "TEL")
            addPhone(p, pref);
        else if (name == "URL")
            addWebPage(p, pref);
        else if (name == "TITLE")
            put(ContactSlot::JobTitle, text(p), pref);
        else if (name == "ORG")
            addOrganisation(p, pref);
        else if (name == "NICKNAME")
            put(ContactSlot::Nickname, text(p), pref);
        else if (name == "NOTE")
            addNote(p);
        else if (name == "BDAY")
            addDate(ContactSlot::Birthday, p);
        else if (name == "ANNIVERSARY" || isExtensionEndingWith(name, { "ANNIVERSARY" }))
            addDate(ContactSlot::Anniversary, p);
        else if (isExtensionEndingWith(name, { "OFFICE" }))
            put(ContactSlot::OfficeLocation, text(p), pref);
        else if (isExtensionEndingWith(name, { "SPOUSE", "SPOUSESNAME" }))
            put(ContactSlot::Spouse, text(p), pref);
        else if (name == "RELATED" && p.hasType("SPOUSE") && vcard::upperAscii(p.parameter("VALUE")) == "TEXT")
            put(ContactSlot::Spouse, text(p), pref);
    }

    // Moves the values out, so it is called once, after the last add.
    ContactValues take() { return std::move(m_values); }

private:
    ContactValue& at(ContactSlot slot) { return m_values[size_t(slot)]; }

    // Unescaping has to precede singleLine: an escaped line break becomes a real one first and
    // then ", ".
    std::string text(const Property& p) const { return singleLine(vcard::unescapeText(p.value, m_legacy)); }

    // The first value of a field stays, unless a preferred one follows a value that was not.
    void put(ContactSlot slot, std::string value, bool pref)
    {
        ContactValue& v = at(slot);
        // An empty value never claims or clears a field, even when preferred. With plain A,
        // preferred B and preferred C in that order, B replaces A and C is ignored.
        if (value.empty() || (v.present() && (v.preferred || !pref)))
            return;
        v.text = std::move(value);
        v.preferred = pref;
    }

    // A value with no type of its own: the first of the two fields that is free.
    void putFirstFree(ContactSlot first, ContactSlot second, std::string value, bool pref)
    {
        // With both fields taken the value goes to the first, where put lets it in only if it is
        // preferred and the present one is not. While the second is free, even a preferred value
        // goes there and leaves the first alone.
        put(!at(first).present() || at(second).present() ? first : second, std::move(value), pref);
    }

    void addName(const Property& p)
    {
        std::vector<std::string> c = vcard::splitComponents(p.value, m_legacy);
        // Pads a short name so the indexes below exist: "Doe;Jane" gives a surname and a given
        // name, and put ignores the empty rest. A later N can fill only parts still empty.
        c.resize(5);
        put(ContactSlot::Surname, singleLine(c[0]), false);
        put(ContactSlot::GivenName, singleLine(c[1]), false);
        put(ContactSlot::MiddleName, singleLine(c[2]), false);
        put(ContactSlot::Prefix, singleLine(c[3]), false);
    }

    void addAddress(const Property& p, bool pref)
    {
        std::vector<std::string> c = vcard::splitComponents(p.value, m_legacy);
        c.resize(7);
        // Street comes first, then extended address, then P.O. box; singleLine turns the "\n"
        // between them into ", ". "PO 7;Flat 2;5 High St" gives "5 High St, Flat 2, PO 7".
        const std::string street = singleLine(joined({ c[2], c[1], c[0] }, "\n"));
        const std::string parts[5] = { street, singleLine(c[3]), singleLine(c[4]), singleLine(c[5]),
            singleLine(c[6]) };
        // An address with nothing in it must not mark its block as taken, or it could keep out a
        // real one that follows.
        if (std::all_of(std::begin(parts), std::end(parts), [](const std::string& s) { return s.empty(); }))
            return;

        // 0 is home, 1 is business; an address with both types counts as home. An untyped one goes
        // to business only when home alone is taken. With both taken it competes for home under
        // the test below.
        int block;
        if (p.hasType("HOME"))
            block = 0;
        else if (p.hasType("WORK"))
            block = 1;
        else
            block = !m_addressTaken[0] || m_addressTaken[1] ? 0 : 1;
        if (m_addressTaken[block] && (m_addressPreferred[block] || !pref))
            return;
        // An address goes in whole, so that no field holds a part of another address.
        const ContactSlot first = block == 0 ? ContactSlot::HomeStreet : ContactSlot::BusinessStreet;
        // Relies on street, city, state, postal code and country standing next to each other in
        // this order in ContactSlot, for home and business alike. Empty parts are written too,
        // clearing what a replaced address left.
        for (size_t i = 0; i < 5; ++i) {
            ContactValue& v = m_values[size_t(first) + i];
            v.text = parts[i];
            v.preferred = pref;
        }
        m_addressTaken[block] = true;
        m_addressPreferred[block] = pref;
    }

    void addPhone(const Property& p, bool pref)
    {
        std::string number = text(p);
        // 4.0 may give the number as a tel: URI.
        if (number.size() > 4 && vcard::upperAscii(number.substr(0, 4)) == "TEL:")
            number = std::string(trimmedBlanks(number.substr(4)));
        // Pager, cell and fax are tested before the place, since they often come with one: WORK
        // with CELL is a mobile number, WORK with FAX a business fax. For a plain phone WORK wins
        // over HOME, the reverse of addresses.
        bool home = p.hasType("HOME");
        bool work = p.hasType("WORK");
        if (p.hasType("PAGER"))
            put(ContactSlot::Pager, std::move(number), pref);
        else if (p.hasType("CELL"))
            put(ContactSlot::MobilePhone, std::move(number), pref);
        else if (p.hasType("FAX")) {
            if (work)
                put(ContactSlot::BusinessFax, std::move(number), pref);
            else if (home)
                put(ContactSlot::HomeFax, std::move(number), pref);
            else
                putFirstFree(ContactSlot::HomeFax, ContactSlot::BusinessFax, std::move(number), pref);
        } else if (work)
            put(ContactSlot::BusinessPhone, std::move(number), pref);
        else if (home)
            put(ContactSlot::HomePhone, std::move(number), pref);
        else
            putFirstFree(ContactSlot::HomePhone, ContactSlot::BusinessPhone, std::move(number), pref);
    }

    void addWebPage(const Property& p, bool pref)
    {
        if (p.hasType("WORK"))
            put(ContactSlot::BusinessHomePage, text(p), pref);
        else if (p.hasType("HOME"))
            put(ContactSlot::PersonalHomePage, text(p), pref);
        else
            putFirstFree(ContactSlot::PersonalHomePage, ContactSlot::BusinessHomePage, text(p), pref);
    }

    void addOrganisation(const Property& p, bool pref)
    {
        std::vector<std::string> c = vcard::splitComponents(p.value, m_legacy);
        std::string units;
        for (size_t i = 1; i < c.size(); ++i) {
            std::string unit = singleLine(c[i]);
            if (unit.empty())
                continue;
            if (!units.empty())
                units += ", ";
            units += unit;
        }
        // The two fields are filled independently: ";Sales;Europe" leaves the company open for a
        // later ORG and sets the department to "Sales, Europe".
        put(ContactSlot::Company, singleLine(c[0]), pref);
        put(ContactSlot::Department, std::move(units), pref);
    }

    void addNote(const Property& p)
    {
        std::string note = multiLine(vcard::unescapeText(p.value, m_legacy));
        if (note.empty())
            return;
        // Appends directly, because put would keep just one note.
        std::string& notes = at(ContactSlot::Notes).text;
        if (!notes.empty())
            notes += '\n';
        notes += note;
    }

    void addDate(ContactSlot slot, const Property& p)
    {
        ContactValue& v = at(slot);
        Date date;
        // The first date that can be read stays. An unreadable one leaves the field free for a
        // later property.
        if (v.present() || vcard::upperAscii(p.parameter("VALUE")) == "TEXT" || !parseVCardDate(p.value, date))
            return;
        // Apple's cards store a birthday without a year under a made-up year they name.
        if (std::string omitted = p.parameter("X-APPLE-OMIT-YEAR"); !omitted.empty()
            && omitted == std::to_string(date.year))
            return;
        v.date = date;
    }

    bool m_legacy;
    ContactValues m_values {};
    // Index 0 is home, 1 business. Separate flags are needed because a stored address may lack a
    // street, so the street field cannot show whether the block is in use.
    bool m_addressTaken[2] {};
    bool m_addressPreferred[2] {};
};

bool readNumber(std::string_view digits, int32_t& out)
{
    if (digits.empty())
        return false;
    // The digit check is needed because from_chars would accept a minus sign and stop quietly at
    // trailing characters; overflow is caught by its error code.
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
    }
    return std::from_chars(digits.data(), digits.data() + digits.size(), out).ec == std::errc();
}

} // namespace

// The importer calls this twice for a card, first to measure field widths and then to store, so
// the same card must give the same values each time.
ContactValues contactFromVCard(const vcard::Card& card)
{
    ContactBuilder builder(card);
    for (const Property& p : card.properties)
        builder.add(p);
    return builder.take();
}

bool parseVCardDate(std::string_view text, Date& out)
{
    text = trimmedBlanks(text);
    // Cutting at the "T" leaves a date of 8 or 10 characters for the length tests:
    // "1960-03-15T10:00:00Z" becomes "1960-03-15".
    if (size_t t = text.find_first_of("Tt"); t != std::string_view::npos)
        text = text.substr(0, t);
    Date d;
    bool read = false;
    // The length selects the form, and readNumber rejects misplaced dashes: "60-03-15" has 8
    // characters but fails on "60-0". "--0315" has 6 and matches neither form.
    if (text.size() == 8)
        read = readNumber(text.substr(0, 4), d.year) && readNumber(text.substr(4, 2), d.month)
            && readNumber(text.substr(6, 2), d.day);
    else if (text.size() == 10 && text[4] == '-' && text[7] == '-')
        read = readNumber(text.substr(0, 4), d.year) && readNumber(text.substr(5, 2), d.month)
            && readNumber(text.substr(8, 2), d.day);
    // Parsing fills a local date, so out is unchanged on failure.
    if (!read || !Date::isValid(d))
        return false;
    out = d;
    return true;
}

} // namespace kelvra
