/*
 * Edits the music and effect settings on a private copy of the play list and stores them only in
 * apply. The constructor loads the list, onInitialUpdate fills the controls from it and from the
 * settings, and onMessage changes the copy in place. The list box and m_playlist must match row
 * for row, since the selected row serves as an index into the vector; swapRows keeps them so.
 * PlaylistBox points at the same vector and reads a song's state from it while drawing.
 */
#include "app/dialogs/SoundSettingsDialog.h"

#include "core/IniFile.h"
#include "widgets/Message.h"
#include "widgets/ToolkitLook.h"
#include "widgets/UiText.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace kelvra {

namespace {

constexpr double kRowHeight = 25;
constexpr const char* kSection = "Sound";
constexpr int kListRowHeight = 18;
constexpr uint32_t kListStyle = 9;

// The value read counts only when readSettingInt answers 1; on another answer the fallback is
// used, whatever the call left in value.
int settingOr(const char* key, int fallback)
{
    int32_t value = fallback;
    if (readSettingInt(kSection, key, value) != 1)
        return fallback;
    return value;
}

void createLabel(Form& form, WindowText& label, int textId)
{
    label.createControl(&form, -1, windowStyle::NoBackground, 2, 0, 0, 0, 0);
    label.setText(uiText(textId).c_str());
    label.setTextFont(1, 700);
}

} // namespace

// Draws one row in order: the bar behind a selected row, the name at the left, then the mark of a
// switched-off song at the right in the same ink. The two sets of offsets add up: a row from 0 to
// 100 gives text from 6 to 99, shifted down by 2.
void PlaylistBox::drawStringItem(int32_t index, const char* text, const Rect& r)
{
    ListCore& c = core();
    const ToolkitLook& look = toolkitLook();
    c.setFont(1, 400);
    Rect t = r;
    t.left += 4;
    t.right -= 3;
    Rgba ink = look.w2d_color_edit_text;
    if (index == getCurSel()) {
        Rect back = r;
        back.left += 2;
        c.fillRect(back, look.w2d_color_hedline_text_back.r, look.w2d_color_hedline_text_back.g,
            look.w2d_color_hedline_text_back.b, -1);
        ink = look.w2d_color_hedline_text_font;
    }
    c.setColors(ink.r, ink.g, ink.b, 255);
    t.left += 2;
    t.top += 2;
    t.right += 2;
    t.bottom += 2;
    c.drawText(t, text, -1, textAlign::Left | textAlign::CenterY);
    // The pointer and index are checked first, so a box without entries draws just the names.
    const bool off = m_entries && index >= 0 && size_t(index) < m_entries->size() && (*m_entries)[size_t(index)].state == 0;
    if (off)
        c.drawText(t, uiText(soundSettingsText::Off).c_str(), -1, textAlign::Right | textAlign::CenterY);
}

SoundSettingsDialog::SoundSettingsDialog()
{
    MusicPlayer::readPlaylist(m_playlist);
}

