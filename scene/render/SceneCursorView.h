#pragma once
// The selection cursor as the scene's drawing sees it: where it floats, whether it shows (and so
// carries the light when the cursor is the light), the glow sprite drawn around it and its own
// draw step. The scene's cursor implements it; the drawing never changes the cursor.
namespace kelvra {

class SceneCursorView {
public:
    virtual ~SceneCursorView() = default;
    virtual double x() const = 0;
    virtual double y() const = 0;
    virtual double z() const = 0;
    virtual bool isVisible() const = 0;
    // Binds the glow sprite's texture; false (nothing bound) when it has none.
    virtual bool bindGlowTexture() = 0;
    // The cursor's own drawing (sphere, carried light, sparkles), in the camera's frame.
    virtual void draw() = 0;
};

} // namespace kelvra
