#pragma once
// A push button that shows one picture of the shared interface-picture folder instead of a face,
// tinted in the menu colours: the menu bar's full-screen and close buttons. The mouse-over look
// fills the button with the headline colour first. While the scene's right-button mouse-look is
// held the picture is not drawn, so the buttons do not flicker under a cursor that is not theirs.
//
// A picture that does not load shows nothing; the button still clicks.

#include "widgets/controls/Button.h"

#include <cstdint>
#include <string>

namespace kelvra {

class PictureButton : public Button {
public:
    // fileName: a name inside the interface-picture folder (GlobalParam::uiSharePath).
    explicit PictureButton(const char* fileName);

    // Window style 0x800, push style, zero rectangle: the owner places it.
    virtual int createPicture(Window* parent, int32_t id, const char* caption);

    void drawNormal() override;
    void drawHover() override;
    void drawPressed() override;

    const std::string& imagePath() const { return m_imagePath; }
    // The scene's mouse-look flag (1 while held); null: never held. Not owned.
    static void setMouseLookFlag(const int32_t* flag);
    // True while the scene's mouse-look is held (the menu bar asks it too).
    static bool mouseLookHeld();

private:
    void drawImage(Rgba tint);
    PictureHandle image();

    std::string m_imagePath;
    PictureHandle m_image { 0 };
    bool m_imageTried { false };
};

} // namespace kelvra
