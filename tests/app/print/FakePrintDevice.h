/*
 * Stands in for a printer in the layout tests: a test sets the page size and the failures it
 * wants, hands the device to the printing code, then reads the recorded pages and flags. A
 * successful startPage appends a page and each drawing call adds to the newest one, so a page must
 * be started before drawing. Texts keep their position and call order, while shapes are only
 * counted.
 */
#pragma once
// A PrintDevice that records what is drawn, page by page, with fixed-pitch text: every character
// is 10 units wide and a line is 20 high, so layouts can be worked out by hand.

#include "platform/print/PrintDevice.h"

#include <string>
#include <vector>

namespace kelvra::test {

struct DrawnText {
    int x;
    int y;
    std::string text;
};

struct FakePage {
    std::vector<DrawnText> texts;
    int frames { 0 };
    int fills { 0 };
    int bands { 0 };
    int lines { 0 };
};

class FakePrintDevice : public platform::PrintDevice {
public:
    int width { 1000 };
    int height { 1000 };
    bool failStartDocument { false };
    bool failStartPage { false };
    bool documentStarted { false };
    bool documentEnded { false };
    bool aborted { false };
    std::vector<FakePage> pages;

    int pageWidth() const override { return width; }
    int pageHeight() const override { return height; }
    int lineHeight() const override { return 20; }
    int textWidth(const std::string& text) const override
    {
        // Counts the bytes that do not continue a UTF-8 sequence, so a two-byte "é" is 10 wide,
        // not 20.
        int n = 0;
        for (unsigned char c : text)
            n += (c & 0xC0) != 0x80;
        return 10 * n;
    }
    bool startDocument() override { return documentStarted = !failStartDocument; }
    bool startPage() override
    {
        if (failStartPage)
            return false;
        pages.emplace_back();
        return true;
    }
    bool endPage() override { return !pages.empty(); }
    bool endDocument() override { return documentEnded = true; }
    // Set only for a document that has started and not ended; a call at another time leaves the
    // flag false.
    void abortDocument() override { aborted = documentStarted && !documentEnded; }
    void drawText(int x, int y, const std::string& text) override { pages.back().texts.push_back({ x, y, text }); }
    void frameRect(int, int, int, int, platform::PrintColor) override { ++pages.back().frames; }
    void fillRect(int, int, int, int, platform::PrintColor) override { ++pages.back().fills; }
    void fillRoundRect(int, int, int, int, int, platform::PrintColor) override { ++pages.back().bands; }
    void line(int, int, int, int, platform::PrintColor) override { ++pages.back().lines; }
};

} // namespace kelvra::test
