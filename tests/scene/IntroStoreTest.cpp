// intro.txt as the intro store reads and writes it: a file with every kind of entry, missing
// keys keeping the values of new entries, damaged and missing files, names that try to leave the
// UI_Share folder, and the editor's writer read back by the reader (without the pictures).
#include "scene/intro/IntroStore.h"

#include "core/Folders.h"
#include "core/Files.h"
#include "frame/Scene.h"
#include "scene/CameraPose.h"
#include "platform/Clock.h"
#include "tests/support/Locale.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// gtest builds a new fixture for each test, so store starts out empty, but the running flag sits
// in the shared scene state and outlives it.
class IntroStoreTest : public testing::Test {
protected:
    // A test that leaves the clock running would otherwise hand introPlayerRunning = 1 to the next
    // one.
    void TearDown() override { SceneManager::state().introPlayerRunning = 0; }
    // Every call writes the same intro.txt in the sandbox, so a second call replaces the first
    // text; load one file before making the next.
    std::string file(const std::string& text)
    {
        const std::string path = Sandbox::current()->path("intro.txt");
        writeFile(path, text);
        return path;
    }
    IntroStore store;
};

TEST_F(IntroStoreTest, ReadsFadesKeyframesAndPictures)
{
    const std::string path = file("[Intro]\n"
                                  "fade_count=2\n"
                                  "fade_time_0=0\nfade_color_0=0, 0, 0\nfade_param_0=0, 100, 900\n"
                                  "fade_color_1=0.5, 0.25, 1\n"
                                  "pos_count=2\n"
                                  "pos_time_0=0\npos_translation_0=1, 2, 3\npos_rotation_0=350, 20, 0\n"
                                  "pos_time_1=4000\npos_translation_1=-1,-2,-3\npos_rotation_1=10,30,5\n"
                                  "bitmap_count=1\n"
                                  "bitmap_name_0=title.png\nbitmap_time_0=1500\nbitmap_sizex_0=50\n"
                                  "bitmap_sizey_0=0\nbitmap_alignx_0=1\nbitmap_aligny_0=2\nbitmap_posy_0=-10\n");
    ASSERT_EQ(store.load(path), 1);
    ASSERT_EQ(store.fades.size(), 2u);
    EXPECT_DOUBLE_EQ(store.fades[0].start, 0);
    EXPECT_DOUBLE_EQ(store.fades[0].red, 0);
    EXPECT_DOUBLE_EQ(store.fades[0].fadeOut, 900);
    // Keys left out keep a new fade's values.
    EXPECT_DOUBLE_EQ(store.fades[1].start, 2000);
    EXPECT_DOUBLE_EQ(store.fades[1].green, 0.25);
    EXPECT_DOUBLE_EQ(store.fades[1].fadeIn, 250);
    EXPECT_DOUBLE_EQ(store.fades[1].hold, 50);

    ASSERT_EQ(store.positions.size(), 2u);
    EXPECT_DOUBLE_EQ(store.positions[0].z, 3);
    EXPECT_DOUBLE_EQ(store.positions[0].yaw, 350);
    EXPECT_DOUBLE_EQ(store.positions[1].x, -1);
    EXPECT_DOUBLE_EQ(store.positions[1].roll, 5);
    // Both ends match the keyframes, 0 for the first and 4000 for the last.
    EXPECT_DOUBLE_EQ(store.beginTime(), 0);
    EXPECT_DOUBLE_EQ(store.endTime(), 4000);

    ASSERT_EQ(store.bitmaps.size(), 1u);
    const IntroBitmap& b = store.bitmaps[0];
    // Only the tail of the path is compared, because the folders in front of UI_Share depend on
    // where the test runs.
    EXPECT_NE(b.file.find("UI_Share/title.png"), std::string::npos) << b.file;
    EXPECT_DOUBLE_EQ(b.fade.start, 1500);
    EXPECT_DOUBLE_EQ(b.fade.fadeIn, 500);
    // Sizes and offsets stand in the file as percent and in the store as fractions: 50 becomes 0.5
    // and -10 becomes -0.1, while the alignments 1 and 2 are taken as they are. A size of 0 stays
    // 0, which pictureRect reads as "follow the picture's proportions".
    EXPECT_DOUBLE_EQ(b.placement.sizeX, 0.5);
    EXPECT_DOUBLE_EQ(b.placement.sizeY, 0);
    EXPECT_EQ(b.placement.alignX, 1);
    EXPECT_EQ(b.placement.alignY, 2);
    EXPECT_DOUBLE_EQ(b.placement.offsetY, -0.1);
}

