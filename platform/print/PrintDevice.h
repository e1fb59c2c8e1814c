#pragma once
// PrintDevice: the page surface printing draws on, in device units with x to the right and y
// downwards from the top-left corner of the physical page. The real device (PdfPrintDevice) is a
// cairo PDF document at a virtual 600 dots per inch; tests use a recording fake. Nothing here knows
// about records: the layout of a printout lives with the application.
//
// Implemented: [x] pages, text in one font, rectangles, rounded rectangles, lines
//              [ ] pictures (printouts have none)

#include <string>

namespace kelvra::platform {

struct PrintColor {
    double r { 0 };
    double g { 0 };
    double b { 0 };
};

class PrintDevice {
public:
    virtual ~PrintDevice() = default;

    // The physical page in device units.
    virtual int pageWidth() const = 0;
    virtual int pageHeight() const = 0;

    // The font's line height and the advance width of a piece of text (UTF-8), in device units.
    virtual int lineHeight() const = 0;
    virtual int textWidth(const std::string& text) const = 0;

    // Document and pages: false when the step failed (the document is then of no use).
    virtual bool startDocument() = 0;
    virtual bool startPage() = 0;
    virtual bool endPage() = 0;
    virtual bool endDocument() = 0;
    // Drops a document that was started and not ended.
    virtual void abortDocument() = 0;

    // Drawing: text with its top-left corner at (x, y) in black; shapes in the given colour.
    virtual void drawText(int x, int y, const std::string& text) = 0;
    virtual void frameRect(int left, int top, int right, int bottom, PrintColor color) = 0;
    virtual void fillRect(int left, int top, int right, int bottom, PrintColor color) = 0;
    virtual void fillRoundRect(int left, int top, int right, int bottom, int radius, PrintColor color) = 0;
    virtual void line(int x1, int y1, int x2, int y2, PrintColor color) = 0;
};

} // namespace kelvra::platform
