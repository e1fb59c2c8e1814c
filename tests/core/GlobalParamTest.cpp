/*
 * Checks how the global parameter record is filled from built-in defaults, the user's settings
 * file and the scene pack. A test writes its settings or pack through the fixture, calls readAll
 * and then looks at globalParam, the log or the settings written back. Since globalParam is one
 * shared record, a test that depends on a value reads again after each change of the files. Tests
 * that look at the log open the console before readAll and close it before they fetch the entries.
 */
#include "core/GlobalParam.h"
#include "core/IniFile.h"
#include "core/SceneList.h"
#include "tests/core/ConfigFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

using namespace kelvra;

using kelvra::test::ConfigFixture;
using kelvra::test::readFile;
using kelvra::test::sourceDir;
using kelvra::test::writeFile;

namespace {

// Begins with a slash because it is appended directly to the source folder.
const char* kGoldenDefault = "/tests/core/golden/GlobalParamReadAllDefault.log";

// Compares the log with a golden file line by line; KELVRA_UPDATE_GOLDEN=1 rewrites the file.
void expectMatchesGolden(const std::vector<std::string>& entries, const char* golden)
{
    const std::string path = sourceDir() + golden;
    // Only a value beginning with 1 rewrites the file. The function then returns without
    // comparing, so such a run says nothing about whether the log was right.
    if (const char* update = std::getenv("KELVRA_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream out(path, std::ios::trunc);
        for (const std::string& e : entries)
            out << e << "\n";
        return;
    }
    std::vector<std::string> expected;
    std::string text = readFile(path);
    // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
    ASSERT_FALSE(text.empty()) << "missing golden log " << path;
    size_t start = 0;
    // Only text that ends in a newline becomes an entry, which suits the writer above. For
    // "a\nb\n" the pairs of start and end are 0, 1 and 2, 3; the search from 4 finds nothing and
    // ends the loop.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        expected.push_back(text.substr(start, end - start));
    // The common part is compared first, so a missing or extra entry is reported where the logs
    // start to differ and not merely as a different count. It also keeps both indices in range.
    size_t n = std::min(expected.size(), entries.size());
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(entries[i], expected[i]) << "log entry " << i + 1;
    EXPECT_EQ(entries.size(), expected.size());
}

// Counts entries, not occurrences: one that holds the text twice still adds 1.
int countContaining(const std::vector<std::string>& entries, const std::string& part)
{
    int n = 0;
    for (const std::string& e : entries)
        n += e.find(part) != std::string::npos;
    return n;
}

// The result of the read is dropped, so callers see just the string. The first-start test takes an
// empty one to mean that the key was not written.
std::string settingsValue(const std::string& key)
{
    std::string out;
    readSettingString("Global", key, out);
    return out;
}

} // namespace

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class GlobalParamTest : public ConfigFixture { };

TEST_F(GlobalParamTest, ReadAllLogWithEmptySettingsAndDefaultPackMatchesGolden)
{
    installDefaultPack();
    writeSettings("");
    // Has to come before readAll, whose messages are what the test compares.
    ASSERT_GE(consoleOpen(), 0);
    EXPECT_EQ(GlobalParam::readAll(nullptr), 0);
    consoleClose();

    std::vector<std::string> log = logEntries();
    expectMatchesGolden(log, kGoldenDefault);
    // The Default pack carries every scene key: its part of the log holds no error.
    size_t sceneStart = 0;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that does not scan the whole entry.
    while (sceneStart < log.size() && log[sceneStart].rfind("Reading scene param.", 0) != 0)
        ++sceneStart;
    // Without this check a log that lacks the heading would skip the loop below, and the test
    // would pass without looking at anything.
    ASSERT_LT(sceneStart, log.size());
    for (size_t i = sceneStart; i < log.size(); ++i) {
        if (log[i].find("sec=Param") != std::string::npos)
            break;   // Back_Table.txt lists end at their first missing entry, which logs an error
        EXPECT_EQ(log[i].find("= error."), std::string::npos) << log[i];
    }
}

TEST_F(GlobalParamTest, DefaultPackValuesReachTheRecord)
{
    installDefaultPack();
    GlobalParam::readAll(nullptr);
    const GlobalParam& g = globalParam;
    // The pack gives colours as integers from 0 to 255, and members held as doubles store them
    // divided by 255, so 214 becomes about 0.839. back_scene_color is an integer member and keeps
    // its 150 unscaled.
    EXPECT_DOUBLE_EQ(g.cursor_color[0], 1.0);
    EXPECT_DOUBLE_EQ(g.cursor_color[1], 214 / 255.0);
    EXPECT_DOUBLE_EQ(g.text_color_l1[3], 20 / 255.0);
    EXPECT_EQ(g.back_scene_color[0], 150);
    EXPECT_FLOAT_EQ(g.lightColor[0], 1.7f);
    EXPECT_EQ(g.object_count, 1);
    // The pack numbers its lists from 1 and the record from 0, so the first object lands in index
    // 0. File names come out as full paths, while display names stay as written.
    EXPECT_EQ(g.object_file[0], graphics() + "/Default/card.ini");
    EXPECT_EQ(g.object_display_name[0], "Card");
    EXPECT_EQ(g.szWav_click, graphics() + "/UI_Share/click.wav");
    EXPECT_EQ(g.szBmp_toolbar[4], graphics() + "/UI_Share/tb_icon_delete_bw.png");
    // A blank slot among filled ones stays empty and does not shift those after it.
    EXPECT_EQ(g.szBmp_toolbar[5], "");
    EXPECT_EQ(g.szBmp_toolbar[35], graphics() + "/UI_Share/menu_6_mask.png");
    EXPECT_EQ(g.szBmp_circle4_mask, graphics() + "/Default/circle4_mask.png");
    EXPECT_EQ(g.backTable.type, 2);
    EXPECT_EQ(g.backTable.layerCount, 3);
    EXPECT_EQ(g.backTable.layers[1].bitmap, graphics() + "/Default/back_haze.png");
    EXPECT_EQ(g.backTable.lineCount, 3);
    EXPECT_EQ(g.backTable.reflectorCount, 1);
    // length_color: the integers scaled to 0..1 stay; the second, checking read stores nothing.
    EXPECT_DOUBLE_EQ(g.length_color[1], 226 / 255.0);
    EXPECT_DOUBLE_EQ(g.click_circle[1], 1.0);
}

TEST_F(GlobalParamTest, MalformedUserValuesKeepTheirDefaultsAndTheRestIsRead)
{
    installDefaultPack();
    // Each line spoils its value in another way. Text without a leading number (fast, abc, yes),
    // nan, an empty value and 99999999999, which does not fit in 32 bits, all leave the default.
    // "3 cards" is accepted as 3 because the number comes first. mspin, draw_text and cursor_flare
    // are well formed and stand between the bad ones to show that reading goes on.
    writeSettings("[Global]\n"
                  "GlobalParam.main_speed=fast\n"
                  "GlobalParam.mspin=5.5\n"
                  "GlobalParam.mouse_speed=nan\n"
                  "GlobalParam.reflection=abc\n"
                  "GlobalParam.draw_text=0\n"
                  "GlobalParam.cursor_length=3 cards\n"
                  "GlobalParam.delete_efect=99999999999\n"
                  "GlobalParam.gamma=\n"
                  "GlobalParam.w2d_fontsize2d=10, 12, 300, 24\n"
                  "GlobalParam.fontname3d=DejaVu Sans\n"
                  "GlobalParam.graphicOptions.antialiasing=yes\n"
                  "GlobalParam.graphicOptions.cursor_flare=0\n"
                  "GlobalParam.generalOptions._2d_interface_type=1\n"
                  "GlobalParam.w2d_os_scroll_bar_show_state=hidden\n"
                  "[Sound]\neffects_enabled=0\n");
    ASSERT_GE(consoleOpen(), 0);
    GlobalParam::readAll(nullptr);
    consoleClose();

    const GlobalParam& g = globalParam;
    EXPECT_DOUBLE_EQ(g.main_speed, 1.0);
    EXPECT_DOUBLE_EQ(g.mspin, 5.5);
    EXPECT_DOUBLE_EQ(g.mouse_speed, 3.0);
    EXPECT_EQ(g.reflection, 1);
    EXPECT_EQ(g.draw_text, 0);
    EXPECT_EQ(g.cursor_length, 3);
    EXPECT_EQ(g.delete_efect, 2);
    EXPECT_FLOAT_EQ(g.gamma, 1.0f);
    // The 300 is refused, so the third size keeps its default of 18.
    EXPECT_EQ(g.w2d_fontsize2d[2], 18);
    EXPECT_EQ(g.fontname3d, "DejaVu Sans");
    EXPECT_EQ(g.graphicOptions.antialiasing, 0);
    EXPECT_EQ(g.graphicOptions.cursor_flare, 0);
    EXPECT_EQ(g.generalOptions._2d_interface_type, 1);
    EXPECT_EQ(g.w2d_os_scroll_bar_show_state, 1);
    EXPECT_EQ(g.effects_enabled, 0);

    std::vector<std::string> log = logEntries();
    // For a single number the log shows the value the record ends up with, so the refused "fast"
    // appears as 1.000000. For a list it shows the text from the file, so the refused 300 is still
    // visible there.
    EXPECT_EQ(countContaining(log, "_read1d ( sec=Global key=GlobalParam.main_speed, param=1.000000 ) = error."), 1);
    EXPECT_EQ(countContaining(log, "_read1d ( sec=Global key=GlobalParam.mspin, param=5.500000 ) = success."), 1);
    EXPECT_EQ(countContaining(log, "_read1i ( sec=Global key=GlobalParam.reflection, param=1 ) = error."), 1);
    EXPECT_EQ(countContaining(log, "_read4i (sec=Global key=GlobalParam.w2d_fontsize2d, param=10, 12, 300, 24) = error."), 1);
    EXPECT_EQ(countContaining(log, "_readString ( sec=Global key=GlobalParam.fontname3d, param=DejaVu Sans ) = success."), 1);
    // The option switches are written back as read, defaults for the malformed one.
    EXPECT_EQ(settingsValue("GlobalParam.graphicOptions.antialiasing"), "0");
    EXPECT_EQ(settingsValue("GlobalParam.graphicOptions.cursor_flare"), "0");
}

// A settings string holds 259 bytes: at the cap it stays whole, one past it is cut, and a
// character that would straddle the cap is left out whole.
TEST_F(GlobalParamTest, SettingsStringsKeepTheirCapAndCutOnePast)
{
    installDefaultPack();
    // The last row ends in a character of two bytes, which makes 258 + 2 = 260. Cutting at 259
    // would leave its first byte alone, which is not valid UTF-8, so the result stops at 258.
    const struct {
        std::string stored;
        std::string read;
    } cases[] = {
        { std::string(259, 'a'), std::string(259, 'a') },
        { std::string(260, 'b'), std::string(259, 'b') },
        { std::string(258, 'c') + "\xC3\xA9", std::string(258, 'c') },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.size());
        writeSettings("[Global]\nGlobalParam.fontname3d=" + c.stored + "\n");
        // The record still holds the previous row's name at this point, so each reading has to
        // replace it completely.
        GlobalParam::readAll(nullptr);
        EXPECT_EQ(globalParam.fontname3d, c.read);
    }
}

