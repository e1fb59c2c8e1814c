#pragma once
// Opening mail messages, web pages and documents with the user's programs, through xdg-open
// (printing through lp). The targets come from records, that is from files anyone may have
// written, so each is checked before any program sees it:
//   web       only well-formed http:// and https:// addresses: a host (a name, an IPv4 address
//             or a bracketed IPv6 one) with an optional port, no user name before it, no
//             control characters or blanks, nothing outside the address characters;
//   phone     tel: links of digits, blanks and + - ( ) . / * #;
//   mail      a plain address or a comma-separated list of them, opened as "mailto:" with no
//             headers: nothing that could add a subject, body, attachment or another header;
//   documents only regular files, never one with an execute bit, an ELF program, a "#!" script
//             or a .desktop launcher (checked on the file a link leads to); the program is given
//             the file's absolute path, so a name can never be read as an option.
// Everything else (javascript:, file:, data:, any other scheme) is refused. No shell is ever
// involved; the program is started with an argument vector and reaped when it ends.
//
// A web field's value goes through webAddressOf/openWebAddress, never shellOpen: a value that is
// not an address must not be looked up as a file, whatever the working folder holds.
//
// Results keep the convention the callers test: above 32 on success, 32 or below on failure.

#include <string>
#include <string_view>

namespace kelvra {

enum : int {
    kShellStarted = 42,        // the program was started
    kShellFileNotFound = 2,    // the document does not exist
    kShellAccessDenied = 5,    // the target was refused
    kShellNoAssociation = 31,  // no program could be started for it (xdg-open or lp missing)
};

// A new message in the default mail program: "mailto:" + the address, or "mailto:" alone for a
// null or empty address. The show command is accepted for the callers' sake; Linux has none.
int sendMail(const char* address, int showCommand);
// Opens a web address, tel: link or document with the program the desktop associates with it.
int shellOpen(const char* target, int showCommand);
// The address a web field's value stands for, in `url`: an http:// or https:// address as it is,
// a bare host ("www.example.org", "example.org:8080/page", "192.0.2.7/status") with "http://"
// before it; blanks around the value are dropped. False for anything else: another scheme, a
// path, blanks or control characters inside, a leading "-", a host without a dot. Never looks at
// the file system.
bool webAddressOf(std::string_view value, std::string& url);
// Opens a web field's value in the browser; kShellAccessDenied when webAddressOf refuses it.
int openWebAddress(const char* value, int showCommand);
// Prints a document on the default printer.
int shellPrint(const char* file, int showCommand);

} // namespace kelvra