TEST_F(IntroStoreTest, MissingOrDamagedFilesLeaveTheStoreEmpty)
{
    // A leftover keyframe goes in first, so the check below proves that a failed load also clears
    // what the store held before.
    store.positions.push_back(Keyframe {});
    EXPECT_EQ(store.load(Sandbox::current()->path("none.txt")), 0);
    EXPECT_TRUE(store.positions.empty());

    // Without fade_count nothing else counts.
    EXPECT_EQ(store.load(file("[Intro]\npos_count=3\npos_time_0=5\n")), 0);
    EXPECT_TRUE(store.positions.empty());

    // Not an ini file at all, negative counts, a count far beyond what the file holds, values
    // that are not numbers: read without harm.
    EXPECT_EQ(store.load(file("\x01\x02garbage\n\xff\xfe")), 0);
    // fade_count is present, so this load succeeds even though its value is negative. A negative
    // count gives no entries, and pos_count is cut to kMaxEntries; the file has keys for keyframe
    // 0 only, so the others are plain new keyframes.
    ASSERT_EQ(store.load(file("[Intro]\nfade_count=-4\npos_count=999999999\npos_time_0=abc\n"
                              "pos_translation_0=1, 2\nbitmap_count=-1\n")),
        1);
    EXPECT_TRUE(store.fades.empty());
    EXPECT_EQ(store.positions.size(), size_t(IntroStore::kMaxEntries));
    // An unreadable value keeps the new keyframe's 0; two values of three set none.
    EXPECT_DOUBLE_EQ(store.positions[0].time, 0);
    EXPECT_DOUBLE_EQ(store.positions[0].x, 0);
}

TEST_F(IntroStoreTest, PictureNamesStayInsideTheSharedFolder)
{
    // Three ways out of the folder: an absolute path, a leading "..", and one behind a subfolder,
    // where "sub/../../x.png" enters sub, returns, and then climbs one level too far. Refused
    // entries are dropped, not kept as blanks, so picture 3 of the file ends up at index 0.
    const std::string path = file("[Intro]\nfade_count=0\nbitmap_count=4\n"
                                  "bitmap_name_0=/etc/passwd\nbitmap_name_1=../Default/icon.png\n"
                                  "bitmap_name_2=sub/../../x.png\nbitmap_name_3=ok.png\n");
    ASSERT_EQ(store.load(path), 1);
    ASSERT_EQ(store.bitmaps.size(), 1u);
    EXPECT_NE(store.bitmaps[0].file.find("UI_Share/ok.png"), std::string::npos);
}

TEST_F(IntroStoreTest, LoadingAgainDoesNotDoubleThePictures)
{
    const std::string path = file("[Intro]\nfade_count=0\nbitmap_count=1\nbitmap_name_0=a.png\n");
    ASSERT_EQ(store.load(path), 1);
    // The second load has to replace the first one's entries; if it appended, there would be two
    // pictures here.
    ASSERT_EQ(store.load(path), 1);
    EXPECT_EQ(store.bitmaps.size(), 1u);
}

TEST_F(IntroStoreTest, SavedFileReadsBackWithoutPicturesUnderAnyLocale)
{
    // A comma-decimal locale must not turn 0.5 into "0,500000" (which would read back as 0).
    std::string error;
    ASSERT_TRUE(provideLocale("de_DE.UTF-8", error)) << error;
    // A null result would leave the locale as it was, and the test would then pass without ever
    // meeting a decimal comma. The load and the save below both run under this locale.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    // The values are binary fractions with few decimals, such as 0.125 and -2.25, so six written
    // decimals hold them exactly and the comparisons after the round trip can be strict.
    ASSERT_EQ(store.load(file("[Intro]\nfade_count=1\nfade_time_0=10\nfade_color_0=0.5, 0.25, 0.125\n"
                              "fade_param_0=1, 2, 3\npos_count=2\npos_time_1=1000\n"
                              "pos_translation_1=1.5, -2.25, 3\npos_rotation_1=359.5, 45, -10\n"
                              "bitmap_count=1\nbitmap_name_0=title.png\n")),
        1);
    const std::string out = Sandbox::current()->path("out/intro.txt");
    // The save must replace an existing file; the check that the text begins with [Intro] would
    // fail if "old" stayed in front.
    writeFile(out, "old");
    const int saved = store.save(out);
    // setlocale acts on the whole process, so the result is kept and "C" restored before the
    // assertion on it can leave the test.
    std::setlocale(LC_NUMERIC, "C");
    ASSERT_EQ(saved, 1);
    const std::string text = readFile(out);
    // rfind with position 0 can match only at index 0, which makes this a "starts with" check.
    EXPECT_EQ(text.rfind("[Intro]\n\nfade_count=1\n\nfade_time_0=10.000000\n", 0), 0u) << text;
    EXPECT_NE(text.find("fade_color_0=0.500000,0.250000,0.125000\n"), std::string::npos);
    EXPECT_EQ(text.find("bitmap"), std::string::npos);

    IntroStore back;
    ASSERT_EQ(back.load(out), 1);
    ASSERT_EQ(back.fades.size(), 1u);
    EXPECT_DOUBLE_EQ(back.fades[0].green, 0.25);
    EXPECT_DOUBLE_EQ(back.fades[0].fadeOut, 3);
    ASSERT_EQ(back.positions.size(), 2u);
    EXPECT_DOUBLE_EQ(back.positions[1].y, -2.25);
    EXPECT_DOUBLE_EQ(back.positions[1].yaw, 359.5);
    EXPECT_DOUBLE_EQ(back.positions[1].time, 1000);
    EXPECT_TRUE(back.bitmaps.empty());
}