// A scene pack's display names hold 254 bytes: at the cap a name stays whole, one past it is cut.
TEST_F(GlobalParamTest, SceneDisplayNamesKeepTheirCapAndCutOnePast)
{
    // The third name has 253 + 2 = 255 bytes, one more than fits, and its last character takes two
    // of them, so 253 remain. None of the three .ini files is created; the names are read all the
    // same.
    writePack("Default", "",
        "[Tables]\nNm=3\n1_file=a.ini\n1_display_name=" + std::string(254, 'a') + "\n2_file=b.ini\n2_display_name="
            + std::string(255, 'b') + "\n3_file=c.ini\n3_display_name=" + std::string(253, 'c') + "\xC3\xA9\n");
    GlobalParam::readAll(nullptr);
    const GlobalParam& g = globalParam;
    // Stops the test if the count is wrong, since the lines below index three names.
    ASSERT_EQ(g.table_count, 3);
    EXPECT_EQ(g.table_display_name[0], std::string(254, 'a'));
    EXPECT_EQ(g.table_display_name[1], std::string(254, 'b'));
    EXPECT_EQ(g.table_display_name[2], std::string(253, 'c'));
}

TEST_F(GlobalParamTest, FirstStartIsFlaggedOnceAndEveryOptionKeyIsWritten)
{
    installDefaultPack();
    // No settings are written before this reading, so it counts as the first start. It stores the
    // flag, and the second reading below finds it and gives 0.
    GlobalParam::readAll(nullptr);
    EXPECT_EQ(globalParam.first_time_started, 1);
    EXPECT_EQ(settingsValue("GlobalParam.first_time_started"), "1");
    // The keys are matched by their exact spelling, "skroll" included, because that is how they
    // stand in users' settings files.
    for (const char* key : { "graphicOptions.object_reflection_and_shadow", "graphicOptions.object_skroll_trace",
                             "graphicOptions.table_shadow", "graphicOptions.background_table",
                             "graphicOptions.cursor_trace", "graphicOptions.cursor_flare",
                             "graphicOptions.antialiasing", "graphicOptions.pixelformat",
                             "graphicOptions.bits_per_pixel", "generalOptions.object_scrolling",
                             "generalOptions.quick_search_window", "generalOptions.intro",
                             "generalOptions._2d_interface_type" })
        EXPECT_NE(settingsValue(std::string("GlobalParam.") + key), "") << key;
    // Shows that a default is written out like a value the user chose.
    EXPECT_EQ(settingsValue("GlobalParam.graphicOptions.pixelformat"), "-1");

    GlobalParam::readAll(nullptr);
    EXPECT_EQ(globalParam.first_time_started, 0);
}

