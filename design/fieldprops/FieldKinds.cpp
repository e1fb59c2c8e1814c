/*
 * Holds one constant row per offered kind of field and answers lookups in it by type and subtype.
 * The dialog fills its kind combo from the whole table and later looks up a stored pair; a null
 * answer marks a field whose kind has to be preserved, and a substitute row is built for it.
 */
#include "design/fieldprops/FieldKinds.h"

#include "core/table/FieldType.h"

#include <array>

namespace kelvra {

namespace {

using namespace FieldType;

//                 type     subtype            length must  len    list   dflt   fly    row
constexpr std::array<FieldKind, 16> kKinds { {
    { Text, General, 40, true, true, true, true, true, DefaultRow::Edit },
    { Text, Email, 80, true, true, true, true, true, DefaultRow::Edit },
    { Text, Web, 254, true, true, true, true, true, DefaultRow::Edit },
    { Text, Phone, 25, true, true, true, true, true, DefaultRow::Edit },
    { Text, Separator, 3, false, false, false, false, false, DefaultRow::Edit },
    { Text, CheckBox, 3, false, false, false, true, true, DefaultRow::CheckBox },
    { Numeric, Integer, 8, true, false, true, true, true, DefaultRow::Edit },
    { Numeric, Decimal, 8, true, false, true, true, true, DefaultRow::Edit },
    { Numeric, Percent, 8, true, false, true, true, true, DefaultRow::Edit },
    { Numeric, Calculated, 8, false, false, false, false, true, DefaultRow::Formula },
    { Numeric, AutoIncrementing, 8, false, false, false, true, true, DefaultRow::AutoNumber },
    { Numeric, Currency, 8, true, false, true, true, true, DefaultRow::Edit },
    { FieldType::Date, 0, 12, true, false, false, true, true, DefaultRow::Date },
    { FieldType::Time, 0, 8, true, false, false, true, true, DefaultRow::Time },
    { Memo, EmbeddedDocument, kMemoFieldLength, true, false, false, false, true, DefaultRow::Edit },
    { Memo, ExternalDocument, kMemoFieldLength, true, false, false, false, true, DefaultRow::Edit },
} };

} // namespace

std::span<const FieldKind> offeredFieldKinds() { return kKinds; }

// Both numbers must match. The Date and Time rows carry subtype 0, so a Date stored with another
// subtype is not found and is treated as a kept kind. The pointer leads into the constant table
// and stays valid for the whole run.
const FieldKind* findFieldKind(int32_t type, int32_t subtype)
{
    for (const FieldKind& k : kKinds) {
        if (k.type == type && k.subtype == subtype)
            return &k;
    }
    return nullptr;
}

FieldKind keptFieldKind(int32_t type, int32_t subtype)
{
    // A length of 0 makes applyKind propose none, so the length box keeps what it shows when this
    // kind is chosen.
    return FieldKind { type, subtype, 0, true, false, false, false, true, DefaultRow::Edit };
}

} // namespace kelvra
