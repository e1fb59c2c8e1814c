#pragma once
// The camera controls of the spin bar: a round picture control that is either a four-way pad
// (kinds 1 and 2: the user presses its left, right, upper or lower part) or a single button
// (kinds 3 and 4). From the press on it reports to its bar once a frame, {5000, its id, part},
// sent at once, while it is held and after the release for as long as the application lets the
// camera run down (its phase stays non-zero), so the application can accelerate and slow the
// camera. One flag shared by every spin button (spinActive) stops all reporting at once.
//
// Phase: 0 idle, 1 just pressed, 2 released, 3 held (set by the application).
//
// Implemented: [x] pad parts tested in the order left, right, up, down  [x] pictures by state
//              [x] press, release, hover, per-frame reports  [ ] the mask pictures (never used)
#include "widgets/Window.h"

#include <array>
#include <cstdint>
#include <string>

namespace kelvra {

// The flag every spin button shares: a press sets it; the application clears it to stop all
// repeating at once.
int32_t& spinActive();

class SpinButton : public Window {
public:
    static constexpr int kNames = 7;

    explicit SpinButton(int kind);

    // The pad part (1 left, 2 right, 3 up, 4 down, 0 none) under a point of a pad of w x h.
    static int padPart(double w, double h, double x, double y);
    // The picture (1..6) a button of the kind shows in that state.
    static int pictureIndex(int kind, bool pressed, bool hover, int part);

    // Window::create with an empty caption, kind 0 and style 0x800.
    int create(Window* parent, int32_t id);
    // Seven names (a null name leaves its slot empty): kinds 1 and 2 normal, mouse over, pressed
    // up, right, down, left, mask; kinds 3 and 4 normal, mouse over, pressed, -, -, -, mask. The
    // names are full paths (the scene pack's pictures as the configuration gives them).
    void setPictures(const char* const names[kNames]);

    int onLButtonDown(int32_t flags, int x, int y) override;
    int onLButtonDblClk(int32_t flags, int x, int y) override;
    int onLButtonUp(int32_t flags, int x, int y) override;
    int mouseHook(int type, int32_t flags, int x, int y) override;
    void onFrame() override;
    void draw() override;

    int kind() const { return m_kind; }
    int pictureCount() const { return m_pictureCount; }
    int pressed() const { return m_pressed; }
    int hover() const { return m_hover; }
    int part() const { return m_part; }
    int phase() const { return m_phase; }
    void setPhase(int phase) { m_phase = phase; }
    const std::string& pictureName(int index) const { return m_pictureNames[size_t(index)]; }
    // The picture file of slot 1..6 (empty when not loaded).
    const std::string& picture(int slot) const { return m_pictures[size_t(slot - 1)]; }

private:
    int m_kind;
    int m_pictureCount;
    std::array<std::string, 6> m_pictures;
    int m_pressed { 0 };
    int m_hover { 0 };
    int m_part { 0 };
    std::array<std::string, kNames> m_pictureNames;
    int m_phase { 0 };
};

} // namespace kelvra
