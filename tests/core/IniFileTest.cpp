/*
 * Runs the ini readers and writers against real files in the sandbox. Most tests write exact bytes
 * to one fixture path, make a call, then check the result code, the output argument and, after a
 * write, the complete file text. A reader answers 1 when it has a value and 0 when it has none,
 * and on 0 the string and number outputs must keep what they held, so they are preset to marker
 * values. The cache test also counts parses, to show when a read was answered without parsing the
 * file again. The last test works on IniDocument in memory, with no file.
 */
#include "core/IniDocument.h"
#include "core/IniFile.h"
#include "core/IniStore.h"
#include "core/TextEncoding.h"
#include "tests/support/Locale.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <sys/stat.h>

using namespace kelvra;

using kelvra::test::Sandbox;
using kelvra::test::readFile;
using kelvra::test::writeFile;

namespace {

// Asks the current sandbox on every call instead of keeping the path, so no test can end up using
// a path from another sandbox.
std::string fixturePath()
{
    return Sandbox::current()->path("fixture.ini");
}

// Several lines here are traps. "[abc" has no closing bracket, so it is not a header and the keys
// below it, from num to vecbad, still belong to Global. "[a]b]" is a section whose name runs to
// the last bracket, "a]b". The second "[global]" repeats the first in another case, so its Name
// and extra must not be found.
const char* const kFixture =
    "; settings written by hand\n"
    "top=before any section\n"
    "[Global]\n"
    "  Name = Kelvra  \n"
    "empty=\n"
    "blank=   \n"
    "quoted=\"  spaced  \"\n"
    "single='x'\n"
    "lonequote=\"\n"
    "inline=1 ; not a comment\n"
    "hash=#1\n"
    "eq=a=b=c\n"
    "novalue\n"
    "dup=first\n"
    "DUP=second\n"
    "[abc\n"
    "; comment=3\n"
    "num=12abc\n"
    "word=abc\n"
    "neg=-42\n"
    "big=99999999999\n"
    "dbl=0.5\n"
    "dblx=2.5e3xyz\n"
    "vec=1, 2\n"
    "vec3=1.5,2,  -3\n"
    "vecbad=1 ,2, 3\n"
    "\n"
    "[a]b]\n"
    "k=in a]b\n"
    "[global]\n"
    "Name=second section\n"
    "extra=only in the second\n";

// One lookup that both string readers must answer alike. A null value means that nothing may be
// written to the output.
struct StringCase {
    const char* section;
    const char* key;
    int result;
    const char* value;
};

} // namespace

TEST(IniRead, StringReaderFollowsProfileRules)
{
    writeFile(fixturePath(), kFixture);
    // A matching pair of quotes is taken off after the outer blanks are trimmed, so the blanks
    // inside "  spaced  " survive. A lone quote has no partner and stays as the value. A key with
    // nothing but blanks after "=" counts as not found, the same as one with no "=" at all.
    const StringCase cases[] = {
        { "Global", "Name", 1, "Kelvra" },
        { "GLOBAL", "name", 1, "Kelvra" },
        { "  global ", " NAME ", 1, "Kelvra" },
        { "Global", "empty", 0, nullptr },
        { "Global", "blank", 0, nullptr },
        { "Global", "quoted", 1, "  spaced  " },
        { "Global", "single", 1, "x" },
        { "Global", "lonequote", 1, "\"" },
        { "Global", "inline", 1, "1 ; not a comment" },
        { "Global", "hash", 1, "#1" },
        { "Global", "eq", 1, "a=b=c" },
        { "Global", "novalue", 0, nullptr },
        { "Global", "dup", 1, "first" },
        { "Global", "; comment", 0, nullptr },
        { "Global", "extra", 0, nullptr },        // later duplicate sections are not searched
        { "Global", "top", 0, nullptr },          // keys before the first section belong to none
        { "a]b", "k", 1, "in a]b" },
        { "Missing", "Name", 0, nullptr },
        { "Global", "missing", 0, nullptr },
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        // The marker tells a reader that leaves the output alone from one that clears it when
        // nothing is found.
        std::string out = "untouched";
        EXPECT_EQ(readIniString(fixturePath(), c.section, c.key, out), c.result);
        EXPECT_EQ(out, c.value ? c.value : "untouched");

        // 64 bytes hold any value of the table whole, so the sized reader has to agree with the
        // std::string one here; cutting is checked separately.
        char buf[64];
        std::strcpy(buf, "untouched");
        EXPECT_EQ(readIniString(fixturePath(), c.section, c.key, buf, sizeof buf), c.result);
        EXPECT_STREQ(buf, c.value ? c.value : "untouched");
    }
}

