#pragma once
// Opening mail messages, web pages and documents with the user's programs, through xdg-open
// (printing through lp). The targets come from records, that is from files anyone may have
// written, so each is checked before any program sees it:
//   web       only http:// and https:// addresses (a bare "www." host gets "http://"), no
//             control characters or blanks;
//   phone     tel: links of digits, blanks and + - ( ) . / * #;
//   mail      a plain address or a comma-separated list of them, opened as "mailto:" with no
//             headers: nothing that could add a subject, body, attachment or another header;
//   documents only regular files, never one with an execute bit, an ELF program, a "#!" script
//             or a .desktop launcher (checked on the file a link leads to); the program is given
//             the file's absolute path, so a name can never be read as an option.
// Everything else (javascript:, file:, data:, any other scheme) is refused. No shell is ever
// involved; the program is started with an argument vector and reaped when it ends.
//
// Results keep the convention the callers test: above 32 on success, 32 or below on failure.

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
// Prints a document on the default printer.
int shellPrint(const char* file, int showCommand);

} // namespace kelvra
