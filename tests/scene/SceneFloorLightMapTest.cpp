// The loader finds the floor light map the record scene's frame draws under the table: key "Bmp"
// of section "Shadow" in the first table's file, in the scene pack's folder.
#include "tests/scene/SceneFixture.h"

#include <filesystem>

using namespace kelvra;
using namespace kelvra::test;

namespace {

class FlatTable : public SceneModel {
public:
    int cubeCount() const override { return 1; }
    int vertices(int, double out[24]) const override
    {
        for (int k = 0; k < 24; ++k)
            out[k] = 0.0;
        return 1;
    }
};

} // namespace

TEST_F(SceneTest, TheFirstTablesShadowPictureIsTheFloorLightMap)
{
    struct Case {
        int32_t tables;
        const char* file;
        const char* expectedName;   // "" for none
    };
    // The Default pack's table names table_light.png; its card file has no Shadow section; with
    // no table there is nothing to look up.
    for (const Case& c : { Case { 1, "table.ini", "table_light.png" }, Case { 1, "card.ini", "" }, Case { 0, "table.ini", "" },
                           Case { 1, "missing.ini", "" } }) {
        SCOPED_TRACE(c.file);
        globalParam.table_count = c.tables;
        globalParam.table_file[0] = c.file;
        RecordScene::Services services;
        services.pageBar = std::make_unique<FakePageBar>(&bar);
        services.modelLoader = [](const std::string&, const char*) -> std::unique_ptr<SceneModel> {
            return std::make_unique<FlatTable>();
        };
        scene = std::make_unique<RecordScene>(std::move(services));
        scene->load();
        const std::string found = scene->floorLightMapFile();
        if (*c.expectedName == 0) {
            EXPECT_EQ(found, "");
            continue;
        }
        EXPECT_EQ(std::filesystem::path(found).filename(), c.expectedName);
        EXPECT_EQ(std::filesystem::path(found).parent_path().filename(), "Default");
        EXPECT_TRUE(std::filesystem::exists(found)) << found;
    }
}
