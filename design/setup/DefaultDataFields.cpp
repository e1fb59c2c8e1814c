/*
 * Appends two memo fields to a table and recognises them again by name; the names come from shared
 * constants, so both functions have to agree on them.
 */
#include "design/setup/DefaultDataFields.h"

#include "core/table/Table.h"

#include <cstring>
#include <string_view>

namespace kelvra {

namespace {
constexpr int32_t kMemoLength = 293;
}

int32_t addDefaultDataFields(Table* table)
{
    if (!table)
        return 0;
    // Read before the fields go in, since the count is the position of the first new one: with 5
    // fields present, Notes gets 5 and Image 6.
    const int32_t n = table->fieldCount();
    FieldDef defs[2] {};
    Table::defineField(&defs[0], kNotesField, FieldType::Memo, FieldType::MultiLineText, kMemoLength, nullptr,
        AutoValue::None, nullptr, 0, 0, 0, nullptr);
    Table::defineField(&defs[1], kImageField, FieldType::Memo, FieldType::EmbeddedImage, kMemoLength, nullptr,
        AutoValue::None, nullptr, 0, 0, 0, nullptr);
    const int32_t added = table->addFields(defs, 2);
    if (FieldDef* notes = table->field(kNotesField))
        notes->displayOrder = n;
    if (FieldDef* image = table->field(kImageField))
        image->displayOrder = n + 1;
    return added == 2 ? 1 : 0;
}

int32_t isFixedField(const FieldDef& def)
{
    // The length is bounded by the array, so a name that fills it without a terminator is still
    // read within its limits.
    const size_t len = strnlen(def.name, sizeof def.name);
    const std::string_view name(def.name, len);
    return name == kNotesField || name == kImageField ? 1 : 0;
}

} // namespace kelvra
