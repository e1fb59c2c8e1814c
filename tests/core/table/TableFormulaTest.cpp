// Calculated fields and summaries: the formula language as a table of expressions, summaries
// over empty tables, tombstones and NaN, and the recalculation of every record.
#include "MemdbFixture.h"

#include "core/table/TableThreads.h"

#include <cmath>
#include <limits>
#include <random>

using namespace kelvra;

namespace {

// Fixture for the formula tests: a table with two plain numeric fields, a text field, two
// Calculated fields and a Summary. "Total" has a formula that evaluates, while "Broken" adds a
// text field to a number and so fails for each record, which lets a test see what a failed formula
// leaves behind. The helpers go through record buffers: add() appends a record and numberAt()
// reads one value back by slot.
class FormulaTest : public MemdbTest {
protected:
    void SetUp() override
    {
        MemdbTest::SetUp();
        FieldDef defs[6] {};
        Table::defineField(&defs[0], "Price", FieldType::Numeric, FieldType::Currency, 8, nullptr, 0, nullptr, 0, 0, 0, nullptr);
        Table::defineField(&defs[1], "Unit Count", FieldType::Numeric, FieldType::Integer, 8, nullptr, 0, nullptr, 0, 0, 0, nullptr);
        Table::defineField(&defs[2], "Label", FieldType::Text, FieldType::General, 10, nullptr, 0, nullptr, 0, 0, 0, nullptr);
        // The formula writes Unit_Count for the field "Unit Count": blanks are dropped inside a
        // formula, so the underscore has to carry the one in the name.
        Table::defineField(&defs[3], "Total", FieldType::Numeric, FieldType::Calculated, 8, "Price * Unit_Count", 0, nullptr, 0, 0, 0, nullptr);
        Table::defineField(&defs[4], "Broken", FieldType::Numeric, FieldType::Calculated, 8, "Price + Label", 0, nullptr, 0, 0, 0, nullptr);
        Table::defineField(&defs[5], "Sum", FieldType::Numeric, FieldType::Summary, 8, "Total Price", 0, nullptr, 0, 0, 0, nullptr);
        ASSERT_EQ(t.addFields(defs, 6), 6);
    }
    // The default of -1 for "Broken" is a marker that a recalculation must leave in place. A
    // failed ASSERT in here ends only this helper, not the test that called it.
    void add(double price, double count, double broken = -1)
    {
        RecBuf b(t);
        t.setNumber(b, "Price", price);
        t.setNumber(b, "Unit Count", count);
        t.setNumber(b, "Broken", broken);
        ASSERT_EQ(t.addRecord(b, 0, nullptr), 1);
    }
    // Reads the stored value from the table, not from the caller's buffer. The result of getNumber
    // is not looked at, so a field that yields nothing shows up as 0.
    double numberAt(int32_t slot, const char* field)
    {
        RecBuf b(t);
        t.readRecord(b, slot);
        double v = 0;
        t.getNumber(b, field, &v);
        return v;
    }
    Table t;
};

} // namespace

