#pragma once
// One vCard as the values of the 32 address-book fields (AddressBookFields.h).
//
// Where the properties go:
//   N (family; given; additional; prefix)    surname, given name, middle name, prefix
//   ADR home / work (street, locality,       home or business street, city, state, postal code,
//     region, code, country)                   country; P.O. box and extended address join the
//                                              street. An ADR of neither type fills the home
//                                              address, or the business one when home is taken
//   EMAIL                                    e-mail (the first, or the first marked preferred)
//   TEL pager / cell / fax / work / home     pager, mobile, fax (business when work, else home),
//                                              business phone, home phone; any other phone the
//                                              home phone, or the business one when home is taken
//   URL                                      business home page when work, else personal
//   TITLE, NICKNAME, NOTE                    job title, nickname, notes (several NOTEs joined)
//   ORG (name; unit; ...)                    company, department (the units joined with ", ")
//   X-...OFFICE                              office location
//   X-...SPOUSE, RELATED;TYPE=spouse         spouse
//   BDAY, ANNIVERSARY, X-...ANNIVERSARY      birthday, anniversary
// FN and everything else have no field. A field takes the first value that reaches it, unless a
// later one is marked preferred and the first was not.
//
// Texts are trimmed; in single-line fields a line break becomes ", " and other control
// characters are dropped. Notes keep their line breaks as "\n". Dates are plain calendar dates
// (no time zone): YYYY-MM-DD or YYYYMMDD, with any time after "T" ignored; a date without a year
// (--MMDD, or an Apple card's omitted year) or outside the calendar leaves the field empty.

#include "core/Date.h"
#include "tabulon/vcard/AddressBookFields.h"
#include "tabulon/vcard/VCardReader.h"

#include <array>
#include <string>
#include <string_view>

namespace kelvra {

struct ContactValue {
    std::string text; // text fields; "" when absent
    Date date {}; // date fields; year 0 when absent
    bool preferred { false };

    bool present() const { return !text.empty() || date.year != 0; }
};

using ContactValues = std::array<ContactValue, kContactSlotCount>;

ContactValues contactFromVCard(const vcard::Card& card);

// A vCard date ("1960-03-15", "19600315", "1960-03-15T10:00:00Z"); false for a date without a
// year, day or month and for one the calendar does not hold.
bool parseVCardDate(std::string_view text, Date& out);

} // namespace kelvra