TEST_F(GlobalParamTest, ThemeWinsOverThePack)
{
    // The background differs from both themes, so if the pack won over the theme, 10, 20, 30, 40
    // would show up below. The caption lines are the counterpart, a colour that no theme sets.
    writePack("Default", "GlobalParam.w2d_color_background=10, 20, 30, 40\n"
                         "GlobalParam.w2d_color_caption_lines=1, 2, 3, 4\n");
    struct Case {
        int type;
        int32_t background[4];
        int32_t panelText[3];
        int osmWeight;
    };
    // Type 5 gets the same colours and weight as type 1, so a number beyond the known ones still
    // ends in a complete theme.
    const Case cases[] = {
        { 0, { 0, 0, 0, 180 }, { 200, 200, 200 }, 400 },
        { 1, { 240, 240, 240, 220 }, { 0, 0, 0 }, 700 },
        { 5, { 240, 240, 240, 220 }, { 0, 0, 0 }, 700 },
    };
    for (const Case& c : cases) {
        writeSettings("[Global]\nGlobalParam.generalOptions._2d_interface_type=" + std::to_string(c.type) + "\n");
        GlobalParam::readAll(nullptr);
        const GlobalParam& g = globalParam;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(g.w2d_color_background[i], c.background[i]) << "type " << c.type;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(g.panel_text_color[i], c.panelText[i]) << "type " << c.type;
        EXPECT_EQ(g.OSM_FW, c.osmWeight);
        EXPECT_EQ(g.w2d_color_caption_lines[3], 4);   // not a themed member: the pack's value
        EXPECT_EQ(g.scene_layout_type, 1);
    }
}

