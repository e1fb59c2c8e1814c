// Sorting and searching "without case" across Latin letters with diacritics: names of several
// languages in their readers' order, one strict order for names that differ only in a diacritic,
// and the searches (find, seek, filter operators) finding "Çelik" by "celik".
#include "MemdbFixture.h"

#include "core/table/SortKey.h"
#include "core/table/TableThreads.h"

#include <algorithm>

using namespace kelvra;

namespace {

int sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

TEST(LatinFold, CompareTextNoCaseFoldsLatinLettersToTheirBase)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        { "Çelik", "celik", 0 },
        { "ÇELİK", "celik", 0 },
        { "Núñez", "NUNEZ", 0 },
        { "Ødegaard", "odegaard", 0 },
        { "Łukasz", "lukasz", 0 },
        { "Straße", "STRASSE", 0 }, // ß is two letters
        { "Æsir", "aesir", 0 },
        { "Şahin", "sahin", 0 },
        { "Dvořák", "dvorak", 0 },
        { "ȳ", "y", 0 }, // the last row of the table
        { "Çelik", "Zimmermann", -1 }, // before the z's, not after them
        { "Núñez", "Nunn", -1 },
        { "Strauß", "Straub", 1 },
        { "Åberg", "Abe", 1 },
        { "×", "x", 1 }, // a sign, not a letter: its own bytes
        { "Иван", "Ivan", 1 }, // other scripts keep their bytes, after the Latin letters
        { "\xC3", "c", 1 }, // a cut sequence keeps its byte
        { "\xC9\x90", "a", 1 }, // U+0250, past the table
        { "abc", "ab", 1 },
        { "", "", 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(compareTextNoCaseN(c.a, c.b, 40)), c.expected) << c.a << " / " << c.b;
        EXPECT_EQ(sign(compareTextNoCaseN(c.b, c.a, 40)), -c.expected) << c.b << " / " << c.a;
    }
    // The bound counts bytes of either text: a letter cut by it is a byte of its own.
    EXPECT_EQ(compareTextNoCaseN("ab\xC3\x87", "abc", 3), 1);
    EXPECT_EQ(compareTextNoCaseN("abÇ", "abc", 4), 0);
    EXPECT_EQ(compareTextBytesN("Celik", "Çelik", 40), -1);
    EXPECT_EQ(compareTextBytesN("Çelik", "çelik", 40), -1);
}

class CollateTest : public MemdbTest, public testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override
    {
        MemdbTest::SetUp();
        m_saved = tableThreading();
        // 1: the one-thread sort; 4: the sort in buckets on several threads, even for a few records.
        tableThreading().threads = GetParam();
        tableThreading().minSortRecords = GetParam() == 1 ? 1 << 30 : 1;
        addFields(t, { { "Name", FieldType::Text, FieldType::General, 30 }, { "N", FieldType::Numeric, FieldType::Decimal, 8 },
                         { "Note", FieldType::Text, FieldType::General, 100 } });
    }
    void TearDown() override
    {
        tableThreading() = m_saved;
        MemdbTest::TearDown();
    }
    void add(const std::string& name, double n = 0, const std::string& note = {})
    {
        RecBuf b(t);
        setText(t, b, "Name", name);
        t.setNumber(b, "N", n);
        setText(t, b, "Note", note);
        ASSERT_EQ(t.addRecord(b, 0, nullptr), 1);
    }
    void removeAll()
    {
        for (int32_t slot = 0; slot < t.slotCount(); ++slot)
            t.deleteRecord(slot, 0);
    }
    void view(const char* name, std::vector<std::pair<const char*, int32_t>> keys)
    {
        Table::setFilterAll(t.filter(name, 1));
        t.runFilter(name);
        std::vector<SortKey> k(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            Table::setRecordSortKey(&k[i], keys[i].first, keys[i].second);
        ASSERT_EQ(t.sortFilter(name, k.data(), int32_t(k.size())), 1);
    }
    std::vector<std::string> names(const char* filter)
    {
        std::vector<std::string> out;
        for (int32_t e = 0; e < t.filterCount(filter); ++e)
            out.push_back(textAt(t, t.filterSlotAt(filter, e), "Name"));
        return out;
    }
    std::vector<std::string> matching(int32_t op, const char* field, const char* text)
    {
        t.deleteFilter("match");
        TableFilter* f = t.filter("match", 1);
        EXPECT_EQ(t.addTextCondition(f, field, op, text, Connective::Required), 1);
        t.runFilter("match");
        std::vector<std::string> out;
        for (int32_t e = 0; e < t.filterCount("match"); ++e)
            out.push_back(textAt(t, t.filterSlotAt("match", e), "Name"));
        return out;
    }
    Table t;

private:
    TableThreading m_saved;
};

// French, Spanish, Turkish, Polish, Czech, Croatian, Nordic and German names, in the order their
// readers expect by the base letters.
const std::vector<std::string> kOrdered = { "Åberg", "Ångström", "Çelik", "Ćosić", "Dvořák", "Eames", "Éluard",
    "Göransson", "Ibáñez", "İnce", "Işık", "Łukasz", "Müller", "Núñez", "Ødegaard", "Öztürk", "Şahin", "Straub",
    "Strauß", "Żak", "Zimmermann" };

} // namespace

