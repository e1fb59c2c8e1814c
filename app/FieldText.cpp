/*
 * Turns record buffers into the texts shown on cards and in the detail panel. formatFieldValue is
 * the common path: valueText reads the field by its type, numberText finishes numbers by subtype,
 * and an empty result becomes the placeholder text. sortKeyLine builds on it, while sortKeyField
 * and previewFields only pick field definitions. The returned pointers lead into the table's own
 * definitions, so they must not outlive them.
 */
#include "app/FieldText.h"

#include "core/Date.h"
#include "core/Money.h"
#include "core/NumberText.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "widgets/UiText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace kelvra {

namespace {

std::string fieldName(const FieldDef& field)
{
    // Bounded by the array, because a name that fills it may have no terminating zero.
    return std::string(field.name, strnlen(field.name, sizeof field.name));
}

std::string numberText(const FieldDef& field, double value)
{
    // Infinity and NaN give an empty text, which formatFieldValue replaces with the placeholder.
    if (!std::isfinite(value))
        return {};
    switch (field.subtype) {
    case FieldType::Integer:
    case FieldType::AutoIncrementing:
        // Cuts toward zero before printing, so 3.9 shows as 3 and -3.9 as -3 instead of being
        // rounded.
        return Number::printFixed(std::trunc(value), 0);
    case FieldType::Percent:
        // The stored number is already the percentage: 12.5 is printed as 12.5 with two decimals,
        // not multiplied by 100.
        return Number::printFixed(value, 2) + "%";
    case FieldType::Currency: {
        MoneyValue money;
        Money::setCurrency(money, "");
        money.amount = value;
        std::string text;
        Money::formatText(money, text);
        return text;
    }
    case FieldType::Decimal:
    case FieldType::Calculated:
    case FieldType::Summary:
        return Number::printFixed(value, 2);
    default:
        return {};
    }
}

std::string valueText(const Table& table, const FieldDef& field, const uint8_t* record)
{
    const std::string name = fieldName(field);
    switch (field.type) {
    case FieldType::Text: {
        // One byte more than the data size, all zero, so a text that fills the field still ends.
        std::vector<char> buffer(size_t(std::max(field.dataSize, 0)) + 1, 0);
        if (!table.getTextField(record, name.c_str(), buffer.data()))
            return {};
        return std::string(buffer.data());
    }
    case FieldType::Numeric: {
        double value = 0;
        if (!table.getNumber(record, name.c_str(), &value))
            return {};
        return numberText(field, value);
    }
    case FieldType::Date: {
        Date date;
        std::string text;
        if (!table.getDate(record, name.c_str(), &date) || !Date::isValid(date))
            return {};
        Date::format(date, text, '/', Date::regionalOrder());
        return text;
    }
    case FieldType::Time: {
        Time time;
        std::string text;
        if (!table.getTime(record, name.c_str(), &time) || !Time::isValid(time))
            return {};
        Time::format(time, text, ':', Time::regionalClock());
        return text;
    }
    default:
        return {};
    }
}

} // namespace

std::optional<std::string> formatFieldValue(const Table& table, const FieldDef& field, const uint8_t* record)
{
    // Distinct from an empty value: nullopt makes sortKeyLine leave the part out, where an empty
    // value shows the placeholder.
    if (field.dataSize <= 0)
        return std::nullopt;
    // A null record is allowed and gives the placeholder.
    std::string text = record ? valueText(table, field, record) : std::string();
    if (text.empty())
        text = uiText(glueText::kEmptyValue);
    return text;
}

const FieldDef* sortKeyField(const Table& table, int n)
{
    const FieldDef* defs = table.fieldDefs();
    if (!defs || n < 1 || n > 3)
        return nullptr;
    for (int i = 0; i < kMaxFields; ++i)
        if (defs[i].used && defs[i].sortIndex == n)
            return &defs[i];
    return nullptr;
}

std::string sortKeyLine(const Table& table, const uint8_t* record, int n)
{
    const FieldDef* key = sortKeyField(table, n);
    if (!key)
        return {};
    std::optional<std::string> text = formatFieldValue(table, *key, record);
    if (!text)
        return {};
    const std::string companion(key->companionName, strnlen(key->companionName, sizeof key->companionName));
    if (!companion.empty()) {
        // A companion name that matches no field is ignored and the key's value stands alone. A
        // companion that exists but is empty still adds a blank and the placeholder.
        if (const FieldDef* shown = table.field(companion.c_str())) {
            if (std::optional<std::string> extra = formatFieldValue(table, *shown, record))
                *text += " " + *extra;
        }
    }
    return *text;
}

std::vector<const FieldDef*> previewFields(const Table& table, int limit)
{
    // By display position: a position outside 0..199 takes no place; two fields claiming one place
    // keep the first.
    std::array<const FieldDef*, kMaxFields> byPosition {};
    const FieldDef* defs = table.fieldDefs();
    for (int i = 0; defs && i < kMaxFields; ++i) {
        const FieldDef& d = defs[i];
        int32_t position = 0;
        std::memcpy(&position, &d.displayOrder, sizeof position);
        // The preview flag is not tested here, so a hidden field also takes its place and keeps
        // out a later field with the same position.
        if (!d.used || position < 0 || position >= kMaxFields || byPosition[size_t(position)])
            continue;
        byPosition[size_t(position)] = &d;
    }
    std::vector<const FieldDef*> out;
    // Walking the places in order sorts the fields without a sort, and gaps are skipped. Hidden
    // fields do not count towards the limit; a limit of 0 or less gives an empty list.
    for (const FieldDef* d : byPosition)
        if (d && d->showOnPreview && int(out.size()) < limit)
            out.push_back(d);
    return out;
}

} // namespace kelvra
