/*
 * Turns a template text file into field definitions of one table and value-list rows of another.
 * readDatabaseTemplate picks the numbered field sections, sorts them and gives each to
 * addTemplateField, which validates the section, works out type and automatic value, and adds the
 * field before its list. SectionValues stands between this code and the parsed document: it makes
 * an empty value look like a missing key and cuts long ones. A refused field is skipped and
 * reading goes on with the next section.
 */
#include "design/templates/DatabaseTemplate.h"

#include "core/CNumber.h"
#include "core/IniDocument.h"
#include "core/IniStore.h"
#include "core/TextCopy.h"
#include "core/database/MemDBFile.h"
#include "core/table/BoundedText.h"
#include "core/table/Table.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace kelvra {

namespace {

// Byte limits of what is read from a template: values were always read into 255-byte buffers.
constexpr size_t kValueBytes = 254;
constexpr size_t kFormulaBytes = 523;
constexpr size_t kListValueBytes = 98;
constexpr int32_t kMemoLength = 293;

bool sameName(std::string_view a, std::string_view b) { return ini::foldName(a) == ini::foldName(b); }

// One section of a template: a key is present only when its value is not empty.
class SectionValues {
public:
    SectionValues(const IniDocument& file, std::string_view section) : m_file(file), m_section(section) { }