TEST_P(CollateTest, NamesOfSeveralLanguagesSortByTheirBaseLetters)
{
    std::vector<std::string> shuffled = kOrdered;
    std::reverse(shuffled.begin(), shuffled.end());
    std::rotate(shuffled.begin(), shuffled.begin() + 7, shuffled.end());
    for (const std::string& name : shuffled)
        add(name);
    view("up", { { "Name", 0 } });
    EXPECT_EQ(names("up"), kOrdered);
    view("down", { { "Name", 1 } });
    EXPECT_EQ(names("down"), std::vector<std::string>(kOrdered.rbegin(), kOrdered.rend()));
    // The record block itself.
    SortKey key;
    Table::setRecordSortKey(&key, "Name", 0);
    ASSERT_EQ(t.sortRecords(&key, 1), 1);
    std::vector<std::string> block;
    for (int32_t slot = 0; slot < t.slotCount(); ++slot)
        block.push_back(textAt(t, slot, "Name"));
    EXPECT_EQ(block, kOrdered);
}

// Names equal without case have one order whatever order they were added in: by their bytes
// once every key is equal without case, so a later key still comes first.
TEST_P(CollateTest, NamesDifferingOnlyInDiacriticsHaveOneOrderBothWays)
{
    const std::vector<std::string> variants = { "Celik", "celik", "Çelik", "çelik", "ÇELİK" };
    const std::vector<std::string> byBytes = { "Celik", "celik", "ÇELİK", "Çelik", "çelik" };
    for (bool reversed : { false, true }) {
        SCOPED_TRACE(reversed ? "added backwards" : "added forwards");
        removeAll();
        std::vector<std::string> input = variants;
        if (reversed)
            std::reverse(input.begin(), input.end());
        add("Cem");
        for (const std::string& name : input)
            add(name);
        add("Cenk");
        view("v", { { "Name", 0 } });
        std::vector<std::string> expected = byBytes;
        expected.push_back("Cem");
        expected.push_back("Cenk");
        EXPECT_EQ(names("v"), expected);
        view("d", { { "Name", 1 } });
        EXPECT_EQ(names("d"), std::vector<std::string>(expected.rbegin(), expected.rend()));
    }
    // A second key decides before the bytes of the first.
    removeAll();
    add("Celik", 2);
    add("Çelik", 1);
    add("celik", 2);
    view("two", { { "Name", 0 }, { "N", 0 } });
    EXPECT_EQ(names("two"), (std::vector<std::string> { "Çelik", "Celik", "celik" }));
}

TEST_P(CollateTest, SearchesFindNamesWithDiacriticsByTheirBaseLetters)
{
    const std::string longNote = std::string(70, '.') + " Straße 5";
    add("Zimmermann", 0, "Hauptstrasse 1");
    add("Çelik", 0, longNote);
    add("Nunez");
    add("Celiker");
    // Find and locate by equality.
    ASSERT_EQ(t.find("Name", "celik"), 1);
    EXPECT_EQ(textAt(t, t.currentIndex(), "Name"), "Çelik");
    ASSERT_EQ(t.find("Name", "NÚÑEZ"), 1);
    EXPECT_EQ(textAt(t, t.currentIndex(), "Name"), "Nunez");
    view("v", { { "Name", 0 } });
    EXPECT_EQ(names("v"), (std::vector<std::string> { "Çelik", "Celiker", "Nunez", "Zimmermann" }));
    ASSERT_EQ(t.filterLocate("v", "Name", "CELIK"), 1);
    EXPECT_EQ(t.filter("v", 0)->position, 0);
    // The quick search: the first entry not below what was typed.
    ASSERT_EQ(t.filterSeekAscending("v", "ceL"), 1);
    EXPECT_EQ(t.filter("v", 0)->position, 0);
    ASSERT_EQ(t.filterSeekAscending("v", "Ñ"), 1);
    EXPECT_EQ(t.filter("v", 0)->position, 2);
    // The filter operators, on a field tested in place and on a long one.
    using Names = std::vector<std::string>;
    EXPECT_EQ(matching(FilterOperator::Equal, "Name", "celik"), Names { "Çelik" });
    EXPECT_EQ(matching(FilterOperator::Equal, "Name", "ÇELİK"), Names { "Çelik" });
    EXPECT_EQ(matching(FilterOperator::NotEqual, "Name", "celik"), (Names { "Zimmermann", "Nunez", "Celiker" }));
    EXPECT_EQ(matching(FilterOperator::Contains, "Name", "celik"), (Names { "Çelik", "Celiker" }));
    EXPECT_EQ(matching(FilterOperator::Contains, "Name", "núñ"), Names { "Nunez" });
    EXPECT_EQ(matching(FilterOperator::NotContains, "Name", "ELI"), (Names { "Zimmermann", "Nunez" }));
    EXPECT_EQ(matching(FilterOperator::BeginsWith, "Name", "cel"), (Names { "Çelik", "Celiker" }));
    EXPECT_EQ(matching(FilterOperator::EndsWith, "Name", "lik"), Names { "Çelik" });
    EXPECT_EQ(matching(FilterOperator::Less, "Name", "celiker"), Names { "Çelik" });
    EXPECT_EQ(matching(FilterOperator::Contains, "Note", "strasse"), (Names { "Zimmermann", "Çelik" }));
    EXPECT_EQ(matching(FilterOperator::Contains, "Note", "STRAẞE"), Names {}); // U+1E9E is past the table
    EXPECT_EQ(matching(FilterOperator::EndsWith, "Note", "strasse 5"), Names { "Çelik" });
}

INSTANTIATE_TEST_SUITE_P(Threads, CollateTest, testing::Values(1, 4),
    [](const testing::TestParamInfo<int32_t>& info) { return "threads" + std::to_string(info.param); });