TEST(IniRead, MissingFileReadsAsNotFound)
{
    // None of the start values is zero or empty, so a reader that resets its output on a missing
    // file is noticed.
    int32_t i = 7;
    double d = 1.25;
    std::string s = "keep";
    std::string missing = Sandbox::current()->path("none.ini");
    EXPECT_EQ(readIniInt(missing, "a", "b", i), 0);
    EXPECT_EQ(readIniDouble(missing, "a", "b", d), 0);
    EXPECT_EQ(readIniString(missing, "a", "b", s), 0);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(d, 1.25);
    EXPECT_EQ(s, "keep");
}

TEST(IniRead, NumbersScanLikeTheRuntimeLibrary)
{
    writeFile(fixturePath(), kFixture);
    // For integers a present value counts as found even without a digit: "abc" gives result 1 and
    // 0. "12abc" stops at the letter, "0.5" at the point, and 99999999999 is held at INT32_MAX.
    // Where the result is 0, the 555 must survive.
    struct IntCase {
        const char* key;
        int result;
        int32_t value;
    } ints[] = {
        { "num", 1, 12 }, { "word", 1, 0 }, { "neg", 1, -42 }, { "big", 1, INT32_MAX }, { "empty", 0, 555 },
        { "novalue", 0, 555 }, { "dbl", 1, 0 },
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.key);
        int32_t v = 555;
        EXPECT_EQ(readIniInt(fixturePath(), "Global", c.key, v), c.result);
        EXPECT_EQ(v, c.value);
        // Set back so that the number left by readIniInt cannot pass for one stored by
        // readIniIntWrap.
        v = 555;
        EXPECT_EQ(readIniIntWrap(fixturePath(), "Global", c.key, v), c.result);
        EXPECT_EQ(v, c.value);
    }

    // Doubles are stricter than integers: "abc" is answered with 0 and leaves -1.0 in place. Text
    // after a valid number is still ignored, so "2.5e3xyz" gives 2500.
    struct DoubleCase {
        const char* key;
        int result;
        double value;
    } doubles[] = {
        { "dbl", 1, 0.5 }, { "dblx", 1, 2500.0 }, { "num", 1, 12.0 }, { "word", 0, -1.0 }, { "empty", 0, -1.0 },
    };
    for (const DoubleCase& c : doubles) {
        SCOPED_TRACE(c.key);
        double v = -1.0;
        EXPECT_EQ(readIniDouble(fixturePath(), "Global", c.key, v), c.result);
        EXPECT_EQ(v, c.value);
    }

    // In "1, 2" the first two numbers can be read before the third is missed, so the outputs may
    // be stored only once all three are known. Blanks are allowed after a comma, as in "2,  -3",
    // but not before one, as in "1 ,2".
    double a = 9, b = 9, c = 9;
    EXPECT_EQ(readIniVec3(fixturePath(), "Global", "vec", a, b, c), 0) << "only two numbers";
    EXPECT_EQ(a, 9);
    EXPECT_EQ(b, 9) << "a partly read value leaves every output alone";
    EXPECT_EQ(readIniVec3(fixturePath(), "Global", "vecbad", a, b, c), 0) << "the comma must follow the number";
    EXPECT_EQ(readIniVec3(fixturePath(), "Global", "vec3", a, b, c), 1);
    EXPECT_EQ(a, 1.5);
    EXPECT_EQ(b, 2.0);
    EXPECT_EQ(c, -3.0);
}

