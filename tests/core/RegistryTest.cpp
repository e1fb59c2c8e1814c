#include "core/Folders.h"
#include "core/IniFile.h"
#include "core/Memory.h"
#include "core/Registry.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kelvra;

using kelvra::test::Sandbox;
using kelvra::test::readFile;

namespace {

// The settings folder exists by the time anything is stored (the folder service makes it).
std::string registryFile()
{
    // Does nothing when the folder is already there, so the helper can be called before each
    // access.
    std::filesystem::create_directories(Sandbox::current()->path("config/kelvra"));
    return registryFilePath(Sandbox::current()->path("config/kelvra/"));
}

std::string readValue(const std::string& root, const std::string& sub, const char* name)
{
    // Null means there is no value. It becomes a visible marker because a std::string cannot be
    // built from null, and the text is copied before its memory is released.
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
    // A slash is added on storing, so readers can append a file name directly. The second path
    // below already ends in one and does not get another.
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
    // A null name addresses the key's default value. The trailing backslash here and the other
    // letter case in the next call still lead to the same key.
    ASSERT_EQ(writeRegistryStringIn(registryFile(), kRegistryCurrentUser, "SOFTWARE\\Brannock\\Kelvra\\", "default text", nullptr), 1);
    ASSERT_EQ(writeRegistryStringIn(registryFile(), kRegistryCurrentUser, "Software\\Brannock\\Kelvra", "9", "Version"), 1);

    EXPECT_EQ(readValue(kRegistryCurrentUser, kProductRegistryKey, nullptr), "default text");
    EXPECT_EQ(readValue("hkey_current_user", "software\\brannock\\kelvra", "VERSION"), "9") << "names ignore case";
    EXPECT_EQ(readValue(kRegistryCurrentUser, kProductRegistryKey, "Missing"), "<null>");
    EXPECT_EQ(readValue(kRegistryCurrentUser, "SOFTWARE\\Other", "Version"), "<null>");

    // An empty text is stored successfully but cannot be told from a missing value when read back.
    ASSERT_EQ(writeRegistryStringIn(registryFile(), kRegistryCurrentUser, kProductRegistryKey, "", "Version"), 1);
    EXPECT_EQ(readValue(kRegistryCurrentUser, kProductRegistryKey, "Version"), "<null>") << "an empty value reads as none";
}

TEST(Registry, InstallPathLivesInTheSettingsFolder)
{
    std::string out = "unchanged";
    EXPECT_EQ(readInstallPath(out), 0);
    EXPECT_EQ(out, "unchanged");

    // Takes no path: it stores the program's own folder, which the following lines fetch
    // separately for comparison.
    ASSERT_EQ(storeInstallPath(), 1);
    std::string programFolder;
    ASSERT_EQ(getModuleFolder(programFolder), 1);
    ASSERT_EQ(readInstallPath(out), 1);
    EXPECT_EQ(out, programFolder);
    EXPECT_EQ(out.back(), '/');

    std::string settings;
    ASSERT_EQ(getSettingsFolder(settings), 1);
    EXPECT_NE(readFile(settings + "registry.ini").find("[HKEY_CURRENT_USER\\SOFTWARE\\Brannock\\Kelvra]\n"), std::string::npos);

    // A second key shares the file with the install path.
    ASSERT_EQ(writeRegistryString(kRegistryCurrentUser, "SOFTWARE\\Brannock\\Nimbrel", "7", "Period"), 1);
    char* value = readRegistryString(kRegistryCurrentUser, "SOFTWARE\\Brannock\\Nimbrel", "period");
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "7");
    gfree(value);
}

TEST(SettingsFile, ReadsAndWritesKelvraIni)
{
    // A value set beforehand works as the default, since a failed read leaves it in place.
    int32_t v = -5;
    EXPECT_EQ(readSettingInt("Global", "GlobalParam.fullscreen", v), 0);
    EXPECT_EQ(v, -5);

    ASSERT_EQ(writeSettingInt("Global", "GlobalParam.fullscreen", 0), 1);
    // Writing to a new section adds it at the end, with a blank line before it.
    ASSERT_EQ(writeSettingString("Info", "DefScene", "Default"), 1);
    std::string path;
    ASSERT_EQ(getSettingsIniPath(path), 1);
    EXPECT_EQ(readFile(path), "[Global]\nGlobalParam.fullscreen=0\n\n[Info]\nDefScene=Default\n");

    ASSERT_EQ(readSettingInt("global", "globalparam.FULLSCREEN", v), 1);
    EXPECT_EQ(v, 0);
    // Room for three characters and the NUL. The read still returns 1, so the result does not
    // reveal that "Default" was cut to "Def".
    char buf[4];
    ASSERT_EQ(readSettingString("Info", "DefScene", buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "Def");
    std::string s;
    ASSERT_EQ(readSettingString("Info", "DefScene", s), 1);
    EXPECT_EQ(s, "Default");
}
