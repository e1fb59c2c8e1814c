#pragma once
// The sound settings dialog (Options menu): the background music's play list (order, songs on or
// off), its volume, music on or off, and the interface's sound effects on or off.
//
// The dialog edits a copy of the play list: OK (or a double click on a song, which switches that
// song and the music on) stops the music, writes the list and the switches to section "Sound" of
// the user settings and starts the music again; Cancel and Esc leave the list and the settings
// as they were. Making the running scene's sound effects follow the switch is the caller's.
//
// Opened by runSoundSettingsDialog: centred, with the opening animation; 1 when applied, else 0.

#include "media/MusicPlayer.h"
#include "widgets/Form.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/ComboBox.h"
#include "widgets/controls/ListBox.h"
#include "widgets/controls/WindowText.h"

#include <vector>

namespace kelvra {

namespace soundSettingsId {
constexpr int32_t Up = 1;
constexpr int32_t Down = 2;
constexpr int32_t Playlist = 3;
constexpr int32_t Toggle = 4;
constexpr int32_t Volume = 5;
constexpr int32_t Music = 6;
constexpr int32_t Effects = 7;
} // namespace soundSettingsId

namespace soundSettingsText {
constexpr int Caption = 1000;
constexpr int SwitchOn = 1001;
constexpr int SwitchOff = 1002;
constexpr int Volume = 1003;
constexpr int Music = 1004;
constexpr int Effects = 1005;
constexpr int Songs = 1006;
constexpr int Off = 1007;
constexpr int Up = 139;
constexpr int Down = 140;
} // namespace soundSettingsText

// The play list's rows: a song's name, and "(off)" at the right end of a song switched off.
class PlaylistBox : public ListBox {
public:
    void setEntries(const std::vector<PlaylistEntry>* entries) { m_entries = entries; }
    void drawStringItem(int32_t index, const char* text, const Rect& r) override;

private:
    const std::vector<PlaylistEntry>* m_entries { nullptr };
};

class SoundSettingsDialog : public Form {
public:
    SoundSettingsDialog();

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    // Stores everything, starts the music again and closes the dialog with 1.
    int apply();

    const std::vector<PlaylistEntry>& playlist() const { return m_playlist; }
    PlaylistBox& list() { return m_list; }
    ComboBox& volume() { return m_volume; }
    Button& musicBox() { return m_music; }
    Button& effectsBox() { return m_effects; }
    Button& upButton() { return m_up; }
    Button& downButton() { return m_down; }
    Button& toggleButton() { return m_toggle; }

private:
    void updateButtons();
    void swapRows(int32_t a, int32_t b);

    std::vector<PlaylistEntry> m_playlist;
    Button m_ok;
    Button m_cancel;
    Button m_up;
    Button m_down;
    Button m_toggle;
    PlaylistBox m_list;
    WindowText m_songsLabel;
    WindowText m_volumeLabel;
    ComboBox m_volume;
    Button m_music;
    Button m_effects;
};

int runSoundSettingsDialog(Window* parent);

} // namespace kelvra