TEST(IniRead, SizedReadCutsWithoutSplittingCharacters)
{
    writeFile(fixturePath(), "[S]\nlong=abcdefghijklmnop\nutf=abcdefgh\xC3\xA9xyz\nwide=\xE2\x82\xAC\nnine=123456789\nten=123456789X\n");
    // Larger than the sizes passed below and filled with Z, so that a byte stored at index 10, the
    // first one past a size of 10, shows up.
    char buf[32];
    // A 10-byte buffer holds 9 bytes and the NUL: 9 fit whole, the tenth is cut.
    std::memset(buf, 'Z', sizeof buf);
    ASSERT_EQ(readIniString(fixturePath(), "S", "nine", buf, 10), 1);
    EXPECT_STREQ(buf, "123456789");
    std::memset(buf, 'Z', sizeof buf);
    ASSERT_EQ(readIniString(fixturePath(), "S", "ten", buf, 10), 1);
    EXPECT_STREQ(buf, "123456789");
    EXPECT_EQ(buf[10], 'Z');
    std::memset(buf, 'Z', sizeof buf);
    ASSERT_EQ(readIniString(fixturePath(), "S", "long", buf, 10), 1);
    EXPECT_STREQ(buf, "abcdefghi");
    EXPECT_EQ(buf[10], 'Z') << "nothing is written past size";

    // "é" would take bytes 9 and 10 of a 10-byte buffer: it is left out whole.
    ASSERT_EQ(readIniString(fixturePath(), "S", "utf", buf, 10), 1);
    EXPECT_STREQ(buf, "abcdefgh");

    // A value whose first character does not fit reads as nothing.
    std::strcpy(buf, "keep");
    // A size of 3 leaves two bytes for text beside the NUL, but the euro sign needs three. The
    // answer is 0 and not an empty string, so the caller's default stays.
    EXPECT_EQ(readIniString(fixturePath(), "S", "wide", buf, 3), 0);
    EXPECT_STREQ(buf, "keep");
    // With size 0 there is no room even for the NUL, so the buffer must not be touched at all.
    EXPECT_EQ(readIniString(fixturePath(), "S", "long", buf, 0), 0);
    EXPECT_STREQ(buf, "keep");
}

TEST(IniRead, CrlfBomAndCp1252FilesRead)
{
    std::string crlf = Sandbox::current()->path("crlf.ini");
    // The carriage return belongs to the line break. If it were kept, the value would compare as
    // "value\r".
    writeFile(crlf, "[S]\r\nkey=value\r\nnum=5\r\n");
    std::string out;
    EXPECT_EQ(readIniString(crlf, "S", "key", out), 1);
    EXPECT_EQ(out, "value");

    std::string bom = Sandbox::current()->path("bom.ini");
    // If the three mark bytes were taken as text, the first line would not begin with "[" and
    // section S would not be found.
    writeFile(bom, "\xEF\xBB\xBF[S]\nkey=b\xC3\xBCro\n");
    EXPECT_EQ(readIniString(bom, "S", "key", out), 1);
    EXPECT_EQ(out, "b\xC3\xBCro");

    // "Büro – 5 €" in Windows-1252.
    std::string cp = Sandbox::current()->path("cp1252.ini");
    // 0x96 and 0x80 are the bytes that tell Windows-1252 from Latin-1, where they are control
    // codes; here they must become the en dash and the euro sign.
    writeFile(cp, "[S]\nkey=B\xFCro \x96 5 \x80\n");
    EXPECT_EQ(readIniString(cp, "S", "key", out), 1);
    EXPECT_EQ(out, "B\xC3\xBCro \xE2\x80\x93 5 \xE2\x82\xAC");
}

