/*
 * Makes repeatable contact rows and loads them into a table. makeContactRows draws one 64-bit
 * number per row and cuts the field values from its bits, adding the row index to name and email;
 * fillContactTable turns each row into a record. The seed is local, so every call restarts the
 * same sequence and a short run equals the start of a longer one.
 */
#include "bench/ContactRows.h"

#include "core/table/Table.h"

namespace kelvra {

namespace {

// Moves the caller's state on by a fixed step and returns a mixed copy of it, so x has to be kept
// between calls.
uint64_t splitmix(uint64_t& x)
{
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

std::vector<ContactRow> makeContactRows(int64_t n)
{
    std::vector<ContactRow> out;
    uint64_t seed = 42;
    static const char* first[] = { "Anna", "Ben", "Clara", "David", "Eva", "Farid", "Greta", "Hugo", "Ines", "Jon" };
    static const char* last[] = { "Meyer", "Okafor", "Lindqvist", "Rossi", "Tanaka", "Novak", "Silva", "Byrne" };
    out.reserve(size_t(n));
    for (int64_t i = 0; i < n; ++i) {
        uint64_t r = splitmix(seed);
        ContactRow row;
        row.name = std::string(first[r % 10]) + " " + last[(r >> 8) % 8] + " " + std::to_string(i);
        row.email = "user" + std::to_string(i) + "@example.org";
        row.city = "City " + std::to_string((r >> 16) % 100);
        row.phone = "+49 30 " + std::to_string(1000000 + (r >> 24) % 9000000);
        row.amount = double((r >> 32) % 100000) / 100.0;
        row.visits = double((r >> 40) % 500);
        row.code = int64_t(r);
        // Days stop at 28, so the date exists in every month.
        row.born = Date { int32_t(1 + r % 12), int32_t(1 + (r >> 4) % 28), int32_t(1930 + (r >> 12) % 80) };
        row.call = Time { int32_t((r >> 20) % 24), int32_t((r >> 28) % 60) };
        out.push_back(std::move(row));
    }
    return out;
}

void fillContactTable(Table& t, const std::vector<ContactRow>& rows)
{
    // One buffer serves all rows: each pass sets the same nine fields, so no value carries over.
    uint8_t* b = t.newRecBuffer();
    for (const ContactRow& r : rows) {
        t.setText(b, "Name", r.name.c_str(), int32_t(r.name.size() + 1));
        t.setText(b, "Email", r.email.c_str(), int32_t(r.email.size() + 1));
        t.setText(b, "City", r.city.c_str(), int32_t(r.city.size() + 1));
        t.setText(b, "Phone", r.phone.c_str(), int32_t(r.phone.size() + 1));
        t.setNumber(b, "Amount", r.amount);
        t.setNumber(b, "Visits", r.visits);
        t.setInt64(b, "Code", r.code);
        t.setDate(b, "Born", r.born.month, r.born.day, r.born.year);
        t.setTimeValue(b, "Call", r.call.hour, r.call.minute);
        t.addRecord(b, 0, nullptr);
    }
    t.freeRecBuffer(b);
}

} // namespace kelvra
