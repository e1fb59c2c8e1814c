#pragma once
// Locales for the tests that check Kelvra ignores the user's number format. The machine need not
// have them generated: the locale is compiled with localedef (package "locales", installed by
// tools/dev.sh) into the test's sandbox and found through LOCPATH.

#include <string>

namespace kelvra::test {

// Makes the locale `name` (as "de_DE.UTF-8": language_TERRITORY.UTF-8) usable by setlocale.
// False, with the reason in `error`, when it cannot be had.
bool provideLocale(const std::string& name, std::string& error);

} // namespace kelvra::test