TEST(IniRead, WholeSectionAndSectionNames)
{
    writeFile(fixturePath(), "[One]\nb=2\n; c=3\na=1\nnovalue\nb=dup\ne=\n[Two]\nx=9\n[one]\nz=0\n");
    // The stale pair must be gone after the call: the reader replaces the contents of the vector
    // and does not append to them.
    std::vector<std::pair<std::string, std::string>> pairs { { "stale", "x" } };
    ASSERT_EQ(readIniSection(fixturePath(), "ONE", pairs), 1);
    // Pairs come in file order with duplicates kept. The comment and the line without "=" are left
    // out even though the comment contains "=". An empty value is listed as "", while
    // readIniString reports such a key as not found. The z of the second "[one]" is missing
    // because only the first section of a name is read.
    std::vector<std::pair<std::string, std::string>> expected { { "b", "2" }, { "a", "1" }, { "b", "dup" }, { "e", "" } };
    EXPECT_EQ(pairs, expected);
    EXPECT_EQ(readIniSection(fixturePath(), "Three", pairs), 0);

    std::vector<std::string> names;
    ASSERT_EQ(readIniSectionNames(fixturePath(), names), 1);
    // "[one]" differs from "[One]" only in case, so the name is listed once, in its first
    // spelling.
    EXPECT_EQ(names, (std::vector<std::string> { "One", "Two" }));
}

TEST(IniRead, MalformedLinesAreHarmless)
{
    // No line after "[S]" is a complete header, so S stays open to the end: key2 is found in S
    // although "[T" stands above it, and there is no section T.
    std::string garbage = "[S]\n[\n]\n[[[\n=\n=novalue\n\x01\x02\x03\nkey=ok\n[T\nkey2=in S still\n\xFF\xFE\n";
    writeFile(fixturePath(), garbage);
    std::string out;
    EXPECT_EQ(readIniString(fixturePath(), "S", "key", out), 1);
    EXPECT_EQ(out, "ok");
    EXPECT_EQ(readIniString(fixturePath(), "S", "key2", out), 1);
    EXPECT_EQ(out, "in S still");
    EXPECT_EQ(readIniString(fixturePath(), "T", "key2", out), 0);

    // A rewrite keeps every malformed line as it was (the file is Windows-1252 because of the
    // last line, so it is written back as UTF-8; the other lines are ASCII and stay byte-equal).
    ASSERT_EQ(writeIniString(fixturePath(), "S", "key", "new"), 1);
    EXPECT_EQ(readFile(fixturePath()), "[S]\n[\n]\n[[[\n=\n=novalue\n\x01\x02\x03\nkey=new\n[T\nkey2=in S still\n\xC3\xBF\xC3\xBE\n");
}

TEST(IniWrite, ChangeKeepsEverythingElseByteForByte)
{
    // Holds what a rewrite could easily disturb: blanks around a key, a comment, a line without
    // "=", a blank line between sections, CRLF breaks and a last line with no break.
    const std::string before =
        "; top comment\r\n"
        "\r\n"
        "[Global]\r\n"
        "   indented = 1   \r\n"
        "; about speed\r\n"
        "Speed=3\r\n"
        "unknown line\r\n"
        "\r\n"
        "[Other]\r\n"
        "x=1";  // no line break at the end
    writeFile(fixturePath(), before);

    ASSERT_EQ(writeIniInt(fixturePath(), "GLOBAL", "speed", 7), 1);
    // The expected text is built up step by step from here on, so each later comparison also
    // proves that the earlier changes are still in the file.
    std::string after = before;
    after.replace(after.find("Speed=3"), 7, "Speed=7");
    EXPECT_EQ(readFile(fixturePath()), after) << "only the one line changes; the key keeps its spelling";

    ASSERT_EQ(writeIniString(fixturePath(), "Global", "added", "yes"), 1);
    // 14 is the length of "unknown line\r\n". The new key goes in after that line but before the
    // blank one, so the gap between the sections stays where it was.
    after.replace(after.find("unknown line\r\n") + 14, 0, "added=yes\r\n");
    EXPECT_EQ(readFile(fixturePath()), after) << "a new key goes after the section's last key, in CRLF";

    ASSERT_EQ(writeIniString(fixturePath(), "Other", "y", "2"), 1);
    // The last line had no break, so the writer must add one first, or the text would run together
    // as "x=1y=2".
    after += "\r\ny=2\r\n";
    EXPECT_EQ(readFile(fixturePath()), after);

    ASSERT_EQ(writeIniString(fixturePath(), "New", "k", "v"), 1);
    after += "\r\n[New]\r\nk=v\r\n";
    EXPECT_EQ(readFile(fixturePath()), after) << "a new section is appended after a blank line";
}