    std::optional<std::string> text(std::string_view key, size_t maxBytes = kValueBytes) const
    {
        const std::string* v = m_file.find(m_section, key);
        if (!v || v->empty())
            return std::nullopt;
        return v->substr(0, utf8FitLength(*v, maxBytes));
    }
    // A missing key reads as 0, so a caller cannot tell it from a written 0. The switches read in
    // addTemplateField rely on this: absent means off.
    int32_t number(std::string_view key) const
    {
        auto v = text(key);
        return v ? atoiC(*v) : 0;
    }

private:
    // Both members are borrowed: the document and the characters of the section name must outlive
    // this object.
    const IniDocument& m_file;
    std::string_view m_section;
};

struct Kind {
    const char* name;
    int32_t subtype;
    int32_t length; // 0: the LENGTH key gives it
};

// CheckBox and Separator carry a fixed length of 3, so a LENGTH key in their section is ignored.
constexpr std::array<Kind, 6> kTextKinds { { { "General", FieldType::General, 0 }, { "Email", FieldType::Email, 0 },
    { "Web", FieldType::Web, 0 }, { "Phone", FieldType::Phone, 0 }, { "CheckBox", FieldType::CheckBox, 3 },
    { "Separator", FieldType::Separator, 3 } } };
constexpr std::array<Kind, 6> kMemoKinds { { { "Multi line text", FieldType::MultiLineText, kMemoLength },
    { "Table", FieldType::TableMemo, kMemoLength }, { "Embedded document", FieldType::EmbeddedDocument, kMemoLength },
    { "External document", FieldType::ExternalDocument, kMemoLength },
    { "Embedded image", FieldType::EmbeddedImage, kMemoLength },
    { "External image", FieldType::ExternalImage, kMemoLength } } };
constexpr std::array<Kind, 7> kNumericKinds { { { "Integer", FieldType::Integer, 8 },
    { "Decimal", FieldType::Decimal, 8 }, { "Precent", FieldType::Percent, 8 },
    { "Calculated", FieldType::Calculated, 8 }, { "Summary", FieldType::Summary, 8 },
    { "AutoIncrementing", FieldType::AutoIncrementing, 8 }, { "Currency", FieldType::Currency, 8 } } };

// A missing SUBTYPE finds nothing, like an unknown one. The answer points into one of the constant
// tables above, so it stays valid for the whole run.
template <size_t N> const Kind* findKind(const std::array<Kind, N>& kinds, const std::optional<std::string>& name)
{
    if (!name)
        return nullptr;
    for (const Kind& k : kinds) {
        if (sameName(*name, k.name))
            return &k;
    }
    return nullptr;
}

struct TypeAndSize {
    int32_t type { 0 };
    int32_t subtype { 0 };
    int32_t length { 0 };
};

// The field's type, subtype and data length, or nothing when the template asks for a kind that
// does not exist or a Text length outside 3..255.
std::optional<TypeAndSize> typeOf(const SectionValues& values)
{
    // TYPE is dereferenced unchecked: the caller must have made sure that it is present, as
    // addTemplateField does.
    const std::string type = *values.text("TYPE");
    const auto subtype = values.text("SUBTYPE");
    // Date and Time are settled before SUBTYPE is looked at, so a missing or odd subtype does not
    // refuse them.
    if (sameName(type, "Date"))
        return TypeAndSize { FieldType::Date, 0, 12 };
    if (sameName(type, "Time"))
        return TypeAndSize { FieldType::Time, 0, 8 };
    if (sameName(type, "Text")) {
        const Kind* k = findKind(kTextKinds, subtype);
        if (!k)
            return std::nullopt;
        // A General field without LENGTH gets 0 here and is refused by the range check; a CheckBox
        // gets 3 and passes.
        int32_t length = k->length ? k->length : values.number("LENGTH");
        if (length < 3 || length > 255)
            return std::nullopt;
        return TypeAndSize { FieldType::Text, k->subtype, length };
    }
    // What is left is Memo or Numeric. A TYPE of "Money" with SUBTYPE "Integer" becomes a Numeric
    // field of length 8, while "Money" with "General" finds no numeric kind and is refused.
    const bool memo = sameName(type, "Memo");
    const Kind* k = memo ? findKind(kMemoKinds, subtype) : findKind(kNumericKinds, subtype);
    if (!k)
        return std::nullopt;
    return TypeAndSize { memo ? FieldType::Memo : FieldType::Numeric, k->subtype, k->length };
}

// Looks at the first character alone: "-" and "-x" both give '-', while "up" or a missing key
// gives '+'.
char autoOperator(const std::optional<std::string>& direction)
{
    if (direction && std::strchr("+-*/", (*direction)[0]))
        return (*direction)[0];
    return '+';
}

// Appends the value list of `field` from the section `listSection`: keys "1", "2", ... up to the
// first missing one. Answers the number of rows added.
int32_t addValueList(const IniDocument& file, const std::string& listSection, const char* field, Table* listItems)
{
    if (!listItems)
        return 0;
    uint8_t* row = listItems->newRecBuffer();
    if (!row)
        return 0;
    SectionValues list(file, listSection);
    char fieldName[kNameSize];
    copyBoundedText(fieldName, sizeof fieldName, field);
    int32_t added = 0;
    // With keys 1, 2 and 4 the loop stops at 3, and 4 is not read; an empty value stops it too. A
    // row the table refuses does not end the loop, it is just not counted.
    for (int32_t i = 1;; ++i) {
        auto value = list.text(formatIntC(i), kListValueBytes);
        if (!value)
            break;
        // One buffer serves all rows, so it is cleared before each to keep the previous item out
        // of the new one.
        listItems->clearRecBuffer(row);
        listItems->setText(row, "FieldName", fieldName, int32_t(std::strlen(fieldName) + 1));
        listItems->setText(row, "ListItem", value->c_str(), int32_t(value->size() + 1));
        if (listItems->addRecord(row, 0, nullptr))
            ++added;
    }
    listItems->freeRecBuffer(row);
    return added;
}

// "FIELD_<k>" with k written as "%d" writes a positive number; 0 for any other name.
int32_t fieldSectionNumber(std::string_view name)
{
    constexpr std::string_view prefix = "field_";
    const std::string folded = ini::foldName(name);
    // Equal length would mean "field_" with no digits after it, so the name must be longer than
    // the prefix.
    if (folded.size() <= prefix.size() || folded.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const std::string_view digits = std::string_view(folded).substr(prefix.size());
    // Refusing a leading zero keeps "FIELD_01" from standing beside "FIELD_1" as a second section
    // 1. Ten digits are enough for INT32_MAX, and their largest value, 9999999999, fits the 64-bit
    // sum, so the loop cannot overflow.
    if (digits.size() > 10 || digits[0] == '0')
        return 0;
    int64_t k = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        k = k * 10 + (c - '0');
    }
    return k <= INT32_MAX ? int32_t(k) : 0;
}

} // namespace

