// The sound settings dialog run through its opener, headless: the play list, the volume and the
// switches it leaves in section "Sound" of the user settings are read back. The music stays off
// (music_enabled 0) unless a test switches it on, so nothing streams.

#include "tests/app/dialogs/ScriptedDialogFixture.h"

#include "app/dialogs/SoundSettingsDialog.h"
#include "core/IniFile.h"
#include "media/MusicPlayer.h"

using namespace kelvra;

namespace {

// Seeds the stored play list and section "Sound", lets scripted steps work on the open dialog,
// then reads both stores back once the opener has returned. The dialog is looked up anew in the
// steps that need it, since it is the top form only while its modal loop runs. A check stands in a
// later step than the click it judges, because run() puts a frame between steps and posted reports
// reach the dialog there.
class SoundSettingsTest : public ScriptedDialogTest {
protected:
    void TearDown() override
    {
        // The player is a single shared instance, so music that a test switched on would play on
        // into the next one. It is stopped before the base class takes down the pump and the
        // settings.
        MusicPlayer::instance().stop();
        ScriptedDialogTest::TearDown();
    }
    static SoundSettingsDialog* dialog() { return top<SoundSettingsDialog>(); }
    static void setList(const std::vector<PlaylistEntry>& list) { MusicPlayer::writePlaylist(list); }
    static std::vector<PlaylistEntry> storedList()
    {
        std::vector<PlaylistEntry> list;
        MusicPlayer::readPlaylist(list);
        return list;
    }
    static int stored(const char* key)
    {
        // The -1 survives when the key is not there, so the tests read -1 as "never written".
        int32_t value = -1;
        readSettingInt("Sound", key, value);
        return value;
    }
    static int open() { return runSoundSettingsDialog(nullptr); }
    // The middle of row `row` of the play list.
    static void rowPoint(int row, int& x, int& y)
    {
        // Counts 18 units a row from the list's top edge, with no scroll offset, so it holds while
        // the list stands at its first row. With the top at 100, row 1 gives y = 100 + 18 + 9 =
        // 127.
        const Rect r = dialog()->list().rect();
        x = int(r.left + 40);
        y = int(r.top + 18 * row + 9);
    }
};

// The middle song is the one that is off, so a moved row and a switched row can both be told from
// the start.
const std::vector<PlaylistEntry> kSongs = { { "one.ogg", 1 }, { "two.ogg", 0 }, { "three.ogg", 1 } };

TEST_F(SoundSettingsTest, RowsMoveAndSwitchAndOkWritesTheListAndTheSwitches)
{
    setList(kSongs);
    writeSettingInt("Sound", "music_enabled", 0);
    writeSettingInt("Sound", "music_volume", 40);
    // Song numbers are stored counting from 1, rows count from 0: song 2 selects row 1. The
    // selection comes from this key, while OK writes it to music_curent_song.
    writeSettingInt("Sound", "prev_curent_song", 2);
    const int result = run(open, {
        [] {
            SoundSettingsDialog* d = dialog();
            ASSERT_NE(d, nullptr);
            EXPECT_STREQ(d->caption(), "T1000");
            EXPECT_EQ(d->list().getCount(), 3);
            EXPECT_EQ(d->list().getCurSel(), 1) << "the song played before";
            EXPECT_STREQ(d->toggleButton().caption(), "T1001") << "the selected song is off";
            EXPECT_TRUE(d->upButton().isEnabled());
            EXPECT_TRUE(d->downButton().isEnabled());
            // Row 0 of the volume box is volume 1, so the stored 40 is row 39.
            EXPECT_EQ(d->volume().getCurSel(), 39);
            EXPECT_FALSE(d->musicBox().isChecked());
            EXPECT_TRUE(d->effectsBox().isChecked()) << "a missing switch is on";
        },
        [] { click(soundSettingsId::Down); },
        [] {
            // The selection travels with the song: two.ogg went from row 1 to row 2 and is still
            // the selected one.
            EXPECT_EQ(dialog()->list().getCurSel(), 2);
            EXPECT_FALSE(dialog()->downButton().isEnabled()) << "the last row";
        },
        [] { click(soundSettingsId::Down); }, // does nothing at the end
        [] { click(soundSettingsId::Toggle); },
        [] { EXPECT_STREQ(dialog()->toggleButton().caption(), "T1002"); },
        [] { clickWindow(dialog()->effectsBox()); },
        [] { click(msg::IdOk); },
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(endedByAction);
    // The first Down swaps two.ogg with three.ogg, the second has no row to move to, and Toggle
    // turns two.ogg from 0 to 1.
    const std::vector<PlaylistEntry> expected = { { "one.ogg", 1 }, { "three.ogg", 1 }, { "two.ogg", 1 } };
    EXPECT_EQ(storedList(), expected);
    // Row 2 is stored as song 3.
    EXPECT_EQ(stored("music_curent_song"), 3);
    EXPECT_EQ(stored("music_volume"), 40);
    EXPECT_EQ(stored("music_enabled"), 0);
    // The key was missing and counted as on, so one click on the box stores 0.
    EXPECT_EQ(stored("effects_enabled"), 0);
    EXPECT_FALSE(MusicPlayer::instance().isStreaming()) << "the music stays off";
}

TEST_F(SoundSettingsTest, CancelLeavesTheListAndTheSettingsAsTheyWere)
{
    setList(kSongs);
    writeSettingInt("Sound", "music_enabled", 0);
    const int result = run(open, {
        [] { click(soundSettingsId::Up); },
        [] { click(soundSettingsId::Toggle); },
        [] { key(vkey::Escape); },
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(storedList(), kSongs);
    // Neither key was seeded, so -1 shows that Esc wrote nothing, not even a default.
    EXPECT_EQ(stored("music_volume"), -1);
    EXPECT_EQ(stored("music_curent_song"), -1);
}

TEST_F(SoundSettingsTest, AnEmptyListLeavesItsButtonsOffAndAMissingVolumeIsAHundred)
{
    writeSettingInt("Sound", "music_enabled", 0);
    // The number points at no row. It is there to be found unchanged afterwards.
    writeSettingInt("Sound", "music_curent_song", 7);
    const int result = run(open, {
        [] {
            SoundSettingsDialog* d = dialog();
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->list().getCurSel(), -1);
            EXPECT_FALSE(d->toggleButton().isEnabled());
            EXPECT_FALSE(d->upButton().isEnabled());
            EXPECT_FALSE(d->downButton().isEnabled());
            EXPECT_EQ(d->volume().getCurSel(), 99);
        },
        [] { click(msg::IdOk); },
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(stored("music_volume"), 100);
    EXPECT_EQ(stored("music_curent_song"), 7) << "no row, no song written";
}

TEST_F(SoundSettingsTest, DoubleClickOnASongThatIsOffSwitchesItAndTheMusicOnAndApplies)
{
    setList(kSongs);
    writeSettingInt("Sound", "music_enabled", 0);
    const int result = run(open, {
        [] {
            int x = 0, y = 0;
            // The events of a double click in their real order: press and release, which select
            // the row, then the double-click message and its own release.
            rowPoint(1, x, y);
            clickAt(x, y);
            WindowManager::onLButtonDblClk({ 0, x, y });
            WindowManager::onLButtonUp({ 0, x, y });
        },
    });
    // The script has no OK click, so the result 1 can come from nothing but the double click.
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(endedByAction);
    EXPECT_EQ(storedList()[1], (PlaylistEntry { "two.ogg", 1 }));
    EXPECT_EQ(stored("music_enabled"), 1);
    // Row 1 is stored as song 2.
    EXPECT_EQ(stored("music_curent_song"), 2);
}

} // namespace
