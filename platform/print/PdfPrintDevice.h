#pragma once
// PdfPrintDevice: a PrintDevice that writes a PDF file with cairo. Device units are dots of a
// virtual 600 dpi printer, so an A4 page is 4961 x 7016 and a 10 point font is 83 high; the PDF
// itself is in points. Text is set in the face of the settings through fontconfig (a family that
// is not installed, such as "Arial", resolves to its nearest installed face).
//
// Implemented: [x] portrait and landscape pages of any size  [x] one font face and size
//              [x] a document that is not ended leaves no file behind

#include "platform/print/PrintDevice.h"

#include <memory>
#include <string>

namespace kelvra::platform {

inline constexpr int kPrintDotsPerInch = 600;

struct PrintPageSetup {
    double widthPoints { 595.28 };  // A4 portrait
    double heightPoints { 841.89 };
    bool landscape { false };       // exchanges width and height
    std::string fontFace { "Arial" };
    int fontPoints { 10 };
};

class PdfPrintDevice final : public PrintDevice {
public:
    // The PDF goes to `path` when the document ends; until then it is written beside it under a
    // temporary name.
    PdfPrintDevice(std::string path, const PrintPageSetup& setup);
    ~PdfPrintDevice() override;
    PdfPrintDevice(const PdfPrintDevice&) = delete;
    PdfPrintDevice& operator=(const PdfPrintDevice&) = delete;

    const std::string& path() const { return m_path; }

    int pageWidth() const override { return m_pageWidth; }
    int pageHeight() const override { return m_pageHeight; }
    int lineHeight() const override;
    int textWidth(const std::string& text) const override;

    bool startDocument() override;
    bool startPage() override;
    bool endPage() override;
    bool endDocument() override;
    void abortDocument() override;

    void drawText(int x, int y, const std::string& text) override;
    void frameRect(int left, int top, int right, int bottom, PrintColor color) override;
    void fillRect(int left, int top, int right, int bottom, PrintColor color) override;
    void fillRoundRect(int left, int top, int right, int bottom, int radius, PrintColor color) override;
    void line(int x1, int y1, int x2, int y2, PrintColor color) override;

private:
    struct Cairo;

    std::string m_path;
    std::string m_tempPath;
    PrintPageSetup m_setup;
    int m_pageWidth { 0 };
    int m_pageHeight { 0 };
    std::unique_ptr<Cairo> m_cairo;  // a measuring context from construction, the PDF once started
    bool m_inPage { false };
};

} // namespace kelvra::platform
