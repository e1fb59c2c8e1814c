/*
 * Finds the other names under which a contact field may be known. The lookup goes through a fixed
 * table of groups, stops at the first group that contains the name, and returns the rest of that
 * group in table order, which makes the order within a group its ranking.
 */
#include "exchange/FieldEquivalents.h"

#include <initializer_list>

namespace kelvra {

namespace {

using Group = std::initializer_list<std::string_view>;

// The home half of an address book entry comes before its business half: a personal contacts
// database is the more common target.
const std::initializer_list<Group> kGroups = {
    { "Last name", "Surname", "Family name", "Name" },
    { "First name", "Given name", "Forename" },
    { "Phone", "Home phone", "Telephone", "Phone number", "Business phone", "Home phone 2", "Other phone" },
    { "Mobile", "Mobile phone", "Cell phone", "Cellphone", "Cell", "Mobile number" },
    { "Email", "E-mail", "E-mail address", "Email address", "Mail", "E-mail 2" },
    { "Web", "Personal web page", "Web page", "Website", "Homepage", "Business web page", "URL" },
    { "Street", "Home street", "Address", "Street address", "Business street", "Other street" },
    { "City", "Home city", "Town", "Business city", "Other city" },
    { "Postcode", "Home postal code", "Postal code", "ZIP", "ZIP code", "Post code", "Business postal code",
        "Other postal code" },
    { "State", "Home state", "Region", "Business state", "Other state" },
    { "Country", "Home country", "Country/Region", "Business country", "Other country" },
    { "Fax", "Home fax", "Business fax", "Other fax" },
    { "Position", "Job title", "Profession" },
    { "Company", "Organization", "Organisation" },
    { "Notes", "Note", "Comments", "Remarks" },
    { "Birthday", "Date of birth", "Birth date" },
};

// Only A to Z are folded; other bytes, such as those of accented letters in UTF-8, must be equal
// as they stand.
bool sameName(std::string_view a, std::string_view b)
{
    // Equal lengths also keep b[i] in range in the loop below.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] - 'A' + 'a') : b[i];
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

// The returned views point at the string literals of the table, so they stay valid after the call.
// "zip" gives "Postcode" first and leaves out "ZIP" itself.
std::vector<std::string_view> equivalentFieldNames(std::string_view name)
{
    std::vector<std::string_view> out;
    for (const Group& group : kGroups) {
        bool member = false;
        for (std::string_view n : group)
            member = member || sameName(n, name);
        if (!member)
            continue;
        for (std::string_view n : group) {
            if (!sameName(n, name))
                out.push_back(n);
        }
        // No name stands in two groups, so the first match is the only one; a name added to a
        // second group would not be found there.
        break;
    }
    return out;
}

} // namespace kelvra
