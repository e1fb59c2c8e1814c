// Filters: slots, conditions, the text tests, connectives, navigation, records through a view.
#include "MemdbFixture.h"

#include "core/table/SortKey.h"
#include "core/table/TableThreads.h"
#include "core/table/TextMatch.h"
#include "tests/support/Sandbox.h"

#include <algorithm>
#include <cmath>

using namespace kelvra;

namespace {

class FilterTest : public MemdbTest {
protected:
    void SetUp() override
    {
        MemdbTest::SetUp();
        addFields(t, { { "Name", FieldType::Text, FieldType::General, 20 }, { "N", FieldType::Numeric, FieldType::Decimal, 8 },
                         { "Code", FieldType::Int64, 0, 8 }, { "Born", FieldType::Date, 0, 12 } });
    }
    int32_t add(const std::string& name, double n = 0, int64_t code = 0, Date born = {})
    {
        RecBuf b(t);
        setText(t, b, "Name", name);
        t.setNumber(b, "N", n);
        t.setInt64(b, "Code", code);
        t.setDate(b, "Born", born.month, born.day, born.year);
        EXPECT_EQ(t.addRecord(b, 0, nullptr), 1);
        return t.currentIndex();
    }
    std::vector<std::string> names(const char* filter)
    {
        std::vector<std::string> out;
        RecBuf b(t);
        for (int32_t e = 0; e < t.filterCount(filter); ++e) {
            t.filterReadAt(filter, b, e);
            out.push_back(getText(t, b, "Name"));
        }
        return out;
    }
    Table t;
};

textmatch::Needle needle(const char* s)
{
    textmatch::Needle n;
    n.set(s, 99);
    return n;
}

} // namespace

// "aab" holds "ab": the search backs up after a partial match instead of restarting past it.
TEST(TextMatch, ContainsIsARealSubstringSearch)
{
    struct Case {
        const char* value;
        size_t n;
        const char* text;
        bool contains, begins, ends;
    } cases[] = {
        { "aab", 20, "ab", true, false, true },
        { "xab", 20, "ab", true, false, true },
        { "aaab", 20, "AAB", true, false, true },
        { "abab", 20, "bab", true, false, true },
        { "Hello World", 20, "o w", true, false, false },
        { "Hello", 20, "hello", true, true, true },
        { "Hello", 20, "", false, false, false },
        { "", 20, "a", false, false, false },
        { "Hello", 3, "llo", false, false, false }, // only 3 bytes of the value count
        { "Hello", 3, "hel", true, true, true },
        { "ab", 20, "abc", false, false, false },
        { "Ba", 20, "@", false, false, false }, // bytes that only look alike with the case bit
    };
    for (const Case& c : cases) {
        textmatch::Needle nd = needle(c.text);
        // The value in a field of n bytes, as a record holds it.
        std::string field(c.n, '\0');
        std::memcpy(field.data(), c.value, std::min(c.n, std::strlen(c.value)));
        EXPECT_EQ(textmatch::contains(field.data(), c.n, nd), c.contains) << c.value << " / " << c.text;
        EXPECT_EQ(textmatch::beginsWith(field.data(), c.n, nd), c.begins) << c.value << " / " << c.text;
        EXPECT_EQ(textmatch::endsWith(field.data(), c.n, nd), c.ends) << c.value << " / " << c.text;
    }
}

