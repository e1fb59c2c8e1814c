// MusicPlayer: the play list and the switches in section "Sound" of the user settings.
#include "core/Folders.h"
#include "core/IniFile.h"
#include "media/MusicPlayer.h"

#include <algorithm>
#include <utility>
#include <cmath>

namespace kelvra {

namespace {

constexpr const char* kSound = "Sound";

// An empty result means there is no settings path. Both writers check for it before they build a
// batch.
std::string settingsPath()
{
    std::string path;
    if (!getSettingsIniPath(path))
        path.clear();
    return path;
}

} // namespace

// Reading ends at the first missing number, so keys "1", "2" and "4" give two entries.
void MusicPlayer::readPlaylist(std::vector<PlaylistEntry>& list)
{
    list.clear();
    // Declared outside the loop so that a song without a state key inherits the last one read:
    // with "1_state" 0 and no "2_state", song 2 is disabled as well.
    int32_t state = 0;
    for (int n = 1;; ++n) {
        PlaylistEntry entry;
        if (!readSettingString(kSound, std::to_string(n), entry.name))
            break;
        readSettingInt(kSound, std::to_string(n) + "_state", state);
        entry.state = state;
        list.push_back(std::move(entry));
    }
}

void MusicPlayer::writePlaylist(const std::vector<PlaylistEntry>& list)
{
    const std::string file = settingsPath();
    if (file.empty())
        return;
    IniWriteBatch batch(file);
    for (size_t i = 0; i < list.size(); ++i) {
        batch.setString(kSound, std::to_string(i + 1), list[i].name);
        batch.setInt(kSound, std::to_string(i + 1) + "_state", list[i].state);
    }
    batch.commit();
}

void MusicPlayer::ensurePlaylist()
{
    std::string first;
    if (!readSettingString(kSound, "1", first))
        copyDefaults();
}

void MusicPlayer::copyDefaults()
{
    const std::string file = settingsPath();
    if (file.empty())
        return;
    IniWriteBatch batch(file);
    std::string defaults;
    // Without a music.ini no songs are added, but the missing switches below are still written.
    if (getMusicFile(defaults, "music.ini")) {
        for (int n = 1;; ++n) {
            std::string name;
            if (!readIniString(defaults, "Music", std::to_string(n), name))
                break;
            batch.setString(kSound, std::to_string(n), name);
            batch.setInt(kSound, std::to_string(n) + "_state", 1);
        }
    }
    // The switches a user already set (music off, a volume) stay: only missing ones get defaults.
    const std::pair<const char*, int32_t> switches[] = {
        { "music_enabled", 1 }, { "effects_enabled", 1 }, { "music_volume", 50 }, { "music_curent_song", 1 }
    };
    for (const auto& [key, value] : switches) {
        int32_t present = 0;
        // The value read is not used; the return code alone tells whether the key exists.
        if (readSettingInt(kSound, key, present) != 1)
            batch.setInt(kSound, key, value);
    }
    batch.commit();
}

// Tries each song at most once, starting at the stored 1-based number and wrapping at the end.
// With three songs, a stored 3 and song 3 disabled, k goes 2, then 0: song 1 is chosen and 2 is
// stored for the next call.
int MusicPlayer::nextSong(std::string& path)
{
    int32_t enabled = 0;
    if (!readSettingInt(kSound, "music_enabled", enabled) || enabled == 0)
        return 0;
    int32_t current = 1;
    readSettingInt(kSound, "music_curent_song", current);

    std::vector<PlaylistEntry> list;
    readPlaylist(list);
    const uint32_t n = uint32_t(list.size());
    // An empty list skips the loop, so the remainder below is not taken by zero.
    for (uint32_t i = 0; i < n; ++i) {
        // Unsigned arithmetic as the settings have always been read: "0" wraps to the last song.
        const uint32_t k = (uint32_t(current) + i - 1) % n;
        const uint32_t next = (k + 1) % n;
        if (list[k].state == 0)
            continue;
        // Play lists written on Windows separate folders with "\".
        std::string name = list[k].name;
        std::replace(name.begin(), name.end(), '\\', '/');
        // A failure ends the search instead of moving to another song, and the stored number stays
        // as it was.
        if (!getMusicFile(path, name))
            return 0;
        const std::string file = settingsPath();
        if (!file.empty()) {
            IniWriteBatch batch(file);
            batch.setInt(kSound, "prev_curent_song", current);
            batch.setInt(kSound, "music_curent_song", int32_t(next + 1));
            batch.commit();
        }
        return 1;
    }
    return 0;
}

// This is 20 * log10(volume / 100) dB in hundredths, cut towards zero: 50 gives -602 and 1 gives
// -4000. gainOf() in MusicPlayer.cpp reverses it, so 50 ends up as a gain of about 0.5, and it
// takes -10000 as silence.
int32_t MusicPlayer::volumeLevel(int volume)
{
    // Handled apart because the logarithm of zero or a negative number has no usable value.
    if (volume < 1)
        return -10000;
    if (volume > 99)
        return 0;
    return int32_t(2000.0 * std::log10(volume / 100.0));
}

} // namespace kelvra