TEST_F(FormulaTest, ExpressionsGiveTheirValuesAndResultCodes)
{
    // This buffer is never added to the table: formulas take their field values from the record
    // passed in, here 2.5 and 4.
    RecBuf rec(t);
    t.setNumber(rec, "Price", 2.5);
    t.setNumber(rec, "Unit Count", 4);
    const std::string longName(60, 'x');
    // Result codes: 1 is a value, 0 a malformed expression, -1 an unknown name, -2 a text field,
    // -3 a Calculated field or the field's own name, -4 a number with two points. The rows also
    // fix left-to-right order: 10 / 4 / 5 is 0.5, where grouping from the right would give 12.5.
    // Division by zero succeeds with 0.
    struct Case {
        const char* formula;
        int32_t result;
        double value;
    } cases[] = {
        { "2 + 3 * 4", 1, 14 },
        { "( 2 + 3 ) * 4", 1, 20 },
        { "10 / 4 / 5", 1, 0.5 },
        { "7 - 2 - 1", 1, 4 },
        { "5 / 0", 1, 0 },
        { "1 2", 1, 12 }, // blanks are ignored inside numbers too
        { "1.5*2", 1, 3 },
        { ".5 + 1.", 1, 1.5 },
        { "((2))", 1, 2 },
        { "(1+2)*(3+4)", 1, 21 },
        { "2*(3+(4-1))/3", 1, 4 },
        { "42", 1, 42 },
        { "Price * Unit_Count", 1, 10 },
        { "Pri ce*2", 1, 5 }, // and inside names
        { "-1 + 2", 0, 0 }, // no unary minus
        { "1 +", 0, 0 },
        { "* 2", 0, 0 },
        { "()", 0, 0 },
        { "(2)(3)", 0, 0 },
        { "(1 + 2", 0, 0 },
        { "1 + 2)", 0, 0 },
        { "2 # 3", 0, 0 },
        { "", 0, 0 },
        { "1..2", -4, 0 },
        { "1.2.3 + 4", -4, 0 },
        { "Nothing + 1", -1, 0 },
        { "Label * 2", -2, 0 },
        { "Total + 1", -3, 0 }, // a Calculated field
    };
    for (const Case& c : cases) {
        double v = -99;
        EXPECT_EQ(t.evalFormulaText("Mine", c.formula, &v, rec, nullptr, 0), c.result) << c.formula;
        // The value column counts only for result 1; in the failing rows its 0 is filler.
        if (c.result == 1) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.formula;
        }
    }
    // The own field: named in its own formula.
    double v;
    // Price is an ordinary numeric field that other formulas may use, so the -3 comes from the
    // match with the name in the first argument.
    EXPECT_EQ(t.evalFormulaText("Price", "Price + 1", &v, rec, nullptr, 0), -3);
    std::string tooLong = longName + " + 1";
    // A name of 60 characters is reported as unknown, like any other name that no field has.
    EXPECT_EQ(t.evalFormulaText("Mine", tooLong.c_str(), &v, rec, nullptr, 0), -1);
    // A formula filling all 524 bytes without a terminator is read within them.
    char full[kFormulaSize];
    std::memset(full, '1', sizeof full);
    EXPECT_EQ(t.tokenizeFormula(full, nullptr, rec, "Mine", nullptr, 0), 0);
}

TEST_F(FormulaTest, DesignChecksNamesAgainstADescriptorList)
{
    int32_t count = 0;
    FieldDef* defs = t.fieldList(&count);
    ASSERT_NE(defs, nullptr);
    // The check folds several codes into 0: the text field, the Calculated field and the unknown
    // name all give 0 here, where evalFormulaText gives -2, -3 and -1. Only the field's own name
    // keeps its -3.
    EXPECT_EQ(t.checkFormula(defs, count, "New", "Price * Unit_Count + 1"), 1);
    EXPECT_EQ(t.checkFormula(defs, count, "New", "Label + 1"), 0);
    EXPECT_EQ(t.checkFormula(defs, count, "New", "Total + 1"), 0);
    EXPECT_EQ(t.checkFormula(defs, count, "Price", "Price + 1"), -3);
    EXPECT_EQ(t.checkFormula(defs, count, "New", "Nope"), 0);
    EXPECT_EQ(t.evalFormula(defs, count, "New", "1..2"), -4);
    // The list from fieldList belongs to the caller. The checks above are EXPECTs, so a failure
    // among them still reaches this release.
    gfree(defs);
}

TEST_F(FormulaTest, TokenRangesAndCollapse)
{
    FormulaToken tokens[kFormulaTokens] {};
    // Five tokens at indexes 0 to 4: 1, +, 2, *, 3. No field is named, so a null record will do.
    ASSERT_EQ(t.tokenizeFormula("1 + 2 * 3", tokens, nullptr, "x", nullptr, 0), 5);
    double v = 0;
    // Both ends of the range are inclusive, so 0 to 4 is the whole expression, and 2 to 4 is "2 *
    // 3". The range 1 to 2 starts at the operator and is refused with 0.
    EXPECT_EQ(Table::evalTokenRange(0, 4, tokens, &v), 1);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(Table::evalTokenRange(2, 4, tokens, &v), 1);
    EXPECT_EQ(v, 6);
    EXPECT_EQ(Table::evalTokenRange(1, 2, tokens, &v), 0);
    // Puts the value 6 in place of tokens 2 to 4, leaving 1 + 6. Five tokens less three plus one
    // makes the 3 that is returned and then passed to evalTokens.
    EXPECT_EQ(Table::collapseTokens(2, 4, tokens, 6, 1), 3);
    EXPECT_EQ(Table::evalTokens(tokens, 3, &v), 1);
    EXPECT_EQ(v, 7);
    // An array, not a pointer to a literal, because the name is changed in place.
    char name[] = "Unit_Count";
    Table::underscoresToBlanks(name);
    EXPECT_STREQ(name, "Unit Count");
}

