#pragma once
// The contact-like rows every table-engine benchmark feeds to Kelvra and to SQLite alike: the
// same seeded values for both, so the two do the same work.

#include "core/Date.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

class Table;

struct ContactRow {
    std::string name, email, city, phone;
    double amount, visits;
    int64_t code;
    Date born;
    Time call;
};

// n rows from a fixed seed: names of 10 x 8 first/last names and a number, 100 cities,
// amounts 0..999.99, birth dates 1930..2009.
std::vector<ContactRow> makeContactRows(int64_t n);

// Adds every row as a record; the table holds at least the fields Name, Email, City, Phone
// (text), Amount, Visits (numeric), Code (Int64), Born (date) and Call (time).
void fillContactTable(Table& table, const std::vector<ContactRow>& rows);

} // namespace kelvra
