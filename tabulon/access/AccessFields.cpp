/*
 * Turns the columns of an Access table into a list of import fields, then writes cell values into
 * them. planAccessFields runs first and notes for each column where its fields start;
 * setAccessValue later takes that index with the column's type and one cell. Both switch on the
 * same type codes, so a type added to fieldKind also needs a case in setAccessValue, or its field
 * stays empty. A date/time column takes two neighbouring fields, date first, and planning and
 * writing must agree on that order. No state is kept between calls.
 */
#include "tabulon/access/AccessFields.h"

#include "core/Calendar.h"
#include "tabulon/TabulonApp.h"

#include <cmath>

namespace kelvra {

namespace {

// The kind of the (first) field of a column type; false for a type without a field.
bool fieldKind(int type, ImportFieldKind& kind)
{
    switch (type) {
    case AccessType::Boolean: kind = ImportFieldKind::CheckBox; return true;
    case AccessType::Byte:
    case AccessType::Integer:
    case AccessType::Long: kind = ImportFieldKind::Integer; return true;
    case AccessType::Currency: kind = ImportFieldKind::Currency; return true;
    case AccessType::Single:
    case AccessType::Double:
    case AccessType::Numeric: kind = ImportFieldKind::Decimal; return true;
    case AccessType::Guid: kind = ImportFieldKind::Text; return true;
    case AccessType::DateTime:
    case AccessType::DateTimeExtended: kind = ImportFieldKind::Date; return true;
    case AccessType::Complex: kind = ImportFieldKind::Text; return true;
    case AccessType::Text: kind = ImportFieldKind::Text; return true;
    case AccessType::Memo: kind = ImportFieldKind::MultiLineText; return true;
    // Leaves kind unset, so a caller may read it only after true.
    default: return false;
    }
}

} // namespace

bool isDateTime(int type)
{
    return type == AccessType::DateTime || type == AccessType::DateTimeExtended;
}

AccessFieldPlan planAccessFields(const std::vector<AccessColumn>& columns)
{
    AccessFieldPlan plan;
    for (const AccessColumn& c : columns) {
        ImportFieldKind kind;
        // An unreadable column gets -1 even when its type has a field, which keeps firstField at
        // one entry per column.
        if (c.unreadable || !fieldKind(c.type, kind)) {
            plan.firstField.push_back(-1);
            continue;
        }
        // Taken before the push, so it is the index the next field will get. Columns of type Long,
        // DateTime and Text give 0, 1 and 3, because the date column fills 1 and 2.
        plan.firstField.push_back(int32_t(plan.fields.size()));
        if (isDateTime(c.type)) {
            plan.fields.push_back({ c.name + " - " + TabulonApp::text(TabulonText::DateHalfSuffix),
                ImportFieldKind::Date, 0 });
            plan.fields.push_back({ c.name + " - " + TabulonApp::text(TabulonText::TimeHalfSuffix),
                ImportFieldKind::Time, 0 });
        } else {
            plan.fields.push_back({ c.name, kind, 0 });
        }
    }
    return plan;
}

bool splitOleDate(double value, Date& date, Time& time, bool& dateValid)
{
    // About 1e7 days either way is far beyond any calendar a date field can hold.
    if (!std::isfinite(value) || std::fabs(value) > 1e7)
        return false;
    // Truncation goes toward zero, so the fraction can be taken by size whatever the sign. For
    // -1.25 the day is -1 and the fraction 0.25, which is 1899-12-29 at 6:00.
    double whole = std::trunc(value);
    auto days = int64_t(whole);
    // Rounded to the second (a stored 14:05 may read 14:04:59.99999), then the seconds dropped.
    auto seconds = int64_t(std::llround(std::fabs(value - whole) * 86400.0));
    if (seconds >= 86400) {
        seconds -= 86400;
        days += value < 0 ? -1 : 1;
    }
    int64_t minutes = seconds / 60;
    int32_t year = 0, month = 0, day = 0;
    // Moves the count from 1899-12-30 to the calendar's own day numbers: 2.5 becomes 1900-01-01,
    // with 12:00 from the fraction.
    calendar::civilFromDays(days + calendar::daysFromCivil(1899, 12, 30), year, month, day);
    date = Date { month, day, year };
    time = Time { int32_t(minutes / 60), int32_t(minutes % 60) };
    // A day the date field cannot hold still returns true, so that the caller can keep the time of
    // day.
    dateValid = Date::isValid(date) != 0;
    return true;
}

void setAccessValue(ImportTable& table, int32_t firstField, int type, const AccessCell& cell)
{
    if (firstField < 0 || cell.null)
        return;
    switch (type) {
    case AccessType::Boolean: table.setText(firstField, cell.integer ? "1" : "0"); break;
    case AccessType::Byte:
    case AccessType::Integer:
    case AccessType::Long: table.setNumber(firstField, double(cell.integer)); break;
    // Divided, not multiplied by 0.0001: 29 / 10000.0 is the double nearest 0.0029, 29 * 0.0001 is not.
    case AccessType::Currency: table.setNumber(firstField, double(cell.integer) / 10000.0); break;
    case AccessType::Single:
    case AccessType::Double:
    case AccessType::Numeric: table.setNumber(firstField, cell.real); break;
    case AccessType::Guid: table.setText(firstField, cell.text); break;
    case AccessType::DateTime:
    case AccessType::DateTimeExtended: {
        Date date;
        Time time;
        bool dateValid = false;
        if (!splitOleDate(cell.real, date, time, dateValid))
            break;
        if (dateValid)
            table.setDate(firstField, date.month, date.day, date.year);
        // Relies on planAccessFields having put the time field right after the date field.
        table.setTime(firstField + 1, time.hour, time.minute);
        break;
    }
    case AccessType::Text:
    case AccessType::Complex:
        if (!cell.text.empty())
            table.setText(firstField, cell.text);
        break;
    // An empty memo stores nothing, rather than a blob of one zero byte.
    case AccessType::Memo:
        // Kept whole: a memo is the one place a long text has.
        if (!cell.text.empty())
            table.setBlob(firstField, cell.text.c_str(), cell.text.size() + 1);
        break;
    default: break;
    }
}

} // namespace kelvra
