#pragma once
// Names that mean the same field in the contact files other programs write and in the databases
// Kelvra ships: the one table the import's automatic pairing reads after equal names. Each
// group lists the names of one kind of field, the most likely partner first; a target field
// whose name is in a group takes the first free source field named by another name of the group,
// in the group's order. Names compare as the pairing compares them (ASCII letters without case).
//
// The groups cover the templates' contact fields (Last name, First name, Phone, Mobile, Email,
// Web, Street, City, Postcode, Country, Fax, Position, Notes) against the field names of the
// address book and Outlook importers (UI texts 400-448) and the common CSV headers.

#include <string_view>
#include <vector>

namespace kelvra {

// The other names of the group the name belongs to, in the group's order; empty when it is in
// none.
std::vector<std::string_view> equivalentFieldNames(std::string_view name);

} // namespace kelvra