// Values of any length: the search is checked against a plain one at every needle position.
TEST(TextMatch, ContainsAgreesWithAPlainSearchOnLongValues)
{
    std::string value;
    for (int k = 0; k < 300; ++k)
        value += char("aAbB x"[k * 7 % 6]);
    auto fold = [](std::string s) {
        for (char& c : s)
            c = char(textmatch::fold(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string folded = fold(value);
    for (size_t n : { size_t(10), size_t(63), size_t(64), size_t(65), size_t(200), size_t(300) }) {
        for (size_t start = 0; start + 3 < 300; start += 17) {
            for (size_t len : { size_t(1), size_t(2), size_t(3), size_t(9) }) {
                const std::string needleText = value.substr(start, len) + (start % 2 ? "" : "Q");
                textmatch::Needle nd;
                nd.set(needleText.c_str(), 99);
                const bool expected = folded.substr(0, n).find(fold(needleText)) != std::string::npos;
                EXPECT_EQ(textmatch::contains(value.c_str(), n, nd), expected) << n << " " << needleText;
            }
        }
    }
}

// Fields of every width, with the value ending early and stale bytes after its NUL that would
// match: only the value's own bytes count, and a match may sit flush against the field's end.
TEST(TextMatch, ContainsStopsAtTheTerminatorAndTheFieldEnd)
{
    const std::string stale = "Ross\xc3\xa9 ROSSI ross";
    for (size_t n = 1; n <= 70; ++n) {
        for (size_t valueLen = 0; valueLen <= n; ++valueLen) {
            std::string field(n, '\0');
            for (size_t i = 0; i < valueLen; ++i)
                field[i] = "xRa r\xc3\xa9"[(i * 5 + n) % 7];
            if (valueLen >= 4)
                std::memcpy(&field[valueLen - 4], "rOsS", 4);
            for (size_t i = valueLen + 1; i < n; ++i)
                field[i] = stale[(i - valueLen - 1) % stale.size()];
            const std::string own = field.substr(0, valueLen);
            for (const char* text : { "ross", "Ross\xc3\xa9", "ROSSI", "\xc3\xa9", "a r", "x" }) {
                textmatch::Needle nd;
                nd.set(text, 99);
                std::string foldedOwn = own, foldedText = text;
                for (char& c : foldedOwn)
                    c = char(textmatch::fold(static_cast<unsigned char>(c)));
                for (char& c : foldedText)
                    c = char(textmatch::fold(static_cast<unsigned char>(c)));
                ASSERT_EQ(textmatch::contains(field.data(), n, nd), foldedOwn.find(foldedText) != std::string::npos)
                    << "n " << n << " value " << valueLen << " text " << text;
            }
        }
    }
}

// The in-field equality picks its 16-byte window by where the value lies in its cache line:
// values at every position of a line, against the plain comparison.
TEST(TextMatch, EqualityInFieldAgreesWithCompareAtEveryLinePosition)
{
    const unsigned char bytes[] = { 'a', 'A', 'z', 'Z', '@', '[', '`', '{', 0, 0xC3, 0xA9, 0x89, 0xFF, ' ' };
    alignas(64) char line[192];
    uint64_t x = 7;
    for (int round = 0; round < 20000; ++round) {
        char text[16] {};
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        const size_t len = (x >> 33) % 16;
        for (size_t i = 0; i < len; ++i)
            text[i] = char(bytes[((x >> (i * 3)) + i) % 13]); // no NUL inside the needle
        const size_t at = 15 + size_t(round) % 64; // 15 readable bytes in front, as in a record
        for (size_t i = 0; i < sizeof line; ++i)
            line[i] = char(bytes[((x >> (i % 40)) + i) % 14]);
        char* value = line + at;
        for (size_t i = 0; i < 20; ++i)
            value[i] = (round % 3 == 0 && i < len) ? text[i] ^ ((x >> i) & 1 ? 0x20 : 0) : char(bytes[((x >> (i * 2)) + round) % 14]);
        if (round % 5 == 0)
            value[len] = 0; // the value's terminator just after a match
        textmatch::Needle nd;
        nd.set(text, 99);
        ASSERT_TRUE(textmatch::canUseEqualsInField(nd, 20, at));
        ASSERT_EQ(textmatch::equalsInField(value, 20, nd), compareTextNoCaseN(value, text, 20) == 0)
            << "round " << round << " at " << at;
    }
}

// The in-field search reads the value in aligned blocks from the one it starts in: fields of
// every width at every position of a line, values ending early with stale matching bytes after
// their NUL, matching bytes in front of the field, matches flush against the field's end, bytes
// beyond ASCII (never folded), a needle starting with a space (a NUL with the case bit set looks
// like one), and the empty needle, against the plain search.
TEST(TextMatch, ContainsInFieldAgreesWithContainsAtEveryLinePosition)
{
    const std::string stale = "Ross\xc3\xa9 ROSSI ross";
    alignas(64) char line[256];
    const char* texts[] = { "ross", "Ross\xc3\xa9", "ROSSI", "\xc3\xa9", "\xc3\x89", "a r", " r", "x", "", "ssiross" };
    for (size_t n : { size_t(16), size_t(17), size_t(30), size_t(31), size_t(33), size_t(50), size_t(64), size_t(70) }) {
        for (size_t at = 15; at < 15 + 64; at += (n % 2 ? 1 : 3)) {
            for (size_t valueLen = 0; valueLen <= n; valueLen += 1 + valueLen / 9) {
                for (size_t i = 0; i < sizeof line; ++i)
                    line[i] = stale[i % stale.size()]; // in front of and behind the field too
                char* field = line + at;
                for (size_t i = 0; i < valueLen; ++i)
                    field[i] = "xRa r\xc3\xa9"[(i * 5 + n) % 7];
                if (valueLen >= 4)
                    std::memcpy(&field[valueLen - 4], "rOsS", 4); // flush against the value's end
                if (valueLen < n)
                    field[valueLen] = 0;
                for (const char* text : texts) {
                    textmatch::Needle nd;
                    nd.set(text, 99);
                    ASSERT_EQ(textmatch::containsInField(field, n, nd), textmatch::contains(field, n, nd))
                        << "n " << n << " at " << at << " value " << valueLen << " text " << text;
                }
            }
        }
    }
}

TEST(TextMatch, CompareFoldsCaseAndStopsAtTheBound)
{
    EXPECT_EQ(compareTextNoCaseN("smith", "SMITH", 10), 0);
    EXPECT_EQ(compareTextNoCaseN("abcde", "abcdz", 4), 0);
    EXPECT_LT(compareTextNoCaseN("abcde", "abcdz", 5), 0);
    EXPECT_LT(compareTextNoCaseN("ab", "abc", 10), 0);
    EXPECT_LT(compareTextNoCaseN("\xc3\xa9", "z", 10), 0); // é folds to e
    EXPECT_EQ(compareTextNoCaseN("\xc3\x89", "\xc3\xa9", 10), 0); // É and é
    EXPECT_GT(compareTextNoCaseN("\xe2\x82\xac", "z", 10), 0); // other bytes compare unsigned
}

TEST_F(FilterTest, ContainsFilterFindsTextAfterPartialMatch)
{
    add("aab");
    add("xyz");
    TableFilter* f = t.filter("f", 1);
    ASSERT_EQ(t.addTextCondition(f, "Name", FilterOperator::Contains, "AB", Connective::Required), 1);
    EXPECT_EQ(t.runFilter("f"), 1);
    EXPECT_EQ(names("f"), std::vector<std::string> { "aab" });
}

TEST_F(FilterTest, Int64ConditionsAreTested)
{
    add("a", 0, -5);
    add("b", 0, 7);
    add("c", 0, 0);
    struct Case {
        int32_t op;
        int64_t value;
        std::vector<std::string> expected;
    } cases[] = {
        { FilterOperator::Equal, 7, { "b" } },
        { FilterOperator::NotEqual, 7, { "a", "c" } },
        { FilterOperator::Less, 0, { "a" } },
        { FilterOperator::GreaterOrEqual, 0, { "b", "c" } },
        { FilterOperator::Empty, 0, { "c" } },
        { FilterOperator::NotEmpty, 0, { "a", "b" } },
    };
    for (const Case& c : cases) {
        TableFilter* f = t.filter("i", 1);
        ASSERT_EQ(t.addInt64Condition(f, "Code", c.op, c.value, Connective::Required), 1);
        t.runFilter("i");
        EXPECT_EQ(names("i"), c.expected) << "operator " << c.op;
        t.deleteFilter("i");
    }
    TableFilter* f = t.filter("i", 1);
    EXPECT_EQ(t.addInt64Condition(f, "Code", FilterOperator::Contains, 1, Connective::Required), 0);
    EXPECT_EQ(t.addInt64Condition(f, "N", FilterOperator::Equal, 1, Connective::Required), 0);
}

TEST_F(FilterTest, EitherOrFilterFailsRecordsThatMeetNone)
{
    add("anna");
    add("bert");
    add("carl");
    TableFilter* f = t.filter("or", 1);
    t.addTextCondition(f, "Name", FilterOperator::Equal, "anna", Connective::Sufficient);
    t.addTextCondition(f, "Name", FilterOperator::Equal, "carl", Connective::Sufficient);
    EXPECT_EQ(t.runFilter("or"), 2);
    EXPECT_EQ(names("or"), (std::vector<std::string> { "anna", "carl" }));

    // Mixed: a sufficient condition lets a record pass that fails the required ones.
    TableFilter* m = t.filter("mixed", 1);
    t.addTextCondition(m, "Name", FilterOperator::Equal, "anna", Connective::Sufficient);
    t.addTextCondition(m, "Name", FilterOperator::BeginsWith, "b", Connective::Required);
    EXPECT_EQ(names("mixed").size(), 0u);
    t.runFilter("mixed");
    EXPECT_EQ(names("mixed"), (std::vector<std::string> { "anna", "bert" }));
}

TEST_F(FilterTest, NewFilterNameKeepsGivingNamesWithNineteenAndMoreFilters)
{
    char name[kNameSize];
    ASSERT_EQ(t.newFilterName(name), 1);
    EXPECT_STREQ(name, "__filter_0");
    ASSERT_NE(t.filter(name, 1), nullptr);
    ASSERT_EQ(t.newFilterName(name), 1);
    EXPECT_STREQ(name, "__filter_1");
    for (int k = 1; k < kMaxFilters; ++k) {
        ASSERT_EQ(t.newFilterName(name), 1) << "with " << t.usedFilterCount() << " filters";
        ASSERT_NE(t.filter(name, 1), nullptr);
    }
    EXPECT_EQ(t.usedFilterCount(), 50);
    ASSERT_EQ(t.newFilterName(name), 1);
    EXPECT_EQ(t.filter(name, 1), nullptr); // the slots, not the names, run out
    EXPECT_EQ(t.freeFilterSlot("another"), -1);
}

TEST_F(FilterTest, FilterSlotsAndNames)
{
    TableFilter* f = t.filter("view", 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(t.filter("view", 1), nullptr);
    EXPECT_EQ(t.filter(std::string(50, 'v').c_str(), 1), nullptr);
    EXPECT_EQ(t.filter("view", 0), f);
    EXPECT_EQ(t.filterExists("view"), 1);
    EXPECT_EQ(t.filterExists("View"), 0);
    EXPECT_EQ(t.filterIndex("view"), 0);
    EXPECT_EQ(t.freeFilterSlot("view"), -1);
    EXPECT_EQ(t.freeFilterSlot("other"), 1);
    EXPECT_EQ(t.runFilter("view"), -1); // nothing to run
    EXPECT_EQ(t.runFilter("missing"), -1);
    Table::setFilterAll(f);
    add("x");
    EXPECT_EQ(t.runFilter("view"), 1);
    EXPECT_EQ(t.deleteFilter("view"), 1);
    EXPECT_EQ(t.deleteFilter("view"), 0);
    TableFilter* again = t.filter("view", 1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->allRecords, 0);
    EXPECT_EQ(t.filterCount("view"), 0);
}

TEST_F(FilterTest, ConditionEdgeCases)
{
    add("Smith", 0, 0, Date {});
    add("Abcdefgh", 2, 0, Date { 5, 1, 2000 });
    TableFilter* f = t.filter("f", 1);

    // Equal ignores case.
    t.addTextCondition(f, "Name", FilterOperator::Equal, "smith", Connective::Required);
    EXPECT_EQ(t.runFilter("f"), 1);
    t.deleteFilter("f");

    // A Numeric condition with a text operator is refused and the filter keeps all-records.
    f = Table::setFilterAll(t.filter("f", 1));
    EXPECT_EQ(t.addNumberCondition(f, "N", FilterOperator::Contains, 1, Connective::Required), 0);
    EXPECT_EQ(f->allRecords, 1);
    EXPECT_EQ(t.addNumberCondition(f, "Name", FilterOperator::Equal, 1, Connective::Required), 0);
    EXPECT_EQ(t.addNumberCondition(f, "Missing", FilterOperator::Equal, 1, Connective::Required), 0);
    EXPECT_EQ(f->allRecords, 1);
    t.deleteFilter("f");

    // A Date condition "empty" holds for an all-zero date.
    f = t.filter("f", 1);
    t.addDateCondition(f, "Born", FilterOperator::Empty, 0, 0, 0, Connective::Required);
    t.runFilter("f");
    EXPECT_EQ(names("f"), std::vector<std::string> { "Smith" });
    t.deleteFilter("f");

    // At most 20 conditions.
    f = t.filter("f", 1);
    for (int k = 0; k < kMaxConditions; ++k)
        ASSERT_EQ(t.addNumberCondition(f, "N", FilterOperator::GreaterOrEqual, 0, Connective::Required), 1);
    EXPECT_EQ(t.addNumberCondition(f, "N", FilterOperator::GreaterOrEqual, 0, Connective::Required), 0);
    EXPECT_EQ(t.runFilter("f"), 2);
    EXPECT_EQ(t.runFilter("f"), 2); // a second run gives the same
}

TEST_F(FilterTest, LessThanComparesAtMostTheFieldSize)
{
    Table s;
    addFields(s, { { "Code", FieldType::Text, FieldType::General, 5 } });
    addNamed(s, "Code", "abcde");
    TableFilter* f = s.filter("f", 1);
    // "abcdef" is greater than "abcde" as texts, but over five bytes they are equal.
    s.addTextCondition(f, "Code", FilterOperator::Less, "abcdef", Connective::Required);
    EXPECT_EQ(s.runFilter("f"), 0);
    s.deleteFilter("f");
    f = s.filter("f", 1);
    s.addTextCondition(f, "Code", FilterOperator::Equal, "ABCDEzz", Connective::Required);
    EXPECT_EQ(s.runFilter("f"), 1);
}

TEST_F(FilterTest, ConditionOnRemovedFieldIsSkipped)
{
    add("a", 1);
    add("b", 2);
    TableFilter* f = t.filter("f", 1);
    t.addNumberCondition(f, "N", FilterOperator::Greater, 1.5, Connective::Required);
    EXPECT_EQ(t.runFilter("f"), 1);
    ASSERT_EQ(t.deleteField("N"), 1);
    EXPECT_EQ(t.runFilter("f"), 2);
    // A field of the same name but another type is not read as the old type either.
    ASSERT_EQ(addFields(t, { { "N", FieldType::Text, FieldType::General, 4 } }), 1);
    EXPECT_EQ(t.runFilter("f"), 2);
}

TEST_F(FilterTest, MemoConditionsReadDataAndInTheRequiredPassTheFileName)
{
    Table m;
    addFields(m, { { "Doc", FieldType::Memo, FieldType::MultiLineText, int32_t(sizeof(BlobRef)) } });
    RecBuf b(m);
    m.setBlob(b, "Doc", nullptr, nullptr, "report.txt", "quarterly numbers", 17);
    m.addRecord(b, 0, nullptr);
    m.clearRecBuffer(b);
    m.addRecord(b, 0, nullptr); // no value
    TableFilter* f = m.filter("req", 1);
    m.addTextCondition(f, "Doc", FilterOperator::Contains, "REPORT", Connective::Required);
    EXPECT_EQ(m.runFilter("req"), 1);
    TableFilter* g = m.filter("suff", 1);
    m.addTextCondition(g, "Doc", FilterOperator::Contains, "report", Connective::Sufficient);
    EXPECT_EQ(m.runFilter("suff"), 0); // the sufficient pass reads the data only
    m.addTextCondition(g, "Doc", FilterOperator::Contains, "NUMBERS", Connective::Sufficient);
    EXPECT_EQ(m.runFilter("suff"), 1);
}

// A negated test holds only when the test it denies holds neither for the file name (required
// pass) nor for the data: a file name without the text never lets data with the text through.
TEST_F(FilterTest, NegatedMemoConditionsLookAtTheNameAndTheData)
{
    Table m;
    addFields(m, { { "Doc", FieldType::Memo, FieldType::MultiLineText, int32_t(sizeof(BlobRef)) } });
    RecBuf b(m);
    m.setBlob(b, "Doc", nullptr, nullptr, "report.txt", "secret plans", 12);
    m.addRecord(b, 0, nullptr); // slot 0
    m.clearRecBuffer(b);
    m.setBlob(b, "Doc", nullptr, nullptr, "secret.txt", "menu", 4);
    m.addRecord(b, 0, nullptr); // slot 1
    m.clearRecBuffer(b);
    m.setBlob(b, "Doc", nullptr, nullptr, "notes.txt", "lunch", 5);
    m.addRecord(b, 0, nullptr); // slot 2
    m.clearRecBuffer(b);
    m.addRecord(b, 0, nullptr); // slot 3: no value

    struct Case {
        int32_t op;
        const char* text;
        int32_t connective;
        std::vector<int32_t> slots;
    };
    const Case cases[] = {
        { FilterOperator::Contains, "secret", Connective::Required, { 0, 1 } },
        { FilterOperator::NotContains, "secret", Connective::Required, { 2, 3 } },
        { FilterOperator::NotContains, "secret", Connective::Sufficient, { 1, 2, 3 } }, // data only
        { FilterOperator::BeginsWith, "SECRET", Connective::Required, { 0, 1 } },
        { FilterOperator::NotBeginsWith, "secret", Connective::Required, { 2, 3 } },
        { FilterOperator::EndsWith, "plans", Connective::Required, { 0 } },
        { FilterOperator::NotEndsWith, "PLANS", Connective::Required, { 1, 2, 3 } },
        { FilterOperator::NotEndsWith, ".txt", Connective::Required, { 3 } },
        { FilterOperator::Equal, "menu", Connective::Required, { 1 } },
        { FilterOperator::NotEqual, "menu", Connective::Required, { 0, 2, 3 } },
        { FilterOperator::NotEqual, "notes.txt", Connective::Required, { 0, 1, 3 } },
        { FilterOperator::NotEqual, "menu", Connective::Sufficient, { 0, 2, 3 } },
        { FilterOperator::Empty, "", Connective::Required, { 3 } },
        { FilterOperator::Empty, "", Connective::Sufficient, { 3 } },
        { FilterOperator::NotEmpty, "", Connective::Required, { 0, 1, 2 } },
    };
    for (const Case& c : cases) {
        TableFilter* f = m.filter("v", 1);
        ASSERT_EQ(m.addTextCondition(f, "Doc", c.op, c.text, c.connective), 1);
        m.runFilter("v");
        std::vector<int32_t> got;
        for (int32_t e = 0; e < m.filterCount("v"); ++e)
            got.push_back(m.filterSlotAt("v", e));
        EXPECT_EQ(got, c.slots) << "operator " << c.op << " \"" << c.text << "\" connective " << c.connective;
        m.deleteFilter("v");
    }
}

TEST_F(FilterTest, NavigationAndReadingThroughTheView)
{
    add("a");
    add("b");
    add("c");
    Table::setFilterAll(t.filter("v", 1));
    EXPECT_EQ(t.filterNext("v"), 0); // before the first run: no list
    ASSERT_EQ(t.runFilter("v"), 3);
    EXPECT_EQ(t.filterPosition("v"), -1);
    EXPECT_EQ(t.filterNext("v"), 0); // right after a run
    EXPECT_EQ(t.filterPrev("v"), 0);
    EXPECT_EQ(t.filterFirst("v"), 1);
    EXPECT_EQ(t.filterNext("v"), 1);
    EXPECT_EQ(t.filterPosition("v"), 1);
    RecBuf b(t);
    ASSERT_EQ(t.filterReadAt("v", b, -1), 1);
    EXPECT_EQ(getText(t, b, "Name"), "b");
    EXPECT_EQ(t.filterLast("v"), 1);
    EXPECT_EQ(t.filterNext("v"), 0);
    EXPECT_EQ(t.filterPosition("v"), 2);
    EXPECT_EQ(t.filterPrev("v"), 1);
    EXPECT_EQ(t.filterRewind("v"), 1);
    EXPECT_EQ(t.filterPosition("v"), -1);
    EXPECT_EQ(t.filterReadAt("v", b, -1), 0); // no current entry

    RecordHeader h;
    ASSERT_EQ(t.filterReadHeaderAt("v", &h, b, 2), 1);
    EXPECT_EQ(t.filterLocateById("v", int64_t(h.id)), 1);
    EXPECT_EQ(t.filterPosition("v"), 2);
    EXPECT_EQ(t.filterLocateById("v", int64_t(h.id) + 1), 0);

    setText(t, b, "Name", "C2");
    t.setUser(9, AccessLevel::NoLogin, 0);
    ASSERT_EQ(t.filterWriteAt("v", b, 2), 1);
    EXPECT_EQ(textAt(t, 2, "Name"), "C2");
    RecBuf c(t);
    t.readRecordHeader(&h, c, 2);
    EXPECT_EQ(int64_t(h.modifier), 9);
}

// An entry past the list is refused; it never stands for the current position, which would
// read, write or delete another record than the one asked for.
TEST_F(FilterTest, EntryPastTheListDoesNotFallBackToTheCurrentOne)
{
    add("a");
    add("b");
    Table::setFilterAll(t.filter("v", 1));
    t.runFilter("v");
    t.filterFirst("v");
    RecBuf b(t);
    EXPECT_EQ(t.filterReadAt("v", b, 2), 0);
    EXPECT_EQ(t.filterDeleteAt("v", 2, 0), 0);
    EXPECT_EQ(t.filterWriteAt("v", b, 7), 0);
    EXPECT_EQ(t.activeCount(), 2);
    EXPECT_EQ(t.filterDeleteAt("v", -1, 0), 1); // the current entry
    EXPECT_EQ(t.activeCount(), 1);
    EXPECT_EQ(t.filterCount("v"), 2); // the list keeps the entry until the next run
}

TEST_F(FilterTest, PackDropsTheEntriesOfRecordsThatAreGone)
{
    for (int k = 0; k < 4; ++k)
        add(std::string(1, char('a' + k)));
    Table::setFilterAll(t.filter("v", 1));
    t.runFilter("v");
    t.filterLast("v");
    t.deleteRecord(0, 0);
    t.deleteRecord(1, 0);
    ASSERT_EQ(t.pack(), 1);
    EXPECT_EQ(t.filterCount("v"), 2);
    EXPECT_EQ(names("v"), (std::vector<std::string> { "c", "d" }));
    EXPECT_EQ(t.filterPosition("v"), 1); // still on "d"
    RecBuf b(t);
    EXPECT_EQ(t.filterReadAt("v", b, 3), 0);
    EXPECT_EQ(t.filterWriteAt("v", b, 2), 0);
    EXPECT_EQ(t.filterDeleteAt("v", 2, 0), 0);
    EXPECT_EQ(t.filterMark("v", 2), 0);
    EXPECT_EQ(t.liveCount(), 2);

    t.deleteRecord(0, 0);
    t.deleteRecord(1, 0);
    ASSERT_EQ(t.pack(), 1); // nothing left
    EXPECT_EQ(t.filterCount("v"), 0);
    EXPECT_EQ(t.filterPosition("v"), -1);
}

// Saving packs the records and sorting the block reorders them: a view keeps listing the records
// it selected, in its own order, wherever they now stand.
TEST_F(FilterTest, ViewsFollowTheirRecordsThroughSaveAndBlockSort)
{
    for (const char* n : { "anna", "bob", "ben", "carl", "nina", "otto" })
        add(n);
    TableFilter* f = t.filter("n", 1);
    t.addTextCondition(f, "Name", FilterOperator::Contains, "n", Connective::Required);
    ASSERT_EQ(t.runFilter("n"), 3);
    SortKey desc;
    Table::setRecordSortKey(&desc, "Name", 1);
    ASSERT_EQ(t.sortFilter("n", &desc, 1), 1);
    ASSERT_EQ(names("n"), (std::vector<std::string> { "nina", "ben", "anna" }));
    t.filterFirst("n");
    t.filterNext("n"); // on "ben"

    t.deleteRecord(1, 0); // "bob", not in the view
    t.deleteRecord(5, 0); // "otto"
    ASSERT_GT(t.saveToFile(kelvra::test::Sandbox::current()->path("names.tab").c_str()), 0);
    EXPECT_EQ(t.slotCount(), 4);
    EXPECT_EQ(names("n"), (std::vector<std::string> { "nina", "ben", "anna" }));
    EXPECT_EQ(t.filterPosition("n"), 1);
    ASSERT_EQ(t.filterDeleteAt("n", 1, 0), 1);
    EXPECT_EQ(t.activeCount(), 3);
    EXPECT_EQ(t.find("Name", "carl"), 1); // the record outside the view is still there
    EXPECT_EQ(t.find("Name", "ben"), 0);

    t.runFilter("n");
    SortKey asc;
    Table::setRecordSortKey(&asc, "Name", 0);
    ASSERT_EQ(t.sortRecords(&asc, 1), 1); // free slot, anna, carl, nina
    EXPECT_EQ(names("n"), (std::vector<std::string> { "anna", "nina" }));
    ASSERT_EQ(t.filterDeleteAt("n", 1, 0), 1);
    EXPECT_EQ(t.find("Name", "carl"), 1);
    EXPECT_EQ(t.find("Name", "nina"), 0);
}

TEST_F(FilterTest, MarksThroughTheView)
{
    add("a");
    Table::setFilterAll(t.filter("v", 1));
    t.runFilter("v");
    EXPECT_EQ(t.filterMark("v", -1), 0); // marks need a real entry
    EXPECT_EQ(t.filterMark("v", 0), 1);
    EXPECT_EQ(t.filterMark("v", 0), 0);
    EXPECT_EQ(t.markedCount(), 1);
    EXPECT_EQ(t.filterDeleteAt("v", 0, 0), -1);
    EXPECT_EQ(t.filterUnmark("v", 0), 1);
    EXPECT_EQ(t.filterUnmark("v", 0), 1);
    EXPECT_EQ(t.markedCount(), 0);
}

TEST_F(FilterTest, ViewsListTombstonesAndNotFreeSlots)
{
    t.setUser(1, AccessLevel::NoLogin, 1);
    add("live");
    add("kept");
    add("gone");
    t.deleteRecord(1, 1);
    t.deleteRecord(2, 0);
    Table::setFilterAll(t.filter("v", 1));
    EXPECT_EQ(t.runFilter("v"), 2);
    EXPECT_EQ(t.currentIndex(), 1); // the run leaves the table at the last record it visited
    EXPECT_EQ(names("v"), (std::vector<std::string> { "live", "kept" }));
}

// A view made before the records went must not show the records that later take their slots.
TEST_F(FilterTest, FreeDataAndDeleteAllEmptyEveryView)
{
    for (const char* n : { "anna", "ben", "clara" })
        add(n);
    Table::setFilterAll(t.filter("all", 1));
    t.addTextCondition(t.filter("a", 1), "Name", FilterOperator::Contains, "a", Connective::Required);
    ASSERT_EQ(t.runFilter("all"), 3);
    ASSERT_EQ(t.runFilter("a"), 2);
    ASSERT_EQ(t.filterFirst("all"), 1);

    t.freeData();
    for (const char* f : { "all", "a" }) {
        EXPECT_EQ(t.filterCount(f), 0) << f;
        EXPECT_EQ(t.filterFirst(f), 0) << f;
        EXPECT_EQ(t.filterSlotAt(f, 0), -1) << f;
    }
    addFields(t, { { "Name", FieldType::Text, FieldType::General, 20 } });
    RecBuf b(t);
    setText(t, b, "Name", "new");
    ASSERT_EQ(t.addRecord(b, 0, nullptr), 1);
    EXPECT_EQ(t.filterReadAt("all", b, 0), 0);
    EXPECT_EQ(t.filterWriteAt("all", b, 0), 0);
    EXPECT_EQ(t.filterDeleteAt("all", 0, 0), 0);
    EXPECT_EQ(t.liveCount(), 1);
    EXPECT_EQ(t.refreshFilter("all"), 0);
    EXPECT_EQ(names("all"), (std::vector<std::string> { "new" }));

    t.deleteAll();
    EXPECT_EQ(t.filterCount("all"), 0);
    EXPECT_EQ(t.filterSlotAt("all", 0), -1);
}

// Equality and search tests done in place in the record block, on one thread and on four: Text
// fields at every position of a cache line (records of 87 bytes), one of them flush against the
// record's end and, in the last record, against the end of the block; values filling their field
// with no terminator, values ending early with stale bytes after their NUL, letters beyond ASCII
// ("\xc3\x89" folds as "\xc3\xa9" does, to e; a letter cut by the field's end does not), the empty needle, needles of 15 and 16
// bytes, and a few free slots. The lists must be those of the plain comparison and search.
TEST_F(MemdbTest, InPlaceTextTestsAgreeWithThePlainOnesOnEveryLinePosition)
{
    Table t;
    ASSERT_EQ(addFields(t, { { "Pad", FieldType::Text, FieldType::General, 7 }, { "Name", FieldType::Text, FieldType::General, 31 },
                  { "Tail", FieldType::Text, FieldType::General, 17 } }),
        3);
    const char* const fields[] = { "Name", "Tail" };
    const std::string pieces[] = { "ar", "AR", " ", "r", "\xc3\xa9", "\xc3\x89", "abcdefghijklmno", "x", "Ra" };
    uint32_t x = 99;
    auto next = [&x] { return x = x * 1103515245u + 12345u, x >> 8; };
    std::vector<std::string> stored[2]; // the bytes of each field as the record holds them
    {
        RecBuf b(t);
        for (int r = 0; r < 300; ++r) {
            for (int k = 0; k < 2; ++k) {
                const size_t n = size_t(t.fieldSize(fields[k]));
                std::string value;
                while (value.size() < n && next() % 6 != 0)
                    value += pieces[next() % 9];
                value.resize(std::min(value.size(), n));
                std::string bytes = value;
                if (bytes.size() < n)
                    bytes += '\0';
                while (bytes.size() < n)
                    bytes += pieces[next() % 9][0]; // stale bytes after the terminator
                bytes.resize(n);
                std::memcpy(b.get() + t.fieldOffset(fields[k]), bytes.data(), n);
                stored[k].push_back(bytes);
            }
            ASSERT_EQ(t.addRecord(b, 0, nullptr), 1);
        }
    }
    for (int32_t slot : { 3, 64, 65, 200 })
        ASSERT_EQ(t.deleteRecord(slot, 0), 1);
    auto fold = [](std::string s) {
        s.resize(latinfold::foldInto(reinterpret_cast<const unsigned char*>(s.data()), s.size(),
            reinterpret_cast<unsigned char*>(s.data())));
        return s;
    };
    const char* const needles[] = { "ar", "AR r", "\xc3\xa9", "\xc3\x89", "", " ", "r", "abcdefghijklmno", "abcdefghijklmnop",
        "xabcdefghijklmn" };
    const TableThreading saved = tableThreading();
    for (int32_t threads : { 1, 4 }) {
        tableThreading().threads = threads;
        tableThreading().minScanRecords = 1;
        for (int k = 0; k < 2; ++k) {
            for (const char* text : needles) {
                for (int32_t op : { FilterOperator::Equal, FilterOperator::NotEqual, FilterOperator::Contains,
                         FilterOperator::NotContains }) {
                    std::vector<int32_t> expected;
                    for (int32_t slot = 0; slot < t.slotCount(); ++slot) {
                        if (slot == 3 || slot == 64 || slot == 65 || slot == 200)
                            continue;
                        const std::string& bytes = stored[k][size_t(slot)];
                        const std::string value = bytes.substr(0, strnlen(bytes.c_str(), bytes.size()));
                        const bool equal = compareTextNoCaseN(bytes.data(), text, bytes.size()) == 0;
                        const bool holds = *text && fold(value).find(fold(text)) != std::string::npos;
                        const bool pass = op == FilterOperator::Equal ? equal
                            : op == FilterOperator::NotEqual          ? !equal
                            : op == FilterOperator::Contains          ? holds
                                                                      : !holds;
                        if (pass)
                            expected.push_back(slot);
                    }
                    TableFilter* f = t.filter("f", 1);
                    ASSERT_EQ(t.addTextCondition(f, fields[k], op, text, Connective::Required), 1);
                    t.runFilter("f");
                    std::vector<int32_t> ours;
                    for (int32_t e = 0; e < t.filterCount("f"); ++e)
                        ours.push_back(t.filterSlotAt("f", e));
                    EXPECT_EQ(ours, expected) << threads << " threads, " << fields[k] << " op " << op << " \"" << text << "\"";
                    t.deleteFilter("f");
                }
            }
        }
    }
    tableThreading() = saved;
}
