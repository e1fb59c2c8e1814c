// Calculated fields: the formula tokenizer, the evaluator and the recalculation of every record.
//
// Formula language: numbers (digits and one full stop), names of Numeric fields ('_' standing for
// a blank), + - * / and parentheses. Blanks are ignored everywhere, also inside numbers and names.
// '*' and '/' bind tighter than '+' and '-', equal strengths apply left to right, there is no
// unary minus, and a division by 0 gives 0.
#include "core/table/Table.h"

#include "core/table/BoundedText.h"
#include "core/table/TableInternal.h"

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

// One pass over the binary operators a and b of a range without parentheses.
bool applyPass(FormulaToken* t, int32_t& n, char a, char b)
{
    for (;;) {
        int32_t i = 0;
        while (i < n && !(t[i].isOperator && (t[i].op == a || t[i].op == b)))
            ++i;
        if (i == n)
            return true;
        if (i == 0 || i == n - 1 || !t[i - 1].isValue || !t[i + 1].isValue)
            return false;
        const double x = t[i - 1].value, y = t[i + 1].value;
        double r;
        switch (t[i].op) {
        case '*':
            r = x * y;
            break;
        case '/':
            r = y == 0 ? 0 : x / y;
            break;
        case '+':
            r = x + y;
            break;
        default:
            r = x - y;
            break;
        }
        t[i - 1] = valueToken(r);
        for (int32_t k = i; k + 2 < n; ++k)
            t[k] = t[k + 2];
        n -= 2;
        if (n == 1)
            return true;
    }
}

int32_t evalRange(const FormulaToken* tokens, int32_t first, int32_t last, double* out)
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
    if (!applyPass(local, m, '*', '/'))
        return 0;
    if (m > 1 && !applyPass(local, m, '+', '-'))
        return 0;
    if (m != 1 || !local[0].isValue)
        return 0;
    *out = local[0].value;
    return 1;
}

// Parentheses first, innermost as they close, then the rest.
int32_t evalList(FormulaToken* tokens, int32_t n, double* out)
{
    for (;;) {
        int32_t close = 0;
        while (close < n && !(tokens[close].isOperator && tokens[close].op == ')'))
            ++close;
        if (close == n)
            return evalRange(tokens, 0, n - 1, out);
        int32_t open = close - 1;
        while (open >= 0 && !(tokens[open].isOperator && tokens[open].op == '('))
            --open;
        if (open < 0)
            return 0;
        double v;
        if (!evalRange(tokens, open + 1, close - 1, &v))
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
    return evalRange(tokens, first, last, out);
}

int32_t Table::evalTokens(FormulaToken* tokens, int32_t n, double* out)
{
    if (!tokens || !out || n <= 0 || n > kFormulaTokens)
        return 0;
    return evalList(tokens, n, out);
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
    return evalList(tokens, n, out) ? 1 : 0;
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
    // Names resolve the same for every record: prepare each formula once, as a token list whose
    // field values are filled in per record.
    struct Compiled {
        int32_t offset;
        std::vector<FormulaToken> tokens;
        std::vector<std::pair<int32_t, int32_t>> fieldValues; // token index, value offset
        bool ok;
    };
    std::vector<Compiled> programs;
    for (const FieldSlot* s : calculated) {
        Compiled c { s->offset, {}, {}, false };
        const FieldDef& def = m_fields[s->index];
        char formula[kFormulaSize + 1] {};
        std::memcpy(formula, def.formula, kFormulaSize);
        char name[kNameSize] {};
        std::memcpy(name, def.name, kNameSize - 1);
        std::vector<uint8_t> zeros(size_t(m_recordSize), 0);
        FormulaToken tokens[kFormulaTokens];
        const int32_t n = tokenize(formula, tokens, zeros.data(), name, nullptr, 0,
            [this](const char* fieldName) { return slotOf(fieldName); }, &c.fieldValues);
        if (n > 0) {
            c.ok = true;
            c.tokens.assign(tokens, tokens + n);
        }
        programs.push_back(std::move(c));
    }
    uint8_t* buffer = newRecBuffer();
    if (!buffer)
        return 0;
    FormulaToken work[kFormulaTokens];
    for (int32_t slot = 0; slot < m_slotCount; ++slot) {
        if (slotPtr(slot)[offsetof(RecordHeader, status)] == RecordStatus::Free)
            continue;
        readRecord(buffer, slot);
        bool stored = false;
        for (const Compiled& c : programs) {
            if (!c.ok)
                continue;
            const int32_t n = int32_t(c.tokens.size());
            std::memcpy(work, c.tokens.data(), sizeof(FormulaToken) * size_t(n));
            for (const auto& fv : c.fieldValues)
                work[fv.first].value = loadWord<double>(buffer + fv.second);
            double v = 0;
            int32_t r;
            if (n == 1) {
                r = work[0].isValue ? 1 : 0;
                v = work[0].value;
            } else {
                r = evalList(work, n, &v);
            }
            if (r == 1) {
                storeWord<double>(buffer + c.offset, v);
                stored = true;
            }
        }
        if (stored)
            updateRecord(buffer, slot);
    }
    freeRecBuffer(buffer);
    return 1;
}

} // namespace kelvra