TEST_F(FormulaTest, CalcFieldNeedsACalculatedField)
{
    RecBuf rec(t);
    t.setNumber(rec, "Price", 3);
    t.setNumber(rec, "Unit Count", 2);
    double v = 0;
    EXPECT_EQ(t.calcField("Total", &v, rec), 1);
    EXPECT_EQ(v, 6);
    EXPECT_EQ(t.calcField("Broken", &v, rec), -2);
    // A field that exists but is not Calculated gives the same 0 as a missing one, so the code
    // alone can't tell them apart.
    EXPECT_EQ(t.calcField("Price", &v, rec), 0);
    EXPECT_EQ(t.calcField("Missing", &v, rec), 0);
}

TEST_F(FormulaTest, RecalcStoresEveryFormulaThatEvaluatesAndStampsTheRecord)
{
    t.setUser(7, AccessLevel::NoLogin, 1);
    add(2, 3);
    add(1.5, 4);
    add(5, 5);
    t.deleteRecord(2, 1); // tombstones are recalculated as well
    // The records were added as user 7. Changing to 8 before the recalculation makes the modifier
    // checked below proof that recalcAll stamped the record.
    t.setUser(8, AccessLevel::NoLogin, 1);
    // The result is 1 even though "Broken" fails in every record: a formula that can't be
    // evaluated doesn't fail the run.
    ASSERT_EQ(t.recalcAll(), 1);
    EXPECT_EQ(numberAt(0, "Total"), 6);
    EXPECT_EQ(numberAt(1, "Total"), 6);
    EXPECT_EQ(numberAt(2, "Total"), 25);
    EXPECT_EQ(numberAt(0, "Broken"), -1); // its formula fails: the value stays
    RecordHeader h;
    RecBuf b(t);
    t.readRecordHeader(&h, b, 1);
    EXPECT_EQ(int64_t(h.modifier), 8);
    EXPECT_EQ(int(h.changed), 1);

    Table ro;
    ro.copyFrom(&t, 1);
    ro.setUser(9, AccessLevel::ReadOnly, 1);
    RecBuf c(ro);
    ro.readRecord(c, 0);
    // With a count of 3, a Price of 100 would make Total 300; the 6 expected below is the value
    // from the earlier recalculation.
    ro.setNumber(c, "Price", 100);
    ro.writeRecordRaw(c, 0);
    ro.recalcAll();
    RecBuf d(ro);
    ro.readRecord(d, 0);
    double v = 0;
    ro.getNumber(d, "Total", &v);
    EXPECT_EQ(v, 6); // read-only: nothing is written
}