TEST(IniWrite, CreatesFileAndSectionAndNumbersInCLocale)
{
    std::string p = Sandbox::current()->path("new.ini");
    // There is no file yet, so the first write has to create both the file and the section.
    ASSERT_EQ(writeIniDouble(p, "Scene", "alpha", 0.5), 1);
    ASSERT_EQ(writeIniInt(p, "Scene", "count", -12), 1);
    ASSERT_EQ(writeIniVec3(p, "Scene", "pos", 1.0, -2.25, 1e-7), 1);
    ASSERT_EQ(writeIniString(p, "Info", "name", "   leading blanks go"), 1);
    // Doubles are written with six decimals, so 1e-7 is stored as 0.000000 and its value is lost.
    // With no existing line breaks to follow, the writer uses plain LF. The leading blanks of the
    // name are dropped on writing.
    EXPECT_EQ(readFile(p), "[Scene]\nalpha=0.500000\ncount=-12\npos=1.000000, -2.250000, 0.000000\n\n[Info]\nname=leading blanks go\n");

    double a = 0, b = 0, c = 0;
    ASSERT_EQ(readIniVec3(p, "Scene", "pos", a, b, c), 1);
    // -2.25 has an exact binary form and needs just two decimals, so the way through the text
    // loses nothing and an exact comparison is valid.
    EXPECT_EQ(b, -2.25);

    // Saving into a folder that does not exist fails and creates nothing.
    EXPECT_EQ(writeIniInt(Sandbox::current()->path("no/such/folder.ini"), "a", "b", 1), 0);
}

TEST(IniWrite, LineBreaksAndBadNamesAreRefused)
{
    writeFile(fixturePath(), "[S]\nkey=old\n");
    // The value is a std::string because one case contains a NUL; its length of 8 is given, since
    // the constructor would otherwise stop at that byte.
    struct Refused {
        const char* section;
        const char* key;
        std::string value;
    } cases[] = {
        { "S", "key", "two\nlines" },
        { "S", "key", "carriage\rreturn" },
        { "S", "key", std::string("nul\0byte", 8) },
        { "S", "ke\ny", "v" },
        { "S\n[Evil]", "key", "v" },
        { "S", "a=b", "v" },
        { "S", "[x]", "v" },
        { "S", ";c", "v" },
        { "S", "  ", "v" },
        { "", "key", "v" },
        // Bytes that are not UTF-8 would read back converted from Windows-1252.
        { "S", "key", "K\xF8" "benhavn" },
        { "S", "key", "cut \xC3" },
        { "S\xE9", "key", "v" },
        { "S", "k\xE9y", "v" },
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(writeIniString(fixturePath(), c.section, c.key, c.value), 0);
    }
    // One comparison after the loop is enough: a change made by any of the cases would still be
    // visible here.
    EXPECT_EQ(readFile(fixturePath()), "[S]\nkey=old\n");
}

