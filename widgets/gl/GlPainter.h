#pragma once
// The toolkit's painter over the frame's drawing primitives (GLDraw) and 2D fonts (Font2D), in
// the fixed-function pipeline of the main window's compatibility context.
//
// A draw pass is begin2D (any number of times, one per depth step) ... restoreSceneProjection.
// GL state the pass sets, and gives back at restoreSceneProjection exactly as the scene left it:
//   - viewport (0, 0, width, height); projection glOrtho(0, width, height, 0, -1, 1); model-view
//     identity translated by (0.375, 0.375, depth), so integer coordinates hit pixel centres and
//     a larger depth lies nearer;
//   - GL_DEPTH_TEST on with GL_LESS and the depth mask on, so a window covers those drawn before
//     it and a fill at the same depth step leaves printed text visible;
//   - GL_TEXTURE_2D, GL_CULL_FACE, GL_FOG and GL_LIGHTING off (setLighting inside a pass
//     switches lighting; outside one it leaves the scene's alone);
//   - the current colour is whatever the last call drew with.
// Both matrices are pushed at the first begin2D of a pass and popped at its end; the scene's
// own projection hook, when set, runs after that.
//
// Pictures: drawn textured with the depth test off when blended (see TextureImage.h); texturing,
// blending and the depth test are given back as found.
//
// Text: TextDepth::Printed draws alpha-tested glyphs with the depth test and depth writes on, so
// only inked pixels write depth; TextDepth::Overlay draws with the depth test off and writes no
// depth at all, so a fill drawn later at the same depth covers it.

#include "widgets/Painter.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kelvra {

class TextureImageView;

class GlPainter : public Painter {
public:
    GlPainter();
    ~GlPainter() override;

    // The client size in pixels the 2D projection maps. Until one is set, every pass takes the
    // main window's client area from the toolkit's platform (ToolkitPlatform::clientRect).
    void setViewportSize(int width, int height);
    int viewportWidth() const { return m_width; }
    int viewportHeight() const { return m_height; }
    // Runs after the pass has put the scene's matrices back (the frame's scene projection).
    void setSceneProjection(std::function<void()> hook) { m_sceneProjection = std::move(hook); }
    // Sets up the 2D mode at a depth in place of the painter's own viewport and matrices: the
    // frame's, whose client area lies inside its drawn window frame. It must leave the same
    // projection as described above, only with the viewport on the client area.
    void setTwoDMode(std::function<void(double depth)> hook) { m_twoDMode = std::move(hook); }
    bool inPass() const { return m_pass != nullptr; }

    void begin2D(double depth) override;
    void setLighting(bool on) override;
    void restoreSceneProjection() override;

    void fillRect(const Rect& r, Rgba c) override;
    void fillRectF(const Rect& r, double red, double green, double blue, double alpha) override;
    void frame(const Rect& r, Rgba c) override;
    void frame3D(const Rect& r, Rgba light, Rgba dark) override;
    void gradientRect(const Rect& r, Rgba top, Rgba bottom) override;
    void roundRect(const Rect& r, double radius, bool filled, Rgba c) override;
    void circle(double cx, double cy, double radius, Rgba c, bool filled) override;
    void point(double x, double y, Rgba c) override;
    void line(double x1, double y1, double x2, double y2, Rgba c) override;
    void lineF(double x1, double y1, double x2, double y2, double red, double green, double blue, double alpha) override;
    void text(double x, double y, std::string_view utf8, Rgba c, TextDepth depth) override;
    // Pictures go through shared textures (nearest-pixel filtering); a file that cannot be
    // decoded answers 0 and is tried again on the next load.
    PictureHandle loadPicture(const std::string& fileName) override;
    PictureHandle loadPictureData(const std::string& name, const uint8_t* data, size_t size) override;
    void dropPicture(const std::string& fileName) override;
    // Drops every picture, their textures deleted now: for whoever ends the GL context, while it is
    // still current. Handles given out draw nothing afterwards (they are never reused).
    void releasePictures();
    bool pictureSize(PictureHandle handle, int& width, int& height) override;
    void picture(const Rect& r, PictureHandle handle, double red, double green, double blue, int alpha) override;

private:
    TextureImageView* pictureOf(PictureHandle handle) const;
    std::vector<std::unique_ptr<TextureImageView>> m_pictures;
    std::map<std::string, PictureHandle> m_pictureNames;
    int m_width { 1024 };
    int m_height { 768 };
    bool m_fixedSize { false };
    // The GL state a pass saved at its start and gives back at its end.
    struct PassState;
    std::unique_ptr<PassState> m_pass;
    std::function<void()> m_sceneProjection;
    std::function<void(double)> m_twoDMode;
};

} // namespace kelvra
