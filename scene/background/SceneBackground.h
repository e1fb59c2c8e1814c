#pragma once
// The 2D background behind the record scene's table, drawn over the whole viewport before the
// 3D content. The scene pack's Back_Table.txt names its type: 1 and 2 a layered background
// (timed picture layers, sine-wave lines, swinging light beams), 4 a scrolling picture with
// timed colour rings, anything else none. With the Graphics option "background" off, or with no
// background object, the window is filled white instead; with the option on and no object the
// frame's own clear colour (the pack's room colour) shows.
//
// There is one current background for the program: the scene loader replaces it, the record
// scene's render step draws it, its animation step (and the intro's) moves it on, and the record
// scene releases it when it goes (while the GL context still stands).
//
// A background reads its settings from globalParam.backTable in `load`; its pictures are decoded
// at the first draw that needs them, so loading touches no GL. Every list is bounded by 49
// entries whatever the file holds.
//
// Implemented: [x] the white fill, the choice by type, draw / update / load of both kinds
//              [x] the layered background (scene/background/LayeredBackground.h)
//              [x] the ring background (scene/background/RingBackground.h)
#include <cstdint>
#include <memory>

namespace kelvra {

class SceneBackground {
public:
    virtual ~SceneBackground() = default;
    // Draws over the current viewport; leaves the GL state and matrices as it found them.
    virtual void draw() = 0;
    // One frame's animation at the frame factor f (frames per second of this frame).
    virtual void update(double frameFactor) = 0;
    // Reads globalParam.backTable; the timeline starts again at 0.
    virtual void load() = 0;
};

// At most this many entries of each list: the tables hold 50 places and the place after the last
// entry stays empty.
constexpr int kBackgroundListLimit = 49;

// The program's current background (null: none).
std::shared_ptr<SceneBackground>& currentSceneBackground();

// The scene loader's step: a new background of Back_Table's type (1 or 2 layered, 4 ring, any
// other value none) replaces the current one and is loaded at once.
void chooseSceneBackground(int32_t type);

// The render step's: the white fill while the Graphics option is off, else the current
// background when there is one (nothing: the clear colour shows).
void drawSceneBackground();

// The animation step's: the current background's update, when there is one.
void updateSceneBackground(double frameFactor);

// White over the whole viewport.
void drawWhiteFill();

// Whether a background moves on screen: the Graphics option is on and there is one. The white
// fill and the plain clear colour stand still.
bool sceneBackgroundMoves();

} // namespace kelvra
