#pragma once
// VCardReader: the cards of a vCard file (versions 2.1, 3.0 and 4.0) as lists of properties,
// each with its name, its parameters and its value decoded to UTF-8 text (escapes still in
// place: only the property knows whether its value is structured).
//
// A file is a sequence of lines ended by LF, CR LF, CR CR LF (as some phones write them) or a lone
// CR. A line that starts with a blank or a tab
// continues the one before it (the line break and that one character are dropped); in a
// quoted-printable value a line that ends with "=" continues on the next line whatever that
// starts with. A logical line is
//
//     [group "."] name *(";" parameter) ":" value
//
// with parameters as "name=value[,value...]" (values may be in double quotes) or, in 2.1, bare
// ("HOME", "QUOTED-PRINTABLE"). Names of properties and parameters are folded to upper case; a
// bare parameter becomes ENCODING for the transfer encodings and TYPE for anything else, and a
// list of values becomes one parameter per value.
//
// Cards run from BEGIN:VCARD to END:VCARD; a card inside a card (a 2.1 AGENT) is passed over,
// and a card that the file ends in is kept as far as it goes. Lines outside cards, lines without
// a ":" or a name, and lines longer than the limit are skipped.
//
// Implemented: [x] unfolding  [x] quoted-printable soft breaks  [x] CHARSET  [x] groups
//              [x] quoted parameter values  [x] nested cards skipped  [x] base64 and unknown
//              encodings marked binary, holding no text (no field of the address book's contacts
//              takes bytes, so they are not decoded)

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra {

namespace vcard {

struct Parameter {
    std::string name; // upper case
    std::string value;
};

struct Property {
    std::string name; // upper case, without its group
    std::vector<Parameter> parameters;
    std::string value; // UTF-8, transfer encoding removed, escapes kept
    bool binary { false }; // base64 or another encoding that is not text

    // True when a TYPE parameter holds the type (any case), or for "PREF" also a PREF parameter.
    bool hasType(std::string_view type) const;
    // The first value of the named parameter; "" when there is none.
    std::string parameter(std::string_view name) const;
};

struct Card {
    std::string version; // "2.1", "3.0", "4.0", or what the file says; "" without a VERSION line
    std::vector<Property> properties;

    // Version 2.1 values know no backslash escapes other than "\;".
    bool legacyEscapes() const { return version == "2.1"; }
};

struct ReadLimits {
    size_t maxLineBytes { size_t(1) << 20 }; // a longer logical line is skipped
};

struct ReadResult {
    std::vector<Card> cards;
    bool sawCard { false }; // a BEGIN:VCARD line was met
    size_t skippedLines { 0 };
};

ReadResult readCards(std::string_view text, const ReadLimits& limits = {});

// The same reading with each card handed to `take` once it is complete (at its END, or at the
// end of the text for a card the file ends in) and not kept: memory holds one card at a time,
// however many the file has. `consumed` is how much of the text the reading will not look at
// again. The result's cards stay empty.
ReadResult forEachCard(std::string_view text, const ReadLimits& limits,
    const std::function<void(Card& card, size_t consumed)>& take);

} // namespace vcard

} // namespace kelvra
