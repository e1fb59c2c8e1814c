#pragma once
// A painter that draws nothing and logs every call with its coordinates, colour and the depth of
// the 2D mode it fell into, so tests can check what a window draws, where and in which order.

#include "widgets/Painter.h"

#include <string>
#include <vector>

namespace kelvra {

class RecordingPainter : public Painter {
public:
    struct Call {
        std::string op;      // "fillRect", "line", "text", ...
        Rect rect;           // rectangles; for lines and points x1 = left, x2 = right, y1 = top, y2 = bottom
        Rgba color;
        Rgba color2;         // frame3D dark, gradient bottom
        double value { 0 };  // radius
        bool flag { false }; // filled
        std::string text;
        TextDepth textDepth { TextDepth::Overlay };
        double depth { 0 };  // depth of the 2D mode the call was made in
    };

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
    // Only names given to addPicture load; each load is logged as "loadPicture" with the name.
    // A drawn picture is logged as "picture": the rectangle, the tint in color (0..255, rounded)
    // with the alpha in color.a, the handle in value.
    PictureHandle loadPicture(const std::string& fileName) override;
    // Logged as "dropPicture" with the name; the picture stays loadable.
    void dropPicture(const std::string& fileName) override;
    bool pictureSize(PictureHandle handle, int& width, int& height) override;
    void picture(const Rect& r, PictureHandle handle, double red, double green, double blue, int alpha) override;
    PictureHandle addPicture(const std::string& fileName, int width, int height);
    // Pictures from memory are not decoded: each load is logged as "loadPictureData" with the
    // name and the byte count in value, and answers a picture of the size set here (none while
    // the size is 0 x 0).
    PictureHandle loadPictureData(const std::string& name, const uint8_t* data, size_t size) override;
    void setDataPictureSize(int width, int height)
    {
        m_dataWidth = width;
        m_dataHeight = height;
    }

    const std::vector<Call>& calls() const { return m_calls; }
    std::vector<Call> callsNamed(const std::string& op) const;
    void clear() { m_calls.clear(); }
    double depth() const { return m_depth; }
    bool lighting() const { return m_lighting; }

private:
    Call& add(const char* op);

    struct Picture {
        std::string name;
        int width { 0 };
        int height { 0 };
    };
    std::vector<Picture> m_pictures;
    int m_dataWidth { 0 };
    int m_dataHeight { 0 };
    std::vector<Call> m_calls;
    double m_depth { 0 };
    bool m_lighting { true };
};

} // namespace kelvra
