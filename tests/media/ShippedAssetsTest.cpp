// The program data as shipped: every picture and box model the configuration of the Default pack
// names is there and can be read, and so are the pictures the effects, the flare and the file
// icons ask for by name.
#include "media/ImageDecoder.h"
#include "media/ObjectNDescription.h"

#include "core/GlobalParam.h"
#include "core/IniFile.h"
#include "core/SceneList.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using namespace kelvra;

namespace {

class ShippedAssets : public testing::Test {
protected:
    void SetUp() override
    {
        // A copy of the shipped Graphics folder, so reading the configuration cannot touch the
        // source tree.
        kelvra::test::Sandbox* box = kelvra::test::Sandbox::current();
        const std::string data = box->path("data");
        std::filesystem::create_directories(data);
        std::filesystem::copy(kelvra::test::sourceDir() + "/assets/Graphics", data + "/Graphics",
                              std::filesystem::copy_options::recursive);
        ::setenv("KELVRA_DATA_DIR", data.c_str(), 1);
        ASSERT_EQ(::chdir(box->root().c_str()), 0);
        SceneList::load();
        GlobalParam::readAll(nullptr);
        ASSERT_EQ(SceneList::currentName(m_scene), 1);
    }
    void TearDown() override
    {
        // The defaults read the scene list again, from wherever the data folder then is: the list
        // is emptied last, so no later test finds this sandbox's pack in it.
        ::unsetenv("KELVRA_DATA_DIR");
        GlobalParam::setDefaults();
        SceneList::unload();
    }

    std::string inScene(const std::string& name) const
    {
        std::string path = name;
        if (!path.empty() && path[0] != '/')
            GlobalParam::scenePath(m_scene, path);
        return path;
    }

    void expectPicture(const std::string& path, const std::string& what)
    {
        ASSERT_FALSE(path.empty()) << what;
        int w = 0, h = 0;
        EXPECT_TRUE(decodeImageARGB(path, w, h)) << what << ": " << path;
        EXPECT_GT(w, 0) << what;
        m_checked.insert(path);
    }

    std::string m_scene;
    std::set<std::string> m_checked;
};

} // namespace

TEST_F(ShippedAssets, EveryPictureTheConfigurationNamesIsThereAndDecodes)
{
    const GlobalParam& g = globalParam;
    const std::string* fixed[] = {
        &g.szBmp_resize_normal, &g.szBmp_resize_mask, &g.szBmp_resize_mouse_on, &g.szBmp_defpos_normal,
        &g.szBmp_defpos_mask, &g.szBmp_defpos_mouse_on, &g.szBmp_autohide_normal_1, &g.szBmp_autohide_mask_1,
        &g.szBmp_autohide_mouse_on_1, &g.szBmp_autohide_normal_2, &g.szBmp_autohide_mask_2,
        &g.szBmp_autohide_mouse_on_2, &g.szBmp_black_arov_normal, &g.szBmp_black_arov_mouse_on,
        &g.szBmp_black_arov_mask, &g.szBmp_menucheck_normal, &g.szBmp_menucheck_mask,
        &g.szBmp_circle1_pos_normal, &g.szBmp_circle1_mask, &g.szBmp_circle1_pos_mouse_on,
        &g.szBmp_circle1_pos_up, &g.szBmp_circle1_pos_down, &g.szBmp_circle1_pos_left, &g.szBmp_circle1_pos_right,
        &g.szBmp_circle2_pos_normal, &g.szBmp_circle2_mask, &g.szBmp_circle2_pos_mouse_on,
        &g.szBmp_circle2_pos_up, &g.szBmp_circle2_pos_down, &g.szBmp_circle2_pos_left, &g.szBmp_circle2_pos_right,
        &g.szBmp_circle3_pos_normal, &g.szBmp_circle3_mask, &g.szBmp_circle3_pos_mouse_on,
        &g.szBmp_circle3_pos_mouse_down, &g.szBmp_circle4_pos_normal, &g.szBmp_circle4_mask,
        &g.szBmp_circle4_pos_mouse_on, &g.szBmp_circle4_pos_mouse_down,
    };
    for (const std::string* name : fixed)
        expectPicture(*name, "a user-interface picture");
    int toolbar = 0;
    for (const std::string& name : g.szBmp_toolbar)
        if (!name.empty()) {
            expectPicture(name, "a tool-bar or menu picture");
            ++toolbar;
        }
    EXPECT_EQ(toolbar, 18);
    for (const std::string& name : g.szBmp_tutor)
        expectPicture(name, "a tutorial picture");
    // The toolkit's sample menu shows three icons of the shared picture folder.
    for (std::string name : { "icon7.png", "icon11.png", "icon5.png" }) {
        GlobalParam::uiSharePath(name);
        expectPicture(name, "a sample menu icon");
    }

    // The background behind the cards.
    const BackTable& back = g.backTable;
    for (int i = 0; i < back.layerCount; ++i)
        expectPicture(inScene(back.layers[i].bitmap), "background layer " + std::to_string(i));
    for (int i = 0; i < back.reflectorCount; ++i)
        expectPicture(inScene(back.reflectors[i].bitmap), "light beam " + std::to_string(i));
    EXPECT_GE(back.layerCount, 2);

    // The pack's own icon.
    std::string icon;
    ASSERT_EQ(readIniString(m_scene, "Info", "Icon", icon), 1);
    expectPicture(inScene(icon), "the pack's icon");

    // What the effects, the flare and the file dialog fetch by name.
    for (const char* name : { "xp1.bmp", "xp2.bmp", "xp4.bmp", "xp8.bmp", "xp9.bmp", "Halo3.bmp", "HardGlow2.bmp" })
        expectPicture(GlobalParam::uiShareFile(name), name);
    expectPicture(GlobalParam::sceneFile("card2_front.bmp"), "the burst's card face");
    for (const char* name : { "folder", "generic", "text", "image", "audio", "video", "archive", "spreadsheet",
                              "database", "executable" })
        expectPicture(GlobalParam::uiShareFile((std::string("icons/") + name + ".png").c_str()), name);
}