TEST(IniWrite, SameValueLeavesFileAlone)
{
    writeFile(fixturePath(), "[S]\nkey=same\n");
    // A save puts a new file in place of the old one, which gives the path another inode number.
    // The same number afterwards therefore shows that nothing was saved, although the call still
    // answers 1.
    struct stat before {};
    ASSERT_EQ(::stat(fixturePath().c_str(), &before), 0);
    ASSERT_EQ(writeIniString(fixturePath(), "s", "KEY", "same"), 1);
    struct stat after {};
    ASSERT_EQ(::stat(fixturePath().c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino) << "no rewrite";
}

TEST(IniWrite, Cp1252FileIsWrittenBackAsUtf8)
{
    writeFile(fixturePath(), "[S]\r\ncity=M\xFCnchen\r\nn=1\r\n");
    ASSERT_EQ(writeIniInt(fixturePath(), "S", "n", 2), 1);
    // The city line was not the one being changed, yet its 0xFC becomes the two bytes of the UTF-8
    // ü, because the file is saved in a single encoding. The CRLF breaks stay.
    EXPECT_EQ(readFile(fixturePath()), "[S]\r\ncity=M\xC3\xBCnchen\r\nn=2\r\n");
}

// One line of Windows-1252 (an old program's value) is read converted, and never makes the
// valid UTF-8 of the other lines read as something else, now or after the next write.
TEST(IniWrite, LegacyLineLeavesUtf8LinesAlone)
{
    // The literals are split after the escapes because \x takes in every hex digit that follows,
    // and the b of "benhavn" and the e of "[Straße]" are hex digits.
    writeFile(fixturePath(), "[S]\ncity=K\xC3\xB8" "benhavn\nold=M\xFCnchen\n[Stra\xC3\x9F" "e]\nk=1\n");
    std::string out;
    ASSERT_EQ(readIniString(fixturePath(), "S", "city", out), 1);
    EXPECT_EQ(out, "K\xC3\xB8" "benhavn");
    ASSERT_EQ(readIniString(fixturePath(), "S", "old", out), 1);
    EXPECT_EQ(out, "M\xC3\xBCnchen");
    ASSERT_EQ(readIniString(fixturePath(), "Stra\xC3\x9F" "e", "k", out), 1);
    // Adding n forces a rewrite. The old line is converted by it, while the ø and ß, already
    // UTF-8, must not be converted a second time.
    ASSERT_EQ(writeIniInt(fixturePath(), "S", "n", 1), 1);
    EXPECT_EQ(readFile(fixturePath()), "[S]\ncity=K\xC3\xB8" "benhavn\nold=M\xC3\xBCnchen\nn=1\n[Stra\xC3\x9F" "e]\nk=1\n");

    // A refused write of legacy bytes leaves every value as it was; converted where it enters,
    // the same text is stored and read back.
    EXPECT_EQ(writeIniString(fixturePath(), "S", "legacy", "\xC5rhus"), 0);
    // The second entry has a section name that is not UTF-8, so the commit as a whole answers 0
    // although the first entry is valid by itself.
    IniWriteBatch batch(fixturePath());
    batch.setString("S", "x", "1");
    batch.setString("S\xC5", "x", "1");
    EXPECT_EQ(batch.commit(), 0);
    ASSERT_EQ(writeIniString(fixturePath(), "S", "legacy", encoding::legacyToUtf8("\xC5rhus")), 1);
    ASSERT_EQ(readIniString(fixturePath(), "S", "legacy", out), 1);
    EXPECT_EQ(out, "\xC3\x85rhus");
    ASSERT_EQ(readIniString(fixturePath(), "S", "city", out), 1);
    EXPECT_EQ(out, "K\xC3\xB8" "benhavn");

    // A section name an old program wrote in Windows-1252 is found by its UTF-8 spelling.
    writeFile(fixturePath(), "[M\xFCnchen]\nk=1\n[K\xC3\xB8" "benhavn]\nk=2\n");
    ASSERT_EQ(readIniString(fixturePath(), "M\xC3\xBCnchen", "k", out), 1);
    EXPECT_EQ(out, "1");
    ASSERT_EQ(readIniString(fixturePath(), "K\xC3\xB8" "benhavn", "k", out), 1);
    EXPECT_EQ(out, "2");
}

TEST(IniWrite, BomIsKept)
{
    writeFile(fixturePath(), "\xEF\xBB\xBF[S]\nkey=1\n");
    ASSERT_EQ(writeIniInt(fixturePath(), "S", "key", 2), 1);
    // The mark is not part of the first line's text, but it must go back in front of it when the
    // file is saved.
    EXPECT_EQ(readFile(fixturePath()), "\xEF\xBB\xBF[S]\nkey=2\n");
}

TEST(IniWrite, DeleteKeyAndSection)
{
    writeFile(fixturePath(), "[A]\nk=1\nj=2\nk=dup\n[B]\nx=1\n[a]\nk=3\n");
    // Both k lines of the first section go. If only the first went, the next read would find
    // k=dup. The k=3 of the later "[a]" stays, since readers do not search that section.
    ASSERT_EQ(deleteIniKey(fixturePath(), "a", "K"), 1);
    std::string out;
    EXPECT_EQ(readIniString(fixturePath(), "A", "k", out), 0) << "a duplicate must not surface";
    EXPECT_EQ(readFile(fixturePath()), "[A]\nj=2\n[B]\nx=1\n[a]\nk=3\n");
    // Unlike the key, the section is removed wherever its name occurs. If "[a]" were left, it
    // would become the first section of that name and its k=3 would suddenly be readable.
    ASSERT_EQ(deleteIniSection(fixturePath(), "A"), 1);
    EXPECT_EQ(readFile(fixturePath()), "[B]\nx=1\n");
    // The wanted state already holds when the section is absent, so this counts as success.
    EXPECT_EQ(deleteIniSection(fixturePath(), "Gone"), 1);
}

TEST(IniCache, RepeatedReadsParseOnceAndSeeExternalChanges)
{
    writeFile(fixturePath(), "[S]\nkey=1\n");
    int32_t v = 0;
    ASSERT_EQ(readIniInt(fixturePath(), "S", "key", v), 1);
    // Taken after the first read, which may have to parse; the thousand reads after it must not
    // add to the count.
    long parsed = ini::parseCount();
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(readIniInt(fixturePath(), "S", "key", v), 1);
    EXPECT_EQ(ini::parseCount(), parsed);

    // Another program rewrites the file in place with a longer text.
    writeFile(fixturePath(), "[S]\nkey=22\n");
    ASSERT_EQ(readIniInt(fixturePath(), "S", "key", v), 1);
    EXPECT_EQ(v, 22);

    // Or replaces it with one of the same size.
    std::string other = Sandbox::current()->path("other.ini");
    // Just as long as the text it replaces, so the size cannot give the change away; the rename
    // does bring another file with its own inode.
    writeFile(other, "[S]\nkey=33\n");
    ASSERT_EQ(::rename(other.c_str(), fixturePath().c_str()), 0);
    ASSERT_EQ(readIniInt(fixturePath(), "S", "key", v), 1);
    EXPECT_EQ(v, 33);

    // Our own write updates the cache without another parse on the next read.
    ASSERT_EQ(writeIniInt(fixturePath(), "S", "key", 44), 1);
    // Counted after the write, because the write may parse the file itself; only the read that
    // follows has to be free.
    parsed = ini::parseCount();
    ASSERT_EQ(readIniInt(fixturePath(), "S", "key", v), 1);
    EXPECT_EQ(v, 44);
    EXPECT_EQ(ini::parseCount(), parsed);

    // The values are still in the cache at this point, but a file that is gone must read as not
    // found.
    ASSERT_EQ(::unlink(fixturePath().c_str()), 0);
    v = -1;
    EXPECT_EQ(readIniInt(fixturePath(), "S", "key", v), 0);
    EXPECT_EQ(v, -1);
}

TEST(IniRead, NumbersIgnoreTheProcessLocale)
{
    // de_DE writes "0,5"; the ini readers and writers must not care.
    std::string error;
    ASSERT_TRUE(kelvra::test::provideLocale("de_DE.UTF-8", error)) << error;
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    // Proves that the comma is really in force; otherwise the checks below would pass without
    // showing anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    writeFile(fixturePath(), "[S]\nd=0.5\n");
    double d = 0;
    // A failing ASSERT here would leave the test before the locale is set back, and setlocale acts
    // on the whole process. The values are compared after the reset.
    EXPECT_EQ(readIniDouble(fixturePath(), "S", "d", d), 1);
    EXPECT_EQ(writeIniDouble(fixturePath(), "S", "e", 1.5), 1);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(d, 0.5);
    EXPECT_EQ(readFile(fixturePath()), "[S]\nd=0.5\ne=1.500000\n");
}

TEST(IniRead, Utf16FilesWithByteOrderMarkRead)
{
    // "[S]\r\nkey=Łódź 𝄞\r\n" in UTF-16 LE and BE.
    std::u16string text = u"[S]\r\nkey=\u0141\u00F3d\u017A \U0001D11E\r\n";
    for (bool bigEndian : { false, true }) {
        SCOPED_TRACE(bigEndian);
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t u : text) {
            // Splits a unit into bytes to be stored in either order: U+0141 becomes 01 41 in
            // big-endian and 41 01 in little-endian.
            char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
            bytes += bigEndian ? hi : lo;
            bytes += bigEndian ? lo : hi;
        }
        writeFile(fixturePath(), bytes);
        std::string out;
        ASSERT_EQ(readIniString(fixturePath(), "S", "key", out), 1);
        EXPECT_EQ(out, "\xC5\x81\xC3\xB3" "d\xC5\xBA \xF0\x9D\x84\x9E");

        ASSERT_EQ(writeIniInt(fixturePath(), "S", "n", 1), 1);
        // The save turns the file into UTF-8 without a byte order mark; the CRLF breaks are
        // carried over.
        EXPECT_EQ(readFile(fixturePath()), "[S]\r\nkey=\xC5\x81\xC3\xB3" "d\xC5\xBA \xF0\x9D\x84\x9E\r\nn=1\r\n");
    }
}