TEST_F(GlobalParamTest, SceneColoursScalePartialListsAndRejectOutOfRange)
{
    // The lists are short, out of range or read twice. A short list fills what it has: fade
    // becomes 51 / 255 = 0.2 and 102 / 255 = 0.4, and its third part stays 0. One number out of
    // range discards the whole list, so the -2 at the end of the caption lines also stops the 10
    // at its start from being stored.
    writePack("Default", "GlobalParam.cursor_color=255, 0, 0\n"
                         "GlobalParam.fade=51, 102\n"
                         "GlobalParam.w2d_color_frame_in=1, 2\n"
                         "GlobalParam.back_scene_color=300, 0, 0\n"
                         "GlobalParam.w2d_color_caption_lines=10, 20, 30, -2\n"
                         "GlobalParam.length_color=255, 0, 0\n"
                         "GlobalParam.click_circle=0.1, 0.2, 0.3\n"
                         "GlobalParam.lightPos=1, 2\n"
                         "GlobalParam.ambientColor=0.5, 0.5, 0.5, 1\n",
              "[Objects]\nNm=25\n");
    ASSERT_GE(consoleOpen(), 0);
    GlobalParam::readAll(nullptr);
    consoleClose();

    const GlobalParam& g = globalParam;
    EXPECT_DOUBLE_EQ(g.cursor_color[0], 1.0);
    EXPECT_DOUBLE_EQ(g.cursor_color[1], 0.0);
    EXPECT_DOUBLE_EQ(g.cursor_color[2], 0.0);
    EXPECT_DOUBLE_EQ(g.fade[0], 0.2);
    EXPECT_DOUBLE_EQ(g.fade[1], 0.4);
    EXPECT_DOUBLE_EQ(g.fade[2], 0.0);
    EXPECT_EQ(g.w2d_color_frame_in[0], 1);
    EXPECT_EQ(g.w2d_color_frame_in[1], 2);
    // Two numbers were given, so the third keeps its default of 150.
    EXPECT_EQ(g.w2d_color_frame_in[2], 150);
    EXPECT_EQ(g.back_scene_color[0], 255);
    // The default, although the pack's first number, 10, would have been valid by itself.
    EXPECT_EQ(g.w2d_color_caption_lines[0], 120);
    EXPECT_DOUBLE_EQ(g.length_color[0], 1.0);
    EXPECT_DOUBLE_EQ(g.length_color[1], 0.0);
    // The log below reports this key as read with success, yet 0.1 is not stored: the read that
    // accepts fractions only checks them.
    EXPECT_DOUBLE_EQ(g.click_circle[0], 1.0);
    EXPECT_FLOAT_EQ(g.lightPos[0], 1.0f);
    EXPECT_FLOAT_EQ(g.lightPos[1], 2.0f);
    EXPECT_FLOAT_EQ(g.lightPos[2], 7.0f);
    EXPECT_FLOAT_EQ(g.ambientColor[0], 0.5f);
    // The pack claims 25 objects, but the count stops at 20, which keeps the indices within the
    // record's lists.
    EXPECT_EQ(g.object_count, 20);

    std::vector<std::string> log = logEntries();
    // A short list counts as an error in the log even though its first two numbers were stored.
    EXPECT_EQ(countContaining(log, "_read3i (sec=Global key=GlobalParam.w2d_color_frame_in, param=1, 2) = error."), 1);
    EXPECT_EQ(countContaining(log, "_read3d ( sec=Global key=GlobalParam.click_circle, param=0.1, 0.2, 0.3) = success."), 1);
    EXPECT_EQ(countContaining(log, "_read3fl (sec=Global key=GlobalParam.lightPos, param=1, 2) = error."), 1);
    // The twentieth object is looked up and the twenty-first is not, so the limit applies to the
    // reading itself and not only to the count stored afterwards.
    EXPECT_EQ(countContaining(log, "key=20_display_name"), 1);
    EXPECT_EQ(countContaining(log, "key=21_file"), 0);
}

