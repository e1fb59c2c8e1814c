#include "core/IniFile.h"
#include "core/Memory.h"
#include "core/Registry.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

using kelvra::test::Sandbox;
using kelvra::test::readFile;

namespace {

// The settings folder exists by the time anything is stored (the folder service makes it).
std::string registryFile()
{
    std::filesystem::create_directories(Sandbox::current()->path("config/kelvra"));
    return registryFilePath(Sandbox::current()->path("config/kelvra/"));
}

std::string readValue(const std::string& root, const std::string& sub, const char* name)
{
    char* value = readRegistryStringIn(registryFile(), root, sub, name);
    if (!value)
        return "<null>";
    std::string text = value;
    gfree(value);
    return text;
}

} // namespace

TEST(Registry, InstallPathRoundTrip)
{
    std::string out = "unchanged";
    EXPECT_EQ(readInstallPathIn(registryFile(), out), 0) << "nothing stored yet";
    EXPECT_EQ(out, "unchanged");

    ASSERT_EQ(storeInstallPathIn(registryFile(), "/opt/kelvra/share/kelvra"), 1);
    EXPECT_EQ(readFile(registryFile()), "[HKEY_CURRENT_USER\\SOFTWARE\\Brannock\\Kelvra]\nPath=/opt/kelvra/share/kelvra/\n");
    ASSERT_EQ(readInstallPathIn(registryFile(), out), 1);
    EXPECT_EQ(out, "/opt/kelvra/share/kelvra/");

    ASSERT_EQ(storeInstallPathIn(registryFile(), "/usr/share/kelvra/"), 1);
    ASSERT_EQ(readInstallPathIn(registryFile(), out), 1);
    EXPECT_EQ(out, "/usr/share/kelvra/");

    // A folder name with a line break cannot be stored; the old value stays.
    EXPECT_EQ(storeInstallPathIn(registryFile(), "/home/x\n[evil]"), 0);
    ASSERT_EQ(readInstallPathIn(registryFile(), out), 1);
    EXPECT_EQ(out, "/usr/share/kelvra/");
}

TEST(Registry, NamedAndDefaultValues)
{
    ASSERT_EQ(writeRegistryStringIn(registryFile(), kRegistryCurrentUser, "SOFTWARE\\Brannock\\Kelvra\\", "default text", nullptr), 1);
    ASSERT_EQ(writeRegistryStringIn(registryFile(), kRegistryCurrentUser, "Software\\Brannock\\Kelvra", "9", "Version"), 1);

    EXPECT_EQ(readValue(kRegistryCurrentUser, kProductRegistryKey, nullptr), "default text");
    EXPECT_EQ(readValue("hkey_current_user", "software\\brannock\\kelvra", "VERSION"), "9") << "names ignore case";
    EXPECT_EQ(readValue(kRegistryCurrentUser, kProductRegistryKey, "Missing"), "<null>");
    EXPECT_EQ(readValue(kRegistryCurrentUser, "SOFTWARE\\Other", "Version"), "<null>");

    ASSERT_EQ(writeRegistryStringIn(registryFile(), kRegistryCurrentUser, kProductRegistryKey, "", "Version"), 1);
    EXPECT_EQ(readValue(kRegistryCurrentUser, kProductRegistryKey, "Version"), "<null>") << "an empty value reads as none";
}