TEST_F(FormulaTest, SummariesOverRecordsTombstonesAndNan)
{
    // Starts at -1 so that the 0 expected for an empty table must have been written by summarize.
    double v = -1;
    EXPECT_EQ(t.summarize("Sum", "Total Price", &v, nullptr), 1);
    EXPECT_EQ(v, 0); // no record

    t.setUser(1, AccessLevel::NoLogin, 1);
    add(2, 0);
    add(3, 0);
    add(5, 0);
    add(std::numeric_limits<double>::quiet_NaN(), 0);
    add(100, 0);
    // The order matters: freeing slot 4 first lets the next add reuse it, so the 100 is gone and
    // -1 takes its place. The sum is then 2 + 3 + 5 - 1 = 9, with the NaN skipped.
    t.deleteRecord(4, 0); // a free slot: not counted
    add(-1, 0);
    t.deleteRecord(4, 1); // the reused slot as a tombstone: counted
    // Set after the last edit, so the isSaved check further down sees only what summarize does.
    t.setSaved(1);
    EXPECT_EQ(t.summarize("Sum", "Total Price", &v, nullptr), 1);
    EXPECT_EQ(v, 9);
    // The result goes into each slot, including the record whose Price is NaN and the tombstone.
    for (int32_t s = 0; s < t.slotCount(); ++s)
        EXPECT_EQ(numberAt(s, "Sum"), 9) << s;
    EXPECT_EQ(t.isSaved(), 1); // written back without stamping
    EXPECT_EQ(t.summarize("Sum", "Minimum Price", &v, nullptr), 1);
    EXPECT_EQ(v, -1);
    EXPECT_EQ(t.summarize("Sum", "  Maximum   Price  ", &v, nullptr), 1);
    EXPECT_EQ(v, 5);
    // Takes the text from the field's own definition, "Total Price", so v goes from the maximum 5
    // back to 9. A field that is not a Summary gives 0.
    EXPECT_EQ(t.calcSummary("Sum", &v), 1);
    EXPECT_EQ(v, 9);
    EXPECT_EQ(t.calcSummary("Price", &v), 0);

    // 0 means there is no second word, -1 an unknown operation, whose name is case-sensitive, and
    // -2 an unknown field.
    struct Case {
        const char* text;
        int32_t result;
    } cases[] = { { "Total", 0 }, { "", 0 }, { "Average Price", -1 }, { "total Price", -1 }, { "Total Nope", -2 } };
    for (const Case& c : cases)
        EXPECT_EQ(t.summarize("Sum", c.text, &v, nullptr), c.result) << c.text;
    // Overlong words get the same codes as short ones: -2 as the field name, 0 when standing
    // alone.
    std::string huge(600, 'x');
    EXPECT_EQ(t.summarize("Sum", ("Total " + huge).c_str(), &v, nullptr), -2);
    EXPECT_EQ(t.summarize("Sum", huge.c_str(), &v, nullptr), 0);
}

TEST_F(FormulaTest, SummaryCheckAgainstADescriptor)
{
    const FieldDef* price = t.field("Price");
    const FieldDef* label = t.field("Label");
    EXPECT_EQ(t.checkSummary(price, "Sum", "Maximum Price"), 1);
    // The text must name the field of the descriptor passed in, and that field must be numeric:
    // "Total Label" fails although its name matches.
    EXPECT_EQ(t.checkSummary(price, "Sum", "Maximum Label"), 0);
    EXPECT_EQ(t.checkSummary(label, "Sum", "Total Label"), 0);
    EXPECT_EQ(t.checkSummary(price, "Sum", "Mean Price"), -1);
}

namespace {

// Formulas from the expression table above and random token strings (most of them malformed).
std::vector<std::string> formulasToCompare()
{
    std::vector<std::string> out = { "2 + 3 * 4", "( 2 + 3 ) * 4", "10 / 4 / 5", "7 - 2 - 1", "5 / 0", "1 2", "1.5*2",
        ".5 + 1.", "((2))", "(1+2)*(3+4)", "2*(3+(4-1))/3", "42", "A * B", "A / B", "A / C - B * (C + A)", "-1 + 2",
        "1 +", "* 2", "()", "(2)(3)", "(1 + 2", "1 + 2)", "", "A", "(A)", "A+B+C+A+B+C", "A*B/C*A/B", "1..2",
        "Nothing + 1", "Label * 2" };
    // Each bracket is listed twice to be drawn more often. The 14 in the draw below is the length
    // of this list and has to change with it.
    static const char* pieces[] = { "A", "B", "C", "2", "0.5", "0", "+", "-", "*", "/", "(", ")", "(", ")" };
    // The fixed seed gives the same formulas in each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 400; ++i) {
        std::string f;
        // One to 14 pieces, joined with blanks that the formula language ignores: "2" followed by
        // "0.5" reads as 20.5, and "A" followed by "B" as the unknown name AB.
        const int n = 1 + int(rng() % 14);
        for (int k = 0; k < n; ++k)
            f += std::string(pieces[rng() % 14]) + " ";
        out.push_back(f);
    }
    return out;
}

} // namespace

