#pragma once
// PrintPreviewCanvas: the picture beside the print setup's orientation radios, a sheet upright or
// on its side. A disabled button that takes no input and draws its picture over its whole face,
// untinted and fully opaque; a picture that does not load leaves the face empty.

#include "widgets/controls/Button.h"

#include <string>

namespace kelvra {

class PrintPreviewCanvas : public Button {
public:
    // Window style 0x800, button style 0x20, disabled, zero rectangle: the owner places it.
    int createCanvas(Window* parent);
    // A picture file by its full path; drawn from the next frame on.
    void setPicture(const std::string& path);
    const std::string& picturePath() const { return m_path; }

    void draw() override;

private:
    std::string m_path;
    PictureHandle m_handle { 0 };
    bool m_tried { false };
};

} // namespace kelvra