int32_t addTemplateField(const IniDocument& file, std::string_view section, Table* data, Table* listItems,
    int32_t displayPosition)
{
    if (!data)
        return 0;
    SectionValues values(file, section);
    const auto name = values.text("NAME");
    // The check for TYPE has to come before typeOf, which reads it without asking.
    if (!name || !values.text("TYPE"))
        return 0;
    // A name longer than a field name is not valid, rather than cut into another name.
    if (name->size() >= size_t(kNameSize) || !Table::isValidFieldName(name->c_str()) || data->hasField(name->c_str()))
        return 0;
    const auto kind = typeOf(values);
    if (!kind)
        return 0;

    uint8_t autoKind = AutoValue::None;
    std::string defaultText;
    std::string formula;
    double start = 0;
    double step = 0;
    char op = 0;
    const auto defaultValue = values.text("DEFAULTTEXT");
    // One automatic value at most is chosen, by type first. A DEFAULTTEXT of "0" on a Date field
    // therefore leaves it without one instead of becoming literal text, and an AutoIncrementing
    // field does not look at DEFAULTTEXT at all.
    if (kind->type == FieldType::Date || kind->type == FieldType::Time) {
        if (defaultValue && (*defaultValue)[0] == '1')
            autoKind = kind->type == FieldType::Date ? AutoValue::Today : AutoValue::Now;
    } else if (kind->type == FieldType::Numeric && kind->subtype == FieldType::AutoIncrementing) {
        autoKind = AutoValue::AutoNumber;
        start = values.number("AINCREMENT_START");
        step = values.number("AINCREMENT_STEP");
        op = autoOperator(values.text("AINCREMENT_DIRECTION"));
    } else if (defaultValue) {
        autoKind = AutoValue::DefaultText;
        defaultText = *defaultValue;
    }
    if (kind->type == FieldType::Numeric
        && (kind->subtype == FieldType::Calculated || kind->subtype == FieldType::Summary)) {
        formula = values.text("FORMULA", kFormulaBytes).value_or("");
    }

    FieldDef def {};
    Table::defineField(&def, name->c_str(), kind->type, kind->subtype, kind->length, formula.c_str(), autoKind,
        defaultText.c_str(), start, step, op, nullptr);
    const int32_t sortIndex = values.number("SORT_INDEX");
    // The range is tested before the value is narrowed to a byte: 257 becomes 0 here, where the
    // cast alone would turn it into 1.
    def.sortIndex = uint8_t(sortIndex >= 1 && sortIndex <= 3 ? sortIndex : 0);
    def.sortDirection = values.number("SORT_DIRECTION") == 1 ? 1 : 0;
    def.displayOrder = displayPosition;
    def.hideOnForm = values.number("HIDE_ON_FORM") != 0 ? 1 : 0;
    copyBoundedText(def.companionName, sizeof def.companionName, values.text("SHOW_WITH_FIELD").value_or("").c_str());
    def.mustHaveData = values.number("MUST_HAVES_DATA") != 0 ? 1 : 0;
    if (auto fly = values.text("FLYTEXT"))
        copyBoundedText(def.flyText, sizeof def.flyText, fly->c_str());
    if (values.number("SHOW_ON_PREVIEW") != 0)
        def.showOnPreview = 1;
    // The field goes in before its value list, so a field the table refuses leaves no list rows
    // behind.
    if (data->addFields(&def, 1) != 1)
        return 0;

    if (auto listSection = values.text("LISTITEMS")) {
        // The rows are stored under the field's name, while the field remembers the section's
        // name. That name is set only when at least one row was stored, so an empty or missing
        // list section leaves the field without a list.
        if (addValueList(file, *listSection, name->c_str(), listItems) > 0)
            data->setFieldListName(name->c_str(), listSection->c_str());
    }
    return 1;
}

int32_t readDatabaseTemplate(const std::string& path, Table* data, Table* listItems)
{
    if (!data)
        return 0;
    // Naming the tables and giving LISTITEM its fields comes before the file is opened, so both
    // are also done when the template cannot be read.
    data->setName("DATA");
    if (listItems) {
        listItems->setName("LISTITEM");
        if (listItems->fieldCount() == 0)
            MemDBFile::defineListItemTable(listItems);
    }
    const auto file = ini::load(path);
    if (!file)
        return 0;
    const std::string* declared = file->find("HEADER", "NM_FIELDS");
    if (!declared || declared->empty())
        return 0;
    const int32_t n = atoiC(*declared);

    // The sections FIELD_1 .. FIELD_n in number order. Walking the file's own sections rather than
    // counting to n keeps a template that declares two billion fields from taking hours.
    std::vector<std::pair<int32_t, std::string>> sections;
    for (const std::string& s : file->sectionNames()) {
        const int32_t k = fieldSectionNumber(s);
        if (k >= 1 && k <= n)
            sections.emplace_back(k, s);
    }
    // Pairs compare by number first, so FIELD_2 comes before FIELD_10, which sorting by name alone
    // would reverse.
    std::sort(sections.begin(), sections.end());
    int32_t added = 0;
    // The count so far doubles as the display position, which leaves no gaps: when FIELD_2 of
    // three is refused, FIELD_1 gets position 0 and FIELD_3 gets 1.
    for (const auto& [k, section] : sections)
        added += addTemplateField(*file, section, data, listItems, added);
    return n;
}

} // namespace kelvra