// recalcAll runs each formula compiled over the block; every value it stores must be, bit for bit,
// what the token evaluator gives for that record, and a formula the evaluator refuses stores
// nothing: on one thread and on several.
TEST_F(MemdbTest, CompiledRecalcEqualsTheEvaluatorBitForBit)
{
    const std::vector<std::string> formulas = formulasToCompare();
    const double values[] = { 0.0, -0.0, 1.0, -2.5, 3.0, 1e308, -1e-308, 7.25, std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), 0.1, 1e-3 };
    constexpr double kUntouched = -12345.5;
    // A copy, not a reference: the settings live outside the table and are changed in the loop
    // below, then put back from here.
    const TableThreading saved = tableThreading();
    for (int32_t threads : { 1, 4 }) {
        tableThreading().threads = threads;
        tableThreading().minScanRecords = 1;
        // The 430 formulas are spread over tables of up to 50 Calculated fields: eight full
        // batches and a last one of 30.
        for (size_t first = 0; first < formulas.size(); first += 50) {
            SCOPED_TRACE("threads " + std::to_string(threads) + " formulas from " + std::to_string(first));
            const size_t count = std::min<size_t>(50, formulas.size() - first);
            std::vector<FieldDef> defs(4 + count);
            Table::defineField(&defs[0], "A", FieldType::Numeric, FieldType::Decimal, 8, nullptr, 0, nullptr, 0, 0, 0, nullptr);
            Table::defineField(&defs[1], "B", FieldType::Numeric, FieldType::Decimal, 8, nullptr, 0, nullptr, 0, 0, 0, nullptr);
            Table::defineField(&defs[2], "C", FieldType::Numeric, FieldType::Decimal, 8, nullptr, 0, nullptr, 0, 0, 0, nullptr);
            Table::defineField(&defs[3], "Label", FieldType::Text, FieldType::General, 10, nullptr, 0, nullptr, 0, 0, 0, nullptr);
            std::vector<std::string> names;
            // All names are in place before c_str() is taken in the next loop, since a growing
            // vector may move its strings and leave earlier pointers dangling.
            for (size_t k = 0; k < count; ++k)
                names.push_back("F" + std::to_string(k));
            for (size_t k = 0; k < count; ++k)
                Table::defineField(&defs[4 + k], names[k].c_str(), FieldType::Numeric, FieldType::Calculated, 8,
                    formulas[first + k].c_str(), 0, nullptr, 0, 0, 0, nullptr);
            Table t;
            ASSERT_EQ(t.addFields(defs.data(), int32_t(defs.size())), int32_t(defs.size()));
            t.setUser(3, AccessLevel::NoLogin, 1);
            RecBuf b(t);
            const int records = 150;
            for (int r = 0; r < records; ++r) {
                // A steps through the 12 values with each record and B once every 12, so the first
                // 144 records pair each A with each B. C moves 7 places at a time, which also
                // reaches all 12 values; record 0 has A = 0.0, B = 0.0 and C = -2.5.
                t.setNumber(b, "A", values[r % 12]);
                t.setNumber(b, "B", values[(r / 12) % 12]);
                t.setNumber(b, "C", values[(r * 7 + 3) % 12]);
                // Puts the marker in each Calculated field, so that one whose formula is refused
                // can be told from one that was stored.
                for (const std::string& n : names)
                    t.setNumber(b, n.c_str(), kUntouched);
                ASSERT_EQ(t.addRecord(b, 0, nullptr), 1);
            }
            t.deleteRecord(5, 1); // a tombstone is recalculated too
            t.deleteRecord(6, 0); // a free slot is not
            ASSERT_EQ(t.recalcAll(), 1);
            for (int r = 0; r < records; ++r) {
                if (r == 6)
                    continue;
                t.readRecord(b, r);
                for (size_t k = 0; k < count; ++k) {
                    double expected = kUntouched;
                    double v = 0;
                    // Evaluating on the record after its recalculation is sound because these
                    // formulas name none of the F fields: A, B and C are still what recalcAll
                    // read.
                    if (t.evalFormulaText(names[k].c_str(), formulas[first + k].c_str(), &v, b, nullptr, 0) == 1)
                        expected = v;
                    double got = 0;
                    t.getNumber(b, names[k].c_str(), &got);
                    // Compares bytes because == would accept -0.0 for 0.0 and reject a NaN that
                    // matches exactly.
                    ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
                        << "\"" << formulas[first + k] << "\" record " << r << ": " << got << " against " << expected;
                }
            }
        }
    }
    tableThreading() = saved;
}