TEST_F(GlobalParamTest, PackFileNamesStayInsideThePackAndMatchAnyCase)
{
    // The first name differs from the file on disk in its case and in using a backslash, and is
    // still found. The other three would leave the pack by climbing up, by an absolute path and by
    // a drive letter; each ends up empty.
    writePack("Default", "GlobalParam.szBmp_circle1_pos_normal=Pads\\Circle1.PNG\n"
                         "GlobalParam.szBmp_circle1_mask=../../../etc/passwd\n"
                         "GlobalParam.szBmp_circle2_mask=/etc/passwd\n"
                         "GlobalParam.szBmp_circle3_mask=C:\\pads\\mask.png\n",
              "[Tables]\nNm=2\n1_file=models/TABLE.ini\n1_display_name=Oak\n2_file=missing.ini\n");
    writeFile(graphics() + "/Default/pads/circle1.png", "png");
    writeFile(graphics() + "/Default/Models/table.ini", "[Object]\n");
    GlobalParam::readAll(nullptr);

    const GlobalParam& g = globalParam;
    // The path has the spelling found on disk, not the one in the pack, which matters on a file
    // system that tells upper from lower case.
    EXPECT_EQ(g.szBmp_circle1_pos_normal, graphics() + "/Default/pads/circle1.png");
    EXPECT_EQ(g.szBmp_circle1_mask, "");
    EXPECT_EQ(g.szBmp_circle2_mask, "");
    EXPECT_EQ(g.szBmp_circle3_mask, "");
    EXPECT_EQ(g.szBmp_circle4_mask, "");   // not in the file: nothing to find
    ASSERT_EQ(g.table_count, 2);
    EXPECT_EQ(g.table_file[0], graphics() + "/Default/Models/table.ini");
    // This file does not exist, so there is no spelling to adopt; the name is joined to the pack
    // folder as written.
    EXPECT_EQ(g.table_file[1], graphics() + "/Default/missing.ini");
}