int SoundSettingsDialog::onInitialUpdate()
{
    m_ok.createButton(this, msg::IdOk, uiText(100).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_cancel.createButton(this, msg::IdCancel, uiText(101).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_up.createButton(this, soundSettingsId::Up, uiText(soundSettingsText::Up).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_down.createButton(this, soundSettingsId::Down, uiText(soundSettingsText::Down).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_toggle.createButton(this, soundSettingsId::Toggle, uiText(soundSettingsText::SwitchOff).c_str(), buttonStyle::Push,
        0, 0, 0, 0);
    createLabel(*this, m_songsLabel, soundSettingsText::Songs);
    createLabel(*this, m_volumeLabel, soundSettingsText::Volume);
    m_music.createButton(this, soundSettingsId::Music, uiText(soundSettingsText::Music).c_str(), buttonStyle::CheckBox,
        0, 0, 0, 0);
    m_effects.createButton(this, soundSettingsId::Effects, uiText(soundSettingsText::Effects).c_str(),
        buttonStyle::CheckBox, 0, 0, 0, 0);
    m_volume.createCombo(this, soundSettingsId::Volume, 0, 0x20, 0, 0, 0, 0);
    m_list.createList(this, soundSettingsId::Playlist, 0, kListStyle, 0, 0, 0, 0);

    m_volume.setBatchMode(1);
    for (int v = 1; v <= 100; ++v)
        m_volume.addString(std::to_string(v).c_str());
    m_volume.setBatchMode(0);
    // Row 0 is volume 1, so the stored value is clamped to 1..100 and lowered by one: 100 selects
    // row 99, while a stored 0 becomes 1 and selects row 0. The rows must exist before this call.
    m_volume.setCurSel(std::clamp(settingOr("music_volume", 100), 1, 100) - 1);
    m_music.setCheck(settingOr("music_enabled", 1));
    m_effects.setCheck(settingOr("effects_enabled", 1));

    m_list.setEntries(&m_playlist);
    m_list.setBatchMode(1);
    for (const PlaylistEntry& e : m_playlist)
        m_list.addString(e.name.c_str());
    m_list.setBatchMode(0);
    m_list.setRowHeight(kListRowHeight);
    if (!m_playlist.empty()) {
        // The stored song number counts from 1: 3 selects row 2, but with only two songs in the
        // list that is out of range and row 0 is taken.
        const int row = settingOr("prev_curent_song", 1) - 1;
        m_list.setCurSelQuiet(row >= 0 && size_t(row) < m_playlist.size() ? row : 0);
    }
    updateButtons();
    return 1;
}

int SoundSettingsDialog::onLayout()
{
    Rect c;
    getClientRect(c);
    const double L = c.left, R = c.right, T = c.top, B = c.bottom;
    // The labels are measured in their own bold face, as they are drawn.
    setFont(1, 700);
    const double songsWidth = m_songsLabel.textWidth() + 30;
    const double volumeWidth = m_volumeLabel.textWidth() + 30;
    setFont(1, 400);
    m_ok.move(R - 110, 35, 90, kRowHeight);
    m_cancel.move(R - 110, 65, 90, kRowHeight);
    m_up.move(R - 110, 125, 90, kRowHeight);
    m_down.move(R - 110, 155, 90, kRowHeight);
    m_toggle.move(R - 110, 185, 90, kRowHeight);
    m_songsLabel.move(L + 17, 10, songsWidth, kRowHeight);
    m_list.move(L + 20, T + 35, (R - L) - 150, (B - T) - 100);
    const double y = double(int(B - 45));
    const double w = std::max(volumeWidth, 60.0);
    m_volumeLabel.move(L + 17, y - 25, w, kRowHeight);
    m_volume.move(L + 20, y, w, kRowHeight);
    // Leaves 20 after the volume box, which ends at L + 20 + w: with w at its minimum of 60, the
    // music box starts at L + 100.
    const double musicX = L + w + 40;
    m_music.move(musicX, y, m_music.captionWidth() + 30, kRowHeight);
    m_effects.move(musicX + m_music.captionWidth() + 40, y, m_effects.captionWidth() + 30, kRowHeight);
    return 1;
}

// Must run after a change of selection, order or state. In a list of three, row 0 allows only Down
// and row 2 only Up; without a selection all three buttons are disabled. The toggle's caption
// names what a press will do, so a song that is on shows SwitchOff.
void SoundSettingsDialog::updateButtons()
{
    const int32_t row = m_list.getCurSel();
    const bool selected = row >= 0 && size_t(row) < m_playlist.size();
    m_toggle.enable(selected ? 1 : 0);
    m_up.enable(selected && row > 0 ? 1 : 0);
    m_down.enable(selected && size_t(row) + 1 < m_playlist.size() ? 1 : 0);
    if (selected) {
        const int text = m_playlist[size_t(row)].state ? soundSettingsText::SwitchOff : soundSettingsText::SwitchOn;
        m_toggle.setCaption(uiText(text).c_str());
    }
}

// Here a is the selected row and b the neighbour it moves to, so the selection follows the song:
// Up on row 2 calls swapRows(2, 1) and leaves row 1 selected. Both must be valid indexes, which
// onMessage checks before the call.
void SoundSettingsDialog::swapRows(int32_t a, int32_t b)
{
    std::swap(m_playlist[size_t(a)], m_playlist[size_t(b)]);
    m_list.setItemText(a, m_playlist[size_t(a)].name.c_str());
    m_list.setItemText(b, m_playlist[size_t(b)].name.c_str());
    m_list.setCurSelQuiet(b);
    updateButtons();
}

int SoundSettingsDialog::apply()
{
    MusicPlayer& player = MusicPlayer::instance();
    // Playback stops before the first write and starts again after the last one, so the restart
    // comes when the new list and settings are stored.
    player.stop();
    MusicPlayer::writePlaylist(m_playlist);
    writeSettingInt(kSection, "music_volume", m_volume.getCurSel() + 1);
    writeSettingInt(kSection, "music_enabled", m_music.getCheck() ? 1 : 0);
    writeSettingInt(kSection, "effects_enabled", m_effects.getCheck() ? 1 : 0);
    const int32_t row = m_list.getCurSel();
    if (row >= 0 && size_t(row) < m_playlist.size())
        writeSettingInt(kSection, "music_curent_song", row + 1);
    player.start();
    endModal(1);
    return 1;
}

int SoundSettingsDialog::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    const int32_t row = m_list.getCurSel();
    const bool selected = row >= 0 && size_t(row) < m_playlist.size();
    switch (message.p1) {
    case soundSettingsId::Up:
        if (selected && row > 0)
            swapRows(row, row - 1);
        return 1;
    case soundSettingsId::Down:
        if (selected && size_t(row) + 1 < m_playlist.size())
            swapRows(row, row + 1);
        return 1;
    case soundSettingsId::Toggle:
        if (selected)
            m_playlist[size_t(row)].state = m_playlist[size_t(row)].state ? 0 : 1;
        updateButtons();
        return 1;
    case soundSettingsId::Playlist:
        if (message.p2 == 1001) {
            updateButtons();
        } else if (message.p2 == 1000 && selected) {
            // apply reads the check box and m_playlist, so both are set before it runs.
            m_music.setCheck(1);
            m_playlist[size_t(row)].state = 1;
            apply();
        }
        return 1;
    case msg::IdOk:
        return apply();
    case msg::IdCancel:
        endModal(0);
        return 1;
    default:
        return 0;
    }
}

int runSoundSettingsDialog(Window* parent)
{
    auto dialog = std::make_unique<SoundSettingsDialog>();
    return runCentredForm(*dialog, parent, uiText(soundSettingsText::Caption).c_str(), 0x8a, 544, 390) == 1 ? 1 : 0;
}

} // namespace kelvra
