/*
 * Makes a named locale available to setlocale, compiling it into the sandbox when the system lacks
 * it. The process's own locale is the same afterwards, but LOCPATH stays set, since later
 * setlocale calls need it to find the compiled files.
 */
#include "tests/support/Locale.h"

#include "platform/Spawn.h"
#include "tests/support/Sandbox.h"

#include <clocale>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace kelvra::test {

bool provideLocale(const std::string& name, std::string& error)
{
    // Copied into a string, because later setlocale calls may overwrite the returned text.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    auto usable = [&] {
        const bool ok = std::setlocale(LC_ALL, name.c_str()) != nullptr;
        std::setlocale(LC_ALL, saved.c_str());
        return ok;
    };
    if (usable())
        return true;
    const size_t dot = name.find('.');
    if (dot == std::string::npos || name.substr(dot + 1) != "UTF-8" || !Sandbox::current()) {
        error = "cannot make locale " + name;
        return false;
    }
    const std::string folder = Sandbox::current()->path("locales");
    ::mkdir(folder.c_str(), 0700);
    std::string spawnError;
    const int rc = platform::spawnAndWait({ "localedef", "-c", "-i", name.substr(0, dot), "-f", "UTF-8", folder + "/" + name }, &spawnError);
    ::setenv("LOCPATH", folder.c_str(), 1);
    // This second try decides, not localedef's exit code, which only goes into the error text.
    if (usable())
        return true;
    error = "localedef could not make " + name + " (exit " + std::to_string(rc) + (spawnError.empty() ? "" : ", " + spawnError)
        + "); the package \"locales\" provides it";
    return false;
}

} // namespace kelvra::test