TEST(IniWrite, BatchSavesAllKeysInOneRewrite)
{
    writeFile(fixturePath(), "; options\n[Global]\na=1\n");
    IniWriteBatch batch(fixturePath());
    batch.setInt("Global", "a", 2);
    batch.setString("Global", "b", "text");
    batch.setDouble("Sound", "volume", 0.25);
    batch.setVec3("Scene", "light", 1, 2, 3);
    // Taken once the batch is filled, so only the work done by commit is counted.
    long parsed = ini::parseCount();
    ASSERT_EQ(batch.commit(), 1);
    EXPECT_EQ(ini::parseCount() - parsed, 1) << "one read-modify-write for the whole batch";
    EXPECT_EQ(readFile(fixturePath()),
        "; options\n[Global]\na=2\nb=text\n\n[Sound]\nvolume=0.250000\n\n[Scene]\nlight=1.000000, 2.000000, 3.000000\n");

    // One refused write spoils the batch: nothing is written.
    batch.setInt("Global", "a", 3);
    batch.setString("Global", "bad", "two\nlines");
    EXPECT_EQ(batch.commit(), 0);
    int32_t a = 0;
    ASSERT_EQ(readIniInt(fixturePath(), "Global", "a", a), 1);
    EXPECT_EQ(a, 2);
    // The failed commit has dropped its entries too; were they kept, the refused one would make
    // this call fail again.
    EXPECT_EQ(batch.commit(), 1) << "an empty batch has nothing to do";
}

