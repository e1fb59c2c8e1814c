#pragma once
// One frame of the record scene, in this order: the light, the background, the floor light map,
// the camera; then (with reflections and shadows on) the opaque table, a depth punch that leaves
// depth only on the table's footprint, the cards mirrored in the table, the table again over
// them (more transparent by the configured reflection transparency), the cards' planar shadows
// cast from the selection cursor and a depth clear; the cards back to front through the card
// painter (which adds the selected card's frame outside a pick) and their texts; the cursor's glow with its lens flare and the cursor itself; the
// delete-mode crosshair.
//
// While the scene picks (render mode GL_SELECT) only the cards are drawn, each under its slot
// number as its name: no light, background, table, reflection, shadow, frame, text or glow.
//
// The depth tricks (depth range 1..1 for the punch, 0.1..0.1 for the shadows) keep mirrored
// cards and shadows on the table without a stencil buffer.
//
// GL state: expects what the frame sets up (depth test, back-face culling, texturing, lighting
// and light 0 on, counter-clockwise front faces) and leaves it so; the modelview matrix stack
// is as it was.
//
// Implemented: [x] every step above, the background through scene/background/SceneBackground.h
//              [x] a hook per step for timing
#include "scene/render/TablePlane.h"

#include <functional>
#include <memory>
#include <string>

namespace kelvra {

class RecordScene;
class SceneCursorView;
class TextureImage;

// The steps of a frame, in drawing order; the benchmark times each.
enum class SceneStage {
    Light,
    Background,
    FloorLightMap,
    Table,         // the opaque table (before the reflection, or alone without it)
    Reflection,    // the depth punch and the mirrored cards
    Shadows,       // the table over the reflection and the cards' shadows
    Cards,         // the cards (with the selected card's frame) and their texts
    Glow,          // the cursor's glow and lens flare
    Cursor,
    DeleteCursor,
};

class SceneRenderer {
public:
    // Mirrored cards use pass type 2, the cards themselves pass type 1.
    static constexpr int kNormalPass = 1;
    static constexpr int kMirroredPass = 2;

    explicit SceneRenderer(RecordScene& scene);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // The whole frame (the projection is already set).
    void render();

    // The steps, each as the frame runs it.
    void placeLight();
    void drawBackground();
    void drawFloorLightMap();
    void drawTable();
    void drawReflectionAndShadows();
    void drawRecords(int passType);
    void drawRecord(int passType, int slot, int record);
    void drawShadows();
    void drawCursorGlow();
    void drawDeleteCursor();

    // What the scene around it provides.
    void setCursor(SceneCursorView* cursor) { m_cursor = cursor; }
    SceneCursorView* cursor() const { return m_cursor; }
    // The floor light map's picture (the table's "Shadow" picture); loaded at the first frame
    // that draws it, none for an empty path.
    void setFloorLightMapFile(const std::string& path);
    // Called after each step of a normal frame.
    void setStageHook(std::function<void(SceneStage)> hook) { m_stageHook = std::move(hook); }

    // The shadow projection of the last frame.
    const Matrix4f& shadowMatrix() const { return m_shadowMatrix; }
    // Where the cursor stands (its resting place when the scene has none).
    void cursorPosition(double& x, double& y, double& z) const;

private:
    bool selecting() const;
    void stageDone(SceneStage stage);
    int drawnRecordEnd() const;

    RecordScene& m_scene;
    SceneCursorView* m_cursor { nullptr };
    std::function<void(SceneStage)> m_stageHook;
    std::string m_floorLightMapFile;
    std::unique_ptr<TextureImage> m_floorLightMap;
    bool m_floorLightMapTried { false };
    bool m_flareTexturesTried { false };
    bool m_pointerHidden { false };
    Matrix4f m_shadowMatrix {};
};

} // namespace kelvra