TEST_F(IntroStoreTest, SaveIntoAFolderThatCannotBeWrittenKeepsNothingHalf)
{
    EXPECT_EQ(store.save(Sandbox::current()->path("missing-folder/intro.txt")), 0);
    // Both namespaces in use have a fileExists, so the name is qualified to pick the test helper.
    EXPECT_FALSE(kelvra::test::fileExists(Sandbox::current()->path("missing-folder/intro.txt")));
}

TEST_F(IntroStoreTest, ClockIsTheFramesFlagAndSurvivesAWrap)
{
    // This is 0x100 ms before 32 bits run out. After 0x200 more, the low 32 bits read 0x100, and
    // 0x100 - 0xFFFFFF00 in unsigned 32-bit arithmetic is 0x200 again, so the elapsed time stays
    // right.
    platform::setFakeMonotonicMs(0xFFFFFF00ull);
    store.startClock();
    EXPECT_TRUE(store.running());
    EXPECT_EQ(SceneManager::state().introPlayerRunning, 1);
    platform::advanceFakeMonotonicMs(0x200);   // past the 32-bit wrap
    EXPECT_EQ(store.elapsed(), 0x200u);
    // Added by hand to show that stop drops the pictures as well as clearing the flag.
    store.bitmaps.push_back(IntroBitmap {});
    store.stop();
    EXPECT_FALSE(store.running());
    EXPECT_TRUE(store.bitmaps.empty());
    platform::useRealClocks();
}

TEST_F(IntroStoreTest, TheUsersOwnCopyIsReadFirst)
{
    const std::string shipped = introFileToRead();
    EXPECT_NE(shipped.find("UI_Share/intro.txt"), std::string::npos) << shipped;
    // Once the user's file exists, the same call answers with it, so the choice is made anew on
    // each call.
    const std::string own = introFileToWrite();
    writeFile(own, "[Intro]\nfade_count=0\n");
    EXPECT_EQ(introFileToRead(), own);
}

TEST_F(IntroStoreTest, TheShippedIntroRisesInTimeAndEndsAtTheScenesOwnPose)
{
    ::setenv("KELVRA_DATA_DIR", (sourceDir() + "/assets").c_str(), 1);
    // The variable is needed only while the path is found and loaded. The result is kept so that
    // the unset comes before the assertion on it.
    const int loaded = store.load(introFileToRead());
    ::unsetenv("KELVRA_DATA_DIR");
    ASSERT_EQ(loaded, 1);
    // With fewer than two keyframes the loop below would compare nothing, and back() needs at
    // least one.
    ASSERT_GE(store.positions.size(), 2u);
    for (size_t i = 1; i < store.positions.size(); ++i)
        EXPECT_GT(store.positions[i].time, store.positions[i - 1].time) << i;
    // The record scene takes over from where the path ends.
    const CameraPose end = altCameraPose();
    const Keyframe& last = store.positions.back();
    EXPECT_DOUBLE_EQ(last.z, end.z);
    EXPECT_DOUBLE_EQ(last.yaw, end.yaw);
    EXPECT_DOUBLE_EQ(last.pitch, end.pitch);
    // Without this, an intro with no pictures would pass the loop unchecked.
    ASSERT_FALSE(store.bitmaps.empty());
    for (const IntroBitmap& b : store.bitmaps)
        EXPECT_EQ(kelvra::fileExists(b.file), 1) << b.file;
}

} // namespace
