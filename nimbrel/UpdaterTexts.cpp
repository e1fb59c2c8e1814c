/*
 * Keeps the updater's messages in one table, looked up by number, and adapts their line ends for
 * output that wants a bare "\n".
 */
#include "nimbrel/UpdaterTexts.h"

#include <iterator>

namespace kelvra {

namespace {

// A text's position is its number, so the order must match the updaterText constants:
// UpgradeQuestion (0) is the first entry and NoServer (18) the last. Neighbouring literals without
// a comma between them form one entry, so a misplaced comma shifts the numbers after it. Entries 9
// and 17 hold placeholders that the caller has to fill.
const char* const kTexts[] = {
    "A new version of software is available. Would you like to upgrade now ?",
    "The update server is unreachable. Please make sure that your Internet connection\r\nis alive or a security "
    "program filter is not blocking the Internet access to your program.",
    "NULL",
    "Are you sure you want to cancel the update ?",
    "Your product is up-to-date.",
    "success\r\n",
    "Checking for new release...",
    "An error occurred while reading *.ini file on the server.\r\n",
    "The update server is unreachable. Please make sure that your Internet connection is alive or a security "
    "program filter is not blocking the Internet access to your program.",
    "A new major version ( %d ) of the product is available for purchasing. Would you like to check our product web "
    "page in order to get more information about this version ?",
    "An error occurred while reading the version.ini file.\r\n",
    "Download...",
    "The release information on the update server does not carry a valid signature. Nothing was installed.",
    "The release information on the update server does not name the size and checksum of the setup program. "
    "Nothing was installed.",
    "The downloaded setup program is not the one that was published (its size or checksum differs). It was deleted "
    "and nothing was installed.",
    "The updater does not install updates while it runs as the system administrator (root).",
    "The setup program could not be started.",
    "The download of %s failed: %s.",
    "No update server is set, so there is nothing to check. The address goes into nimbrel.ini, section "
    "[Server], key address (for example address=https://updates.example.org).",
};

} // namespace

std::string messageText(int n)
{
    // With 19 entries, 18 is the highest number accepted; -1 and 19 both give "".
    if (n < 0 || n >= int(std::size(kTexts)))
        return {};
    return kTexts[n];
}

std::string withoutCarriageReturns(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // A '\r' goes wherever it stands, not only before '\n': the 9 characters of "success\r\n"
    // become 8.
    for (char c : text)
        if (c != '\r')
            out.push_back(c);
    return out;
}

} // namespace kelvra
