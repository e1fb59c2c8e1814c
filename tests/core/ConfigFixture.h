#pragma once
// A sandboxed program data folder for the configuration tests: KELVRA_DATA_DIR points at
// <sandbox>/data, which holds a copy of the Default scene pack (or packs the test writes); the
// current folder is the sandbox, so the debug log console.txt lands there.

#include "core/DebugLog.h"
#include "core/Folders.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace kelvra::test {

class ConfigFixture : public testing::Test {
protected:
    void SetUp() override
    {
        Sandbox* box = Sandbox::current();
        ASSERT_NE(box, nullptr);
        m_root = box->root();
        m_data = box->path("data");
        std::filesystem::create_directories(m_data + "/Graphics");
        ::setenv("KELVRA_DATA_DIR", m_data.c_str(), 1);
        ASSERT_EQ(::chdir(m_root.c_str()), 0);
    }

    void TearDown() override
    {
        if (consoleIsOpen())
            consoleClose();
        ::unsetenv("KELVRA_DATA_DIR");
    }

    void installDefaultPack()
    {
        std::filesystem::copy(sourceDir() + "/assets/Graphics/Default", graphics() + "/Default",
                              std::filesystem::copy_options::recursive);
    }

    // A pack of our own: Scene.txt with Id=Dovrane plus the given [Global] lines and extra text.
    void writePack(const std::string& folder, const std::string& globalLines, const std::string& extra = "",
                   const std::string& id = "Dovrane", const std::string& sceneName = "Scene.txt")
    {
        writeFile(graphics() + "/" + folder + "/" + sceneName,
                  "[Info]\nId=" + id + "\nName=" + folder + "\nType=1\n\n[Global]\n" + globalLines + "\n" + extra);
    }

    std::string graphics() const { return m_data + "/Graphics"; }

    std::string settingsPath() const
    {
        std::string path;
        getSettingsIniPath(path);
        return path;
    }

    void writeSettings(const std::string& text) { writeFile(settingsPath(), text); }

    // The debug log's entries (each ends with two blanks), with the sandbox's folder written
    // as <SANDBOX> so the log reads the same in every run.
    std::vector<std::string> logEntries() const
    {
        std::string text = readFile(m_root + "/console.txt");
        for (size_t at; (at = text.find(m_root)) != std::string::npos;)
            text.replace(at, m_root.size(), "<SANDBOX>");
        std::vector<std::string> entries;
        size_t start = 0;
        for (size_t end; (end = text.find("  ", start)) != std::string::npos; start = end + 2)
            entries.push_back(text.substr(start, end - start));
        if (start < text.size())
            entries.push_back(text.substr(start));
        return entries;
    }

    std::string m_root;
    std::string m_data;
};

} // namespace kelvra::test
