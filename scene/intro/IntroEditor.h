#pragma once
// The intro keyframe editor: a developer's window for the intro's camera path (`kelvra
// --intro-editor` opens it over the intro in editing mode). A list of the intro store's camera
// keyframes, "time; x; y; z; yaw; pitch; roll", and buttons that take the camera's pose into the
// selected keyframe, shift its time by 100 ms, add, insert and delete keyframes, play the path
// with its sound from the selected keyframe, stop it, and write intro.txt.
//
// A double click on a row puts the camera at that keyframe. Add puts a keyframe 1000 ms after
// the last (at 0 for the first) at the camera's pose; Insert puts the halfway keyframe before
// the selected one (a copy at time 0 before the first).
//
// Save File writes the user's own intro.txt (see IntroStore.h), atomically: the program's copy
// stays as shipped, and a failed write leaves the old file and says so in the window's
// caption. The pictures of intro.txt are never written.
//
// Implemented: [x] the list, the nine buttons, every command  [x] play from a keyframe

#include "scene/intro/IntroStore.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/ListBox.h"

#include <array>
#include <memory>

namespace kelvra {

class SoundEffect;

class IntroEditor : public Window {
public:
    enum ControlId : int32_t {
        kList = 1,
        kSavePos = 2,
        kIncTime = 3,
        kDecTime = 4,
        kAddPos = 5,
        kInsertPos = 6,
        kDeletePos = 7,
        kSaveFile = 8,
        kStop = 5003,
        kPlay = 5004,
    };

    explicit IntroEditor(IntroStore& store = introStore());
    ~IntroEditor() override;

    // The window (no parent, caption strip) at (1000, 100), 500 x 385, moved left when the main
    // window is narrower.
    int open();
    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    // The list's row text of a keyframe.
    static std::string rowText(const Keyframe& k);
    // The file Save File writes; the user's own intro.txt unless set.
    void setSaveFile(std::string file) { m_saveFile = std::move(file); }
    // 1 written, 0 failed, -1 not yet saved.
    int lastSave() const { return m_lastSave; }
    ListBox& list() { return m_list; }
    Button& button(ControlId id);
    SoundEffect* sound() const { return m_sound.get(); }

private:
    void command(int32_t control);
    void refill(int32_t select);
    void play(int32_t row);
    void stop();

    IntroStore& m_store;
    std::array<Button, 9> m_buttons;
    ListBox m_list;
    std::unique_ptr<SoundEffect> m_sound;
    std::string m_saveFile;
    int m_lastSave { -1 };
};

} // namespace kelvra
