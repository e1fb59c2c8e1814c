/*
 * Logs drawing calls in order instead of drawing, so that they can be inspected afterwards. Each
 * operation appends an entry through add and then fills in the fields it uses, leaving the others
 * at their defaults. The depth set by begin2D is shared state, stamped on every entry that
 * follows. Pictures live in a separate list that gives out handles and answers size queries
 * without decoding anything.
 */
#include "widgets/RecordingPainter.h"

#include <cmath>

namespace kelvra {

// Returns the stored entry, not the local copy, so the caller can complete it in place. Fill it in
// before adding another.
RecordingPainter::Call& RecordingPainter::add(const char* op)
{
    Call c;
    c.op = op;
    c.depth = m_depth;
    m_calls.push_back(c);
    return m_calls.back();
}

std::vector<RecordingPainter::Call> RecordingPainter::callsNamed(const std::string& op) const
{
    std::vector<Call> out;
    for (const Call& c : m_calls)
        if (c.op == op)
            out.push_back(c);
    return out;
}

void RecordingPainter::begin2D(double depth)
{
    // Set before add, so that the begin2D entry itself already carries the new depth.
    m_depth = depth;
    add("begin2D").value = depth;
}

void RecordingPainter::setLighting(bool on)
{
    m_lighting = on;
    add("lighting").flag = on;
}

void RecordingPainter::restoreSceneProjection() { add("sceneProjection"); }

void RecordingPainter::fillRect(const Rect& r, Rgba c)
{
    Call& k = add("fillRect");
    k.rect = r;
    k.color = c;
}

void RecordingPainter::fillRectF(const Rect& r, double red, double green, double blue, double alpha)
{
    Call& k = add("fillRectF");
    k.rect = r;
    // Adding 0.5 before the cut rounds to the nearest step: 0.5 becomes 128 and 1.0 becomes 255.
    // Full alpha is therefore logged as 255, not as -1.
    k.color = Rgba { int(red * 255 + 0.5), int(green * 255 + 0.5), int(blue * 255 + 0.5), int(alpha * 255 + 0.5) };
}

void RecordingPainter::frame(const Rect& r, Rgba c)
{
    Call& k = add("frame");
    k.rect = r;
    k.color = c;
}

void RecordingPainter::frame3D(const Rect& r, Rgba light, Rgba dark)
{
    Call& k = add("frame3D");
    k.rect = r;
    k.color = light;
    k.color2 = dark;
}

void RecordingPainter::gradientRect(const Rect& r, Rgba top, Rgba bottom)
{
    Call& k = add("gradientRect");
    k.rect = r;
    k.color = top;
    k.color2 = bottom;
}

void RecordingPainter::roundRect(const Rect& r, double radius, bool filled, Rgba c)
{
    Call& k = add("roundRect");
    k.rect = r;
    k.value = radius;
    k.flag = filled;
    k.color = c;
}

void RecordingPainter::circle(double cx, double cy, double radius, Rgba c, bool filled)
{
    Call& k = add("circle");
    // The x pair comes before the y pair. The centre is stored as a rectangle without extent, and
    // the radius goes into value.
    k.rect = Rect { cx, cx, cy, cy };
    k.value = radius;
    k.color = c;
    k.flag = filled;
}

void RecordingPainter::point(double x, double y, Rgba c)
{
    Call& k = add("point");
    k.rect = Rect { x, x, y, y };
    k.color = c;
}

void RecordingPainter::line(double x1, double y1, double x2, double y2, Rgba c)
{
    Call& k = add("line");
    // The end points keep the order given, so a line drawn leftwards has its first x larger than
    // its second.
    k.rect = Rect { x1, x2, y1, y2 };
    k.color = c;
}

void RecordingPainter::lineF(double x1, double y1, double x2, double y2, double red, double green, double blue, double alpha)
{
    Call& k = add("lineF");
    k.rect = Rect { x1, x2, y1, y2 };
    k.color = Rgba { int(red * 255 + 0.5), int(green * 255 + 0.5), int(blue * 255 + 0.5), int(alpha * 255 + 0.5) };
}

void RecordingPainter::text(double x, double y, std::string_view utf8, Rgba c, TextDepth depth)
{
    Call& k = add("text");
    k.rect = Rect { x, x, y, y };
    // Makes an owned copy, because the viewed characters may be gone by the time the log is read.
    k.text = std::string(utf8);
    k.color = c;
    k.textDepth = depth;
}

PictureHandle RecordingPainter::addPicture(const std::string& fileName, int width, int height)
{
    m_pictures.push_back(Picture { fileName, width, height });
    // The size after the push is the handle, so the first picture gets 1 and 0 stays free to mean
    // none.
    return PictureHandle(m_pictures.size());
}

PictureHandle RecordingPainter::loadPicture(const std::string& fileName)
{
    add("loadPicture").text = fileName;
    // Only pictures added earlier can be found; no file is opened. The first match wins, and its
    // index is turned back into a handle.
    for (size_t i = 0; i < m_pictures.size(); ++i) {
        if (m_pictures[i].name == fileName)
            return PictureHandle(i + 1);
    }
    return 0;
}

PictureHandle RecordingPainter::loadPictureData(const std::string& name, const uint8_t* data, size_t size)
{
    Call& c = add("loadPictureData");
    c.text = name;
    c.value = double(size);
    // The call is already logged, so a refused load still shows up. The bytes are not decoded: the
    // picture takes its size from m_dataWidth and m_dataHeight, and both must be positive.
    if (!data || size == 0 || m_dataWidth <= 0 || m_dataHeight <= 0)
        return 0;
    return addPicture(name, m_dataWidth, m_dataHeight);
}

void RecordingPainter::dropPicture(const std::string& fileName) { add("dropPicture").text = fileName; }

bool RecordingPainter::pictureSize(PictureHandle handle, int& width, int& height)
{
    width = height = 0;
    // Handles count from 1, so with two pictures 2 is valid while 0, 3 and negative values leave
    // both sizes at zero.
    if (handle <= 0 || size_t(handle) > m_pictures.size())
        return false;
    width = m_pictures[size_t(handle) - 1].width;
    height = m_pictures[size_t(handle) - 1].height;
    return true;
}

void RecordingPainter::picture(const Rect& r, PictureHandle handle, double red, double green, double blue, int alpha)
{
    Call& c = add("picture");
    c.rect = r;
    // The colour factors are scaled from 0..1, but alpha already arrives as an integer and is
    // logged unchanged.
    c.color = Rgba { int(std::lround(red * 255)), int(std::lround(green * 255)), int(std::lround(blue * 255)), alpha };
    c.value = handle;
}

} // namespace kelvra