TEST_F(ShippedAssets, EveryBoxModelReadsWithItsFacePictures)
{
    const GlobalParam& g = globalParam;
    struct Model {
        std::string file;
        const char* section;
    };
    std::vector<Model> models;
    ASSERT_GE(g.object_count, 1);
    ASSERT_GE(g.table_count, 1);
    for (int i = 0; i < g.object_count; ++i) {
        models.push_back({ g.object_file[i], "Object" });
        models.push_back({ g.object_file[i], "ObjectFrame" });
    }
    for (int i = 0; i < g.table_count; ++i) {
        models.push_back({ g.table_file[i], "Object" });
        std::string shadow;
        ASSERT_EQ(readIniString(g.table_file[i], "Shadow", "Bmp", shadow), 1) << g.table_file[i];
        expectPicture(inScene(shadow), "the table's light map");
    }
    for (const Model& m : models) {
        std::vector<ObjectNCubeSpec> cubes;
        ASSERT_EQ(objectn::readDescription(m.file, m.section, cubes), objectn::ReadResult::Ok)
            << m.file << " [" << m.section << "]";
        EXPECT_FALSE(cubes.empty()) << m.file << " [" << m.section << "]";
        for (const ObjectNCubeSpec& cube : cubes)
            for (const std::string& face : cube.faceFiles)
                expectPicture(inScene(face), m.file + " [" + m.section + "] face");
    }
    // The table's plane (two corners of its second cube, one of its first) is level.
    std::vector<ObjectNCubeSpec> table;
    ASSERT_EQ(objectn::readDescription(g.table_file[0], "Object", table), objectn::ReadResult::Ok);
    ASSERT_GE(table.size(), 2u);
    EXPECT_FLOAT_EQ(table[1].corners[1][1], table[0].corners[3][1]);
    EXPECT_FLOAT_EQ(table[1].corners[2][1], table[0].corners[3][1]);
}

TEST_F(ShippedAssets, ThePrintSetupHasAnOrientationPictureForEachWayOfThePage)
{
    // Drawn over a 64 x 64 face, so they are that size and not stretched; the sheet stands
    // upright in one and lies on its side in the other.
    std::vector<int> inked;
    for (const char* name : { "orientation-portrait.png", "orientation-landscape.png" }) {
        SCOPED_TRACE(name);
        int w = 0, h = 0;
        const PixelBuffer pixels = decodeImageARGB(GlobalParam::uiShareFile(name), w, h);
        ASSERT_TRUE(pixels);
        ASSERT_EQ(w, 64);
        ASSERT_EQ(h, 64);
        int left = 64, right = -1, top = 64, bottom = -1;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (pixels[size_t(y * 64 + x) * 4 + 3] == 255) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        inked.push_back(right - left + 1);
        inked.push_back(bottom - top + 1);
    }
    ASSERT_EQ(inked.size(), 4u);
    EXPECT_LT(inked[0], inked[1]) << "the portrait sheet is taller than wide";
    EXPECT_GT(inked[2], inked[3]) << "the landscape sheet is wider than tall";
}