TEST_F(GlobalParamTest, WithoutAnyPackTheSceneKeysComeFromTheSettingsFile)
{
    // The last argument makes this a pack that is not accepted, which leaves the scene list
    // without a current entry, shown by the index -1.
    writePack("Default", "", "", "NotOurs");
    writeSettings("[Global]\nGlobalParam.w2d_caption_size=33\n");
    // The table file is looked for beside the settings file in this case, so the path is cut at
    // its last slash to get that folder.
    writeFile(settingsPath().substr(0, settingsPath().find_last_of('/')) + "/Back_Table.txt",
              "[Param]\ntype=3\nszBitmapName_0=a.png\n");
    GlobalParam::readAll(nullptr);
    EXPECT_EQ(SceneList::currentIndex(), -1);
    EXPECT_EQ(globalParam.w2d_caption_size, 33);
    EXPECT_EQ(globalParam.backTable.type, 3);
}

TEST_F(GlobalParamTest, SpeedPresets)
{
    struct Case {
        int type;
        double a, b;
    };
    // Types 7 and 0 both give 3 and 0.3, the pair for a number outside 2 to 6. They come after
    // type 6, whose values differ, so a call that changed nothing would be noticed.
    for (const Case& c : { Case { 2, 2, 0.6 }, Case { 3, 1, 1.2 }, Case { 4, 0.6, 1.9 }, Case { 5, 0.4, 4 },
                           Case { 6, 0.15, 6 }, Case { 7, 3, 0.3 }, Case { 0, 3, 0.3 } }) {
        GlobalParam::speedPreset(c.type);
        EXPECT_DOUBLE_EQ(globalParam.speed_preset[0], c.a) << c.type;
        EXPECT_DOUBLE_EQ(globalParam.speed_preset[1], c.b) << c.type;
    }
}

TEST_F(GlobalParamTest, ReadingAgainKeepsTheFramesFullScreenState)
{
    installDefaultPack();
    // Both members are set to values that differ from what is expected of a plain reading.
    // main_speed has to fall back from 9.0 to its default of 1.0, which proves that the record was
    // reset, while fullscreen has to come through that same reset unchanged.
    globalParam.fullscreen = 0;
    globalParam.main_speed = 9.0;
    GlobalParam::readAll(nullptr);
    EXPECT_EQ(globalParam.fullscreen, 0);
    EXPECT_DOUBLE_EQ(globalParam.main_speed, 1.0);
}