TEST(IniDocument, ParseAndWriteBackIsExactForAnyUtf8Text)
{
    // Random texts built from the characters that matter to the parser.
    const char* pieces[] = { "[", "]", "=", ";", " ", "\t", "\r", "\n", "\r\n", "a", "B", "\"", "'", "\xC3\xA9", "k", "1" };
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&] {
        // The unsigned product wraps at 32 bits, which is well defined. The result is taken from
        // bits 16 to 30 because the low bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        // Gives 0 to 59 pieces, so the empty text is covered as well.
        int n = static_cast<int>(next() % 60);
        for (int i = 0; i < n; ++i)
            text += pieces[next() % (sizeof pieces / sizeof pieces[0])];
        IniDocument doc = IniDocument::parse(text);
        ASSERT_EQ(doc.serialize(), text);

        // A write is found again by the reader, and the lines before the change stay.
        doc.set("B", "k", "v 1");
        const std::string* v = doc.find("b", "K");
        ASSERT_NE(v, nullptr) << text;
        EXPECT_EQ(*v, "v 1");
        // Goes through the text once more, which catches a change that is right in memory but
        // reads differently when saved, such as a new line joined to a last line without a break.
        IniDocument again = IniDocument::parse(doc.serialize());
        v = again.find("B", "k");
        ASSERT_NE(v, nullptr) << text;
        EXPECT_EQ(*v, "v 1");
    }
}
