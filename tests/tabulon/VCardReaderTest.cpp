// The vCard line reader and value forms: unfolding, quoted-printable, parameters, escapes.

#include "tabulon/vcard/VCardReader.h"
#include "tabulon/vcard/VCardValue.h"

#include <gtest/gtest.h>

#include <string>

using namespace kelvra;
using namespace kelvra::vcard;

namespace {

// Gives the first property whose name matches exactly, case included, or null when the card has
// none, so callers check for null before they read the value. The pointer refers into the card's
// own list and holds only while that card lives unchanged.
const Property* find(const Card& card, const std::string& name)
{
    for (const Property& p : card.properties) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

TEST(VCardValue, QuotedPrintableAndCharsets)
{
    // Only the bytes are decoded here: =C3=BC becomes 0xC3 0xBC whatever the character set, and
    // toUtf8 is the separate step that gives them a meaning.
    EXPECT_EQ(decodeQuotedPrintable("M=C3=BCller"), "M\xC3\xBCller");
    EXPECT_EQ(decodeQuotedPrintable("a=3Db=3d"), "a=b=");
    EXPECT_EQ(decodeQuotedPrintable("50=% off=ZZ"), "50=% off=ZZ") << "an = without two hex digits is text";
    // A final = is a soft break with nothing after it and vanishes, while the =0 below, one digit
    // short of an escape, stays as text.
    EXPECT_EQ(decodeQuotedPrintable("cut="), "cut");
    EXPECT_EQ(decodeQuotedPrintable("=0"), "=0");

    EXPECT_EQ(toUtf8("M\xFCller", "WINDOWS-1252"), "M\xC3\xBCller");
    EXPECT_EQ(toUtf8("\x80", "ISO-8859-1"), "\xE2\x82\xAC") << "Latin-1 writers mean Windows-1252";
    EXPECT_EQ(toUtf8("M\xC3\xBCller", "UTF-8"), "M\xC3\xBCller");
    // 0xFC can't occur in UTF-8, so the declared set is given up and the byte is read as ü.
    EXPECT_EQ(toUtf8("M\xFCller", "UTF-8"), "M\xC3\xBCller") << "not UTF-8 after all: Windows-1252";
    EXPECT_EQ(toUtf8("M\xFCller", ""), "M\xC3\xBCller");
    // Any set iconv knows, declared: Shift-JIS with a 0x5C trail byte (SO) that is no backslash.
    EXPECT_EQ(toUtf8("\x93\xFA\x96\x7B\x83\x5C", "SHIFT_JIS"), "\xE6\x97\xA5\xE6\x9C\xAC\xE3\x82\xBD");
    EXPECT_EQ(toUtf8("\xF0\xD2\xC9\xD7\xC5\xD4", "KOI8-R"), "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    // These bytes are valid UTF-8 and therefore stay as they are; the Windows-1252 reading is for
    // bytes that are not.
    EXPECT_EQ(toUtf8("M\xC3\xBC", "X-NO-SUCH-SET"), "M\xC3\xBC") << "a set iconv does not know: as without one";
}

TEST(VCardValue, EscapesByVersion)
{
    // The inputs are raw strings, so \n there is a backslash and a letter. With legacy set, only
    // \; of the escapes shown is resolved and \n stays two characters. Without it, an unknown
    // escape such as \t or \q keeps its backslash, as does one at the very end.
    struct Case {
        const char* in;
        bool legacy;
        const char* out;
    };
    const Case cases[] = {
        { R"(a\nb\Nc)", false, "a\nb\nc" },
        { R"(x\,y\;z\\w\:v)", false, R"(x,y;z\w:v)" },
        { R"(C:\temp\q)", false, R"(C:\temp\q)" },
        { R"(ends\)", false, R"(ends\)" },
        { R"(a\nb\;c)", true, R"(a\nb;c)" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(unescapeText(c.in, c.legacy), c.out) << c.in;

    // Splitting must respect the escapes: if they were resolved first, Doe\;Smith would break in
    // two and give five parts, moving the given name out of its place. The empty third part is
    // kept for the same reason.
    std::vector<std::string> parts = splitComponents(R"(Doe\;Smith;John;;Dr\, Prof.)", false);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0], "Doe;Smith");
    EXPECT_EQ(parts[1], "John");
    EXPECT_EQ(parts[2], "");
    EXPECT_EQ(parts[3], "Dr, Prof.");
    // An empty value still has one component, an empty one, not none.
    EXPECT_EQ(splitComponents("", false).size(), 1u);
    EXPECT_EQ(splitComponents(R"(a\;b;c)", true), (std::vector<std::string> { "a;b", "c" }));
}

TEST(VCardReader, UnfoldsLinesAndJoinsSoftBreaks)
{
    // Two kinds of continuation meet here: the quoted-printable note goes on after a trailing =,
    // the title after a line that starts with a space or tab.
    const char* text = "BEGIN:VCARD\r\n"
                       "VERSION:2.1\r\n"
                       "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Line one=0D=0A=\r\n"
                       "Line=20two=\r\n"
                       " starts with a blank\r\n"
                       "TITLE:Folded\r\n"
                       " across\r\n"
                       "\tthree lines\r\n"
                       "END:VCARD\r\n";
    ReadResult r = readCards(text);
    ASSERT_EQ(r.cards.size(), 1u);
    const Card& card = r.cards[0];
    EXPECT_EQ(card.version, "2.1");
    ASSERT_NE(find(card, "NOTE"), nullptr);
    // The line break in the value comes from =0D=0A, not from the file's own line ends. The blank
    // before "starts" survives because a soft break, unlike a fold, takes nothing from the next
    // line.
    EXPECT_EQ(find(card, "NOTE")->value, "Line one\r\nLine two starts with a blank");
    ASSERT_NE(find(card, "TITLE"), nullptr);
    // Unfolding removes the line end and the one space or tab after it, so the words run together
    // unless the writer added a further blank.
    EXPECT_EQ(find(card, "TITLE")->value, "Foldedacrossthree lines");
}

TEST(VCardReader, ParametersInEveryForm)
{
    const char* text = "BEGIN:VCARD\n"
                       "VERSION:3.0\n"
                       "item1.TEL;type=HOME,voice;PREF=1:1\n"
                       "tel;HOME;FAX:2\n"
                       "TEL;TYPE=\"work,cell\";X-NOTE=\"a;b:c\":3\n"
                       "NOTE;QUOTED-PRINTABLE;CHARSET=windows-1252:M=FCller\n"
                       "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ\n"
                       "END:VCARD\n";
    ReadResult r = readCards(text);
    ASSERT_EQ(r.cards.size(), 1u);
    const Card& card = r.cards[0];
    // Six lines stand between BEGIN and END, but VERSION goes to the card's version field and is
    // not listed as a property.
    ASSERT_EQ(card.properties.size(), 5u);
    const Property& first = card.properties[0];
    EXPECT_EQ(first.name, "TEL") << "the group is dropped";
    EXPECT_TRUE(first.hasType("home"));
    EXPECT_TRUE(first.hasType("VOICE"));
    // PREF=1 is a parameter of its own, yet it answers to hasType like a listed type, so callers
    // need one check for both forms.
    EXPECT_TRUE(first.hasType("PREF"));
    EXPECT_FALSE(first.hasType("WORK"));
    EXPECT_EQ(card.properties[1].name, "TEL");
    EXPECT_TRUE(card.properties[1].hasType("FAX"));
    EXPECT_TRUE(card.properties[2].hasType("WORK"));
    EXPECT_TRUE(card.properties[2].hasType("CELL"));
    // Inside quotes, ; does not end the parameter and : does not start the value, which is why the
    // value below is just 3.
    EXPECT_EQ(card.properties[2].parameter("X-NOTE"), "a;b:c");
    EXPECT_EQ(card.properties[2].value, "3");
    // The bare QUOTED-PRINTABLE works like ENCODING=QUOTED-PRINTABLE: =FC is decoded to a byte
    // first, then converted from the declared set.
    EXPECT_EQ(card.properties[3].value, "M\xC3\xBCller");
    EXPECT_TRUE(card.properties[4].binary);
}

// Damaged and odd input: lines without a colon, lines outside cards, a nested card, a file
// that ends inside a card, a line above the limit.
TEST(VCardReader, SkipsWhatItCannotRead)
{
    std::string text = "junk before\n"
                       "BEGIN:VCARD\n"
                       "VERSION:2.1\n"
                       "this line has no colon\n"
                       ":no name\n"
                       "N:Doe;John\n"
                       "AGENT:\n"
                       "BEGIN:VCARD\n"
                       "N:Agent;Secret\n"
                       "PHOTO;ENCODING=b:AAAA\n"
                       "END:VCARD\n"
                       "NOTE:" + std::string(300, 'x') + "\n"
                       "EMAIL:after@example.org\n"
                       "END:VCARD\n"
                       "N:Outside;Card\n"
                       "BEGIN:VCARD\n"
                       "N:Cut;Short\n";
    ReadLimits limits;
    limits.maxLineBytes = 200;
    ReadResult r = readCards(text, limits);
    EXPECT_TRUE(r.sawCard);
    // The outer card and the one cut off by the end of the file count; the nested card gives no
    // entry of its own.
    ASSERT_EQ(r.cards.size(), 2u);
    const Card& first = r.cards[0];
    std::vector<std::string> names;
    for (const Property& p : first.properties)
        names.push_back(p.name + ":" + p.value);
    // The nested END:VCARD closes only the nested card, so EMAIL still lands in the outer one, and
    // the agent's N does not.
    EXPECT_EQ(names, (std::vector<std::string> { "N:Doe;John", "AGENT:", "EMAIL:after@example.org" }));
    EXPECT_FALSE(first.properties[2].binary) << "nothing of the nested card's photo carries over";
    EXPECT_EQ(r.skippedLines, 4u); // junk, no colon, no name, the long note
    // The end of the text closes an open card and keeps what was read so far.
    ASSERT_EQ(r.cards[1].properties.size(), 1u);
    EXPECT_EQ(r.cards[1].properties[0].value, "Cut;Short");
}

// A quoted-printable value above the limit is skipped whole: its continuation lines do not
// turn into properties of their own.
TEST(VCardReader, LongQuotedPrintableValueIsSkippedWhole)
{
    // Each physical line is below the limit of 64, the first being 39 characters long. Only the
    // joined value, twenty times seven characters plus "end", exceeds it, so the limit has to
    // apply across soft breaks.
    std::string text = "BEGIN:VCARD\nNOTE;ENCODING=QUOTED-PRINTABLE:";
    for (int i = 0; i < 20; ++i)
        text += "EMAIL:x=\n";
    // "end" has no trailing = and so finishes the skipped value; TITLE is then read as a fresh
    // line.
    text += "end\nTITLE:kept\nEND:VCARD\n";
    ReadLimits limits;
    limits.maxLineBytes = 64;
    ReadResult r = readCards(text, limits);
    ASSERT_EQ(r.cards.size(), 1u);
    ASSERT_EQ(r.cards[0].properties.size(), 1u);
    EXPECT_EQ(r.cards[0].properties[0].name, "TITLE");
}

} // namespace
