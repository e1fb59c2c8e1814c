#pragma once
// The selection cursor as the scene's drawing sees it: where it floats, whether it shows (a hidden
// cursor has no glow either), whether it carries the scene's light (the drawing then places none
// of its own), the glow sprite drawn around it and its own draw step. The scene's cursor
// implements it; the drawing never changes the cursor.
namespace kelvra {

class SceneCursorView {
public:
    virtual ~SceneCursorView() = default;
    virtual double x() const = 0;
    virtual double y() const = 0;
    virtual double z() const = 0;
    virtual bool isVisible() const = 0;
    // The cursor places the light itself in its draw step.
    virtual bool carriesLight() const = 0;
    // Binds the glow sprite's texture; false (nothing bound) when it has none.
    virtual bool bindGlowTexture() = 0;
    // The cursor's own drawing (sphere, carried light, sparkles), in the camera's frame.
    virtual void draw() = 0;
};

} // namespace kelvra
