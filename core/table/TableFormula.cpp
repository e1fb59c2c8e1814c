// Calculated fields: the formula tokenizer, the evaluator and the recalculation of every record.
//
// Formula language: numbers (digits and one full stop), names of Numeric fields ('_' standing for
// a blank), + - * / and parentheses. Blanks are ignored everywhere, also inside numbers and names.
// '*' and '/' bind tighter than '+' and '-', equal strengths apply left to right, there is no
// unary minus, and a division by 0 gives 0.
#include "core/table/Table.h"

#include "core/table/BoundedText.h"
#include "core/table/TableInternal.h"
#include "core/table/TableThreads.h"
#include "core/table/TableWorkers.h"

#include <charconv>
#include <utility>
#include <vector>
#include <cstring>

namespace kelvra {

using namespace tableinternal;

namespace {

bool isNameStart(char c)
{
    return (c >= 'A' && c <= 'z') || c == '_';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isOperator(char c)
{
    return c == '+' || c == '-' || c == '*' || c == '/' || c == '(' || c == ')';
}

FormulaToken valueToken(double v)
{
    FormulaToken t;
    t.isValue = 1;
    t.value = v;
    return t;
}

// Removes the empty tokens of tokens[0..n); the count left.
int32_t compactTokens(FormulaToken* tokens, int32_t n)
{
    int32_t out = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (tokens[i].isOperator || tokens[i].isValue)
            tokens[out++] = tokens[i];
    }
    for (int32_t i = out; i < n; ++i)
        tokens[i] = FormulaToken {};
    return out;
}

// The value of one operation; a division by 0 gives 0.
inline double apply(char op, double x, double y)
{
    switch (op) {
    case '*':
        return x * y;
    case '/':
        return y == 0 ? 0 : x / y;
    case '+':
        return x + y;
    default:
        return x - y;
    }
}

struct Arithmetic {
    double operator()(char op, double x, double y) const { return apply(op, x, y); }
};

// The evaluator below is written once for two kinds of values: numbers (Arithmetic), and register
// numbers of a compiled formula (FormulaCompiler, which records each operation instead of doing
// it). Whether an evaluation succeeds depends only on the tokens' kinds, never on their values,
// so a formula compiled this way computes exactly what the evaluator computes, in the same order.

// One pass over the binary operators a and b of a range without parentheses.
template <typename Combine> bool applyPass(FormulaToken* t, int32_t& n, char a, char b, Combine& combine)
{
    for (;;) {
        int32_t i = 0;
        while (i < n && !(t[i].isOperator && (t[i].op == a || t[i].op == b)))
            ++i;
        if (i == n)
            return true;
        if (i == 0 || i == n - 1 || !t[i - 1].isValue || !t[i + 1].isValue)
            return false;
        const double r = combine(t[i].op, t[i - 1].value, t[i + 1].value);
        t[i - 1] = valueToken(r);
        for (int32_t k = i; k + 2 < n; ++k)
            t[k] = t[k + 2];
        n -= 2;
        if (n == 1)
            return true;
    }
}

template <typename Combine>
int32_t evalRange(const FormulaToken* tokens, int32_t first, int32_t last, double* out, Combine& combine)
{
    *out = 0;
    const int32_t m0 = last - first + 1;
    if (m0 <= 0 || m0 > kFormulaTokens)
        return 0;
    FormulaToken local[kFormulaTokens];
    int32_t m = m0;
    std::memcpy(local, tokens + first, sizeof(FormulaToken) * size_t(m));
    if (m == 1) {
        if (!local[0].isValue)
            return 0;
        *out = local[0].value;
        return 1;
    }
    if (!applyPass(local, m, '*', '/', combine))
        return 0;
    if (m > 1 && !applyPass(local, m, '+', '-', combine))
        return 0;
    if (m != 1 || !local[0].isValue)
        return 0;
    *out = local[0].value;
    return 1;
}

// Parentheses first, innermost as they close, then the rest.
template <typename Combine> int32_t evalList(FormulaToken* tokens, int32_t n, double* out, Combine& combine)
{
    for (;;) {
        int32_t close = 0;
        while (close < n && !(tokens[close].isOperator && tokens[close].op == ')'))
            ++close;
        if (close == n)
            return evalRange(tokens, 0, n - 1, out, combine);
        int32_t open = close - 1;
        while (open >= 0 && !(tokens[open].isOperator && tokens[open].op == '('))
            --open;
        if (open < 0)
            return 0;
        double v;
        if (!evalRange(tokens, open + 1, close - 1, &v, combine))
            return 0;
        tokens[open] = valueToken(v);
        for (int32_t i = open + 1; i <= close; ++i)
            tokens[i] = FormulaToken {};
        n = compactTokens(tokens, n);
        if (n == 1) {
            *out = tokens[0].value;
            return 1;
        }
    }
}

// Fills tokens from the formula; names resolve through `slotOf`. With `refs`, every token that
// holds a field's value is listed with the value's offset in a record.
template <typename SlotOf>
int32_t tokenize(const char* formula, FormulaToken* tokens, const uint8_t* record, const char* ownName,
    const FieldDef* defs, int32_t count, SlotOf slotOf, std::vector<std::pair<int32_t, int32_t>>* refs)
{
    if (!formula || !tokens)
        return 0;
    const size_t len = strnlen(formula, kFormulaSize);
    int32_t n = 0;
    auto push = [&](const FormulaToken& t) {
        if (n >= kFormulaTokens)
            return false;
        tokens[n++] = t;
        return true;
    };
    size_t i = 0;
    while (i < len) {
        const char c = formula[i];
        if (c == ' ') {
            ++i;
            continue;
        }
        if (isDigit(c) || c == '.') {
            char digits[kFormulaSize + 1];
            size_t d = 0;
            int dots = 0;
            for (; i < len && (isDigit(formula[i]) || formula[i] == '.' || formula[i] == ' '); ++i) {
                if (formula[i] == ' ')
                    continue;
                dots += formula[i] == '.';
                digits[d++] = formula[i];
            }
            if (dots > 1)
                return FormulaResult::TwoFullStops;
            double v = 0;
            std::from_chars(digits, digits + d, v); // "." alone reads as 0
            if (!push(valueToken(v)))
                return 0;
            continue;
        }
        if (isOperator(c)) {
            FormulaToken t;
            t.isOperator = 1;
            t.op = c;
            if (!push(t))
                return 0;
            ++i;
            continue;
        }
        if (!isNameStart(c))
            return FormulaResult::Invalid;
        char name[kNameSize] {};
        size_t k = 0;
        bool tooLong = false;
        for (; i < len && (isNameStart(formula[i]) || isDigit(formula[i]) || formula[i] == ' '); ++i) {
            if (formula[i] == ' ')
                continue;
            if (k + 1 < sizeof name)
                name[k++] = formula[i] == '_' ? ' ' : formula[i];
            else
                tooLong = true; // longer than any field name can be
        }
        const bool own = ownName && std::strncmp(name, ownName, kNameSize) == 0;
        if (defs) {
            bool found = false;
            for (int32_t e = 0; !tooLong && e < count; ++e) {
                const FieldDef& d = defs[e];
                if (d.used && std::strncmp(d.name, name, kNameSize) == 0 && d.type == FieldType::Numeric
                    && d.subtype != FieldType::Calculated) {
                    found = true;
                    break;
                }
            }
            if (!found)
                return FormulaResult::Invalid;
            if (own)
                return FormulaResult::CalculatedOrOwn;
            if (!push(valueToken(1.0)))
                return 0;
            continue;
        }
        if (!record)
            return FormulaResult::Invalid;
        const auto* s = tooLong ? nullptr : slotOf(name);
        if (!s)
            return FormulaResult::NoSuchField;
        if (s->type != FieldType::Numeric)
            return FormulaResult::NotNumeric;
        if (s->subtype == FieldType::Calculated || own)
            return FormulaResult::CalculatedOrOwn;
        if (!push(valueToken(loadWord<double>(record + s->offset))))
            return 0;
        if (refs)
            refs->push_back({ n - 1, s->offset });
    }
    return n;
}

// Records the operations of an evaluation instead of doing them: values are register numbers.
struct FormulaCompiler {
    struct Operation {
        char op;
        int32_t target, x, y;
    };
    std::vector<double> initial; // the registers before a run: the numbers of the formula
    std::vector<Operation> code;
    double operator()(char op, double x, double y)
    {
        const int32_t target = int32_t(initial.size());
        initial.push_back(0.0);
        code.push_back({ op, target, int32_t(x), int32_t(y) });
        return double(target);
    }
};

// A Calculated field's formula made ready to run over records: the field values to load into
// registers, the operations in the evaluator's order, and where the result goes.
class CompiledFormula {
public:
    // False when the evaluator would fail on these tokens (the field then keeps its values).
    bool compile(FormulaToken* tokens, int32_t n, const std::vector<std::pair<int32_t, int32_t>>& fieldValues,
        int32_t resultOffset)
    {
        FormulaCompiler compiler;
        std::vector<int32_t> registerOf(size_t(n), -1);
        for (int32_t i = 0; i < n; ++i) {
            if (!tokens[i].isValue)
                continue;
            registerOf[size_t(i)] = int32_t(compiler.initial.size());
            compiler.initial.push_back(tokens[i].value);
            tokens[i].value = double(registerOf[size_t(i)]);
        }
        for (const auto& [token, offset] : fieldValues)
            m_loads.push_back({ registerOf[size_t(token)], offset });
        double result = 0;
        if (!evalList(tokens, n, &result, compiler))
            return false;
        m_initial = std::move(compiler.initial);
        m_code = std::move(compiler.code);
        m_result = int32_t(result);
        m_resultOffset = resultOffset;
        return true;
    }
    std::vector<double> initialRegisters() const { return m_initial; }
    // Computes the formula over the record in place and stores its value there.
    void run(uint8_t* record, double* registers) const
    {
        for (const Load& l : m_loads)
            registers[l.reg] = loadWord<double>(record + l.offset);
        for (const FormulaCompiler::Operation& o : m_code)
            registers[o.target] = apply(o.op, registers[o.x], registers[o.y]);
        storeWord<double>(record + m_resultOffset, registers[m_result]);
    }

private:
    struct Load {
        int32_t reg, offset;
    };
    std::vector<Load> m_loads;
    std::vector<double> m_initial;
    std::vector<FormulaCompiler::Operation> m_code;
    int32_t m_result { 0 };
    int32_t m_resultOffset { 0 };
};

} // namespace

void Table::underscoresToBlanks(char* text)
{
    for (; text && *text; ++text) {
        if (*text == '_')
            *text = ' ';
    }
}

int32_t Table::collapseTokens(int32_t first, int32_t last, FormulaToken* tokens, double value, int32_t compact)
{
    if (first < 0 || last >= kFormulaTokens || first > last)
        return 0;
    tokens[first] = valueToken(value);
    for (int32_t i = first + 1; i <= last; ++i)
        tokens[i] = FormulaToken {};
    return compact ? compactTokens(tokens, kFormulaTokens) : 0;
}

int32_t Table::evalTokenRange(int32_t first, int32_t last, const FormulaToken* tokens, double* out)
{
    if (!tokens || !out || first < 0 || last >= kFormulaTokens)
        return 0;
    Arithmetic arithmetic;
    return evalRange(tokens, first, last, out, arithmetic);
}

int32_t Table::evalTokens(FormulaToken* tokens, int32_t n, double* out)
{
    if (!tokens || !out || n <= 0 || n > kFormulaTokens)
        return 0;
    Arithmetic arithmetic;
    return evalList(tokens, n, out, arithmetic);
}

int32_t Table::tokenizeFormula(const char* formula, FormulaToken* tokens, const uint8_t* record, const char* ownName,
    const FieldDef* defs, int32_t count)
{
    return tokenize(formula, tokens, record, ownName, defs, count, [this](const char* n) { return slotOf(n); },
        nullptr);
}

int32_t Table::evalFormulaText(const char* field, const char* formula, double* out, const uint8_t* record,
    const FieldDef* defs, int32_t count)
{
    if (!out)
        return 0;
    FormulaToken tokens[kFormulaTokens];
    const int32_t n = tokenizeFormula(formula, tokens, record, field, defs, count);
    if (n <= 0)
        return n;
    if (n == 1) {
        if (!tokens[0].isValue)
            return 0;
        *out = tokens[0].value;
        return 1;
    }
    Arithmetic arithmetic;
    return evalList(tokens, n, out, arithmetic) ? 1 : 0;
}

int32_t Table::calcField(const char* field, double* out, const uint8_t* record)
{
    const FieldSlot* s = slotOf(field);
    if (!s || !record || s->type != FieldType::Numeric || s->subtype != FieldType::Calculated)
        return 0;
    char formula[kFormulaSize + 1] {};
    std::memcpy(formula, m_fields[s->index].formula, kFormulaSize);
    char name[kNameSize] {};
    std::memcpy(name, m_fields[s->index].name, kNameSize - 1);
    return evalFormulaText(name, formula, out, record, nullptr, 0);
}

int32_t Table::checkFormula(const FieldDef* defs, int32_t count, const char* field, const char* formula)
{
    double v = 0;
    if (!defs)
        return 0;
    return evalFormulaText(field, formula, &v, nullptr, defs, count);
}

int32_t Table::recalcAll()
{
    std::vector<const FieldSlot*> calculated;
    for (const FieldSlot& s : m_layout) {
        if (s.type == FieldType::Numeric && s.subtype == FieldType::Calculated && s.size >= 8)
            calculated.push_back(&s);
    }
    if (calculated.empty() || m_slotCount == 0)
        return 1;
    // Names resolve the same for every record: each formula is compiled once into a list of
    // operations on registers, run straight over the records in the block.
    std::vector<CompiledFormula> programs;
    for (const FieldSlot* s : calculated) {
        const FieldDef& def = m_fields[s->index];
        char formula[kFormulaSize + 1] {};
        std::memcpy(formula, def.formula, kFormulaSize);
        char name[kNameSize] {};
        std::memcpy(name, def.name, kNameSize - 1);
        std::vector<uint8_t> zeros(size_t(m_recordSize), 0);
        FormulaToken tokens[kFormulaTokens];
        std::vector<std::pair<int32_t, int32_t>> fieldValues;
        const int32_t n = tokenize(formula, tokens, zeros.data(), name, nullptr, 0,
            [this](const char* fieldName) { return slotOf(fieldName); }, &fieldValues);
        CompiledFormula c;
        if (n > 0 && c.compile(tokens, n, fieldValues, s->offset))
            programs.push_back(std::move(c));
    }
    // A record gets its stamps when one of its values is stored, and a formula that fails stores
    // nothing: without a working formula no record changes. Read-only users change none.
    if (programs.empty() || readOnly())
        return 1;
    const int64_t modifier = m_userId;
    const size_t size = size_t(m_recordSize);
    uint8_t* const block = m_block.data();
    auto recalcRange = [&](int64_t first, int64_t last) {
        std::vector<std::vector<double>> registers;
        for (const CompiledFormula& c : programs)
            registers.push_back(c.initialRegisters());
        bool changed = false;
        for (int64_t slot = first; slot < last; ++slot) {
            uint8_t* rec = block + size * size_t(slot);
            if (rec[offsetof(RecordHeader, status)] == RecordStatus::Free)
                continue;
            for (size_t p = 0; p < programs.size(); ++p)
                programs[p].run(rec, registers[p].data());
            storeWord<int64_t>(rec + offsetof(RecordHeader, modifier), modifier);
            rec[offsetof(RecordHeader, changed)] = 1;
            changed = true;
        }
        return changed;
    };
    const int32_t threads = tableThreadsFor(m_slotCount, tableThreading().minScanRecords);
    bool changed = false;
    if (threads == 1) {
        changed = recalcRange(0, m_slotCount);
    } else {
        TableWorkers workers(threads);
        std::vector<char> partChanged(size_t(threads), 0);
        workers.run(threads, [&](int32_t part) {
            int64_t first, last;
            partRange(m_slotCount, threads, part, first, last);
            partChanged[size_t(part)] = recalcRange(first, last) ? 1 : 0;
        });
        for (char c : partChanged)
            changed = changed || c;
    }
    if (changed)
        m_saved = 0;
    return 1;
}

} // namespace kelvra
