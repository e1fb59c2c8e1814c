/*
 * Checks how the [Param] keys of a Back_Table.txt end up in globalParam.backTable. Each test
 * writes a file into the sandbox, points globalParam.iniPath at it, runs
 * GlobalParam::readBackTable() and inspects the result. The type key decides which arrays the
 * numbered keys fill, and numbered lists end at a gap, a zero radius or their capacity. The table
 * is one global object, so every read replaces the result of the one before.
 */
#include "core/GlobalParam.h"
#include "tests/core/ConfigFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace kelvra;

using kelvra::test::ConfigFixture;
using kelvra::test::writeFile;

class BackTableTest : public ConfigFixture {
protected:
    // iniPath must be set before readBackTable() runs. The reference returned is to the global
    // table, so a later read() changes what an earlier reference shows.
    const BackTable& read(const std::string& text)
    {
        const std::string path = graphics() + "/Pack/Back_Table.txt";
        writeFile(path, "[Param]\n" + text);
        globalParam.iniPath = path;
        GlobalParam::readBackTable();
        return globalParam.backTable;
    }
};

TEST_F(BackTableTest, Type2FillsLayersButNoPictureNames)
{
    const BackTable& t = read("type=2\ncycle_time=500\nszBitmapName_0=a.png\nszBitmapName_1=b.png\n"
                              "speed_1_x=-8\nsize_1_y=60\nszBitmapName_3=after_the_gap.png\n");
    EXPECT_EQ(t.type, 2);
    EXPECT_EQ(t.cycle_time, 500);
    EXPECT_EQ(t.layerCount, 2);
    EXPECT_EQ(t.layers[0].bitmap, graphics() + "/Pack/a.png");
    EXPECT_EQ(t.layers[1].speed_x, -8);
    EXPECT_EQ(t.layers[1].size_y, 60);
    // Name 2 is missing, so the list ends there and name 3 is never taken, not even into its own
    // slot.
    EXPECT_EQ(t.layers[2].bitmap, "");
    EXPECT_EQ(t.layers[3].bitmap, "");
    for (const std::string& p : t.pictures)
        EXPECT_EQ(p, "");
}

TEST_F(BackTableTest, Type1UsesColourSlotsZeroThreeSixNine)
{
    const BackTable& t = read("type=1\nszBitmapName_0=a.png\nszBitmapName_1=b.png\nszBitmapName_2=c.png\n"
                              "color_0=1, 2, 3, 4\ncolor_1=5, 6, 7, 8\ncolor_2=9, 10, 11, 12\n"
                              "color_3=13, 14, 15, -1\nspeed_0=7\nspeed_1=9\n");
    EXPECT_EQ(t.pictures[2], graphics() + "/Pack/c.png");
    EXPECT_EQ(t.colors[0][0], 1);
    // color_n goes to slot 3 * n: color_1 to 3, color_2 to 6, color_3 to 9.
    EXPECT_EQ(t.colors[3][0], 5);
    EXPECT_EQ(t.colors[6][0], 9);
    EXPECT_EQ(t.colors[9][3], -1);
    EXPECT_EQ(t.colors[1][0], 0);
    EXPECT_EQ(t.pairs[0].x, 7);
    EXPECT_EQ(t.pairs[1].x, 9);
    EXPECT_EQ(t.layerCount, 3);   // the same names also make the layers
}

TEST_F(BackTableTest, Type4CirclesEndAtTheFirstZeroRadius)
{
    const BackTable& none = read("type=4\nszBitmapName_0=rings.png\ncycle_duration=900\nfade_time=50\n"
                                 "fade_type=1\nspeed_x=3\nspeed_y=4\nradius_1=0\nradius_2=30\n");
    // radius_1=0 ends the list, so radius_2=30 is not read. Entry 0 holds the common timing
    // values; circles count from 1.
    EXPECT_EQ(none.circleCount, 0);
    EXPECT_EQ(none.circles[0].v[0], 900);
    EXPECT_EQ(none.circles[0].v[2], 1);
    EXPECT_EQ(none.circles[2].v[0], 0);
    EXPECT_EQ(none.pairs[0].y, 4);

    // Colour counts above three take three, so a circle never writes over the next one's colours.
    const BackTable& t = read("type=4\nradius_1=20\ncolors_1=5\npos_1_x=33\npos_1_y=44\n"
                              "color_1_0=1, 1, 1, 1\ncolor_1_1=2, 2, 2, 2\ncolor_1_2=3, 3, 3, 3\n"
                              "color_1_3=9, 9, 9, 9\nradius_2=10\ncolors_2=1\ncolor_2_0=4, 4, 4, 4\n");
    EXPECT_EQ(t.circleCount, 2);
    EXPECT_EQ(t.circles[1].v[1], 5);
    EXPECT_EQ(t.pairs[1].x, 33);
    // Circle n owns slots 3 * n to 3 * n + 2: color_1_2 lands in 5 and color_2_0 in 6, where a
    // fourth colour of circle 1 would have gone. The count itself stays 5 as written.
    EXPECT_EQ(t.colors[5][0], 3);
    EXPECT_EQ(t.colors[6][0], 4);
}

TEST_F(BackTableTest, ListsStopAtTheirCapacity)
{
    std::string text = "type=2\n";
    for (int i = 0; i < 60; ++i) {
        text += "szBitmapName_" + std::to_string(i) + "=l" + std::to_string(i) + ".png\n";
        text += "sinus_" + std::to_string(i) + "_freq=5\n";
    }
    const BackTable& t = read(text);
    EXPECT_EQ(t.layerCount, BackTable::kLayers);
    EXPECT_EQ(t.lineCount, BackTable::kLines);
    // Index 49 shows that the last entry within the capacity is still filled.
    EXPECT_EQ(t.layers[49].bitmap, graphics() + "/Pack/l49.png");
}

TEST_F(BackTableTest, AMissingFileLeavesEverythingCleared)
{
    // Fills the global table first, so the zeros below prove that a failed read clears old values.
    read("type=4\nradius_1=5\n");
    globalParam.iniPath = graphics() + "/Nowhere/Back_Table.txt";
    GlobalParam::readBackTable();
    EXPECT_EQ(globalParam.backTable.type, 0);
    EXPECT_EQ(globalParam.backTable.circles[1].v[0], 0);
}
