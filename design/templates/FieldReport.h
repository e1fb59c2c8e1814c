#pragma once
// The field report: a plain-text list of a database's DATA fields, for a person who wants to see
// what a template or a setup made of them. No command of the program writes it; it is kept for
// whoever checks a template by hand.
//
// For each field in descriptor order (every line ends in CR LF):
//   Field Name: <name>
//   Type: Text | Numeric | Memo | Date | Time | Int64
//   Subtype: <the subtype's report name>         ("Summry" so spelt, like "Precent")
//     Formula: <formula>                         after Calculated and Summry, when one is set
//     Start <s>, Step <t>, Direction <op>        after Auto Incrementing (two decimals)
//   Autodate <today, m/d/y or d/m/y with "/">  | Autotime <now, with ":"> |
//   Autotext: <default text>                   | Autonumber: <start, two decimals>
//   ListItem: <item>                             one per value-list row, when the field has a list
//   ---------------------------------------------------------  (57 "-")
// Numbers are printed in the C locale; dates and times follow the user's order and clock.
//
// Implemented: [x] the text  [x] written whole to the temp folder and opened with the desktop's
//              program

#include <string>

namespace kelvra {

class Table;

// The report of `data`'s fields, with the value lists of `listItems`.
std::string fieldReportText(const Table& data, const Table& listItems);

// Writes the report as "fields_est.txt" in the temp folder (replacing an earlier one whole) and
// opens it with the desktop's program. False, with nothing opened, when it could not be written.
bool writeFieldReport(const Table& data, const Table& listItems);

} // namespace kelvra
