// toolkit_gallery: every control of the toolkit built so far (labels, push, check and radio
// buttons, a group box, fly tips, the message box, the sample menu, the file dialog, an icon tool
// bar, a progress bar and a resize grip), in one dialog over a plain
// gradient scene, in a window of its own. It is how a person looks at the toolkit; with
// --screenshot <file.png> it draws a few frames, saves the last one and exits (0 on success).
//
// It runs on the platform layer the program runs on (its GL window, message loop and event
// translator) but without the application frame: the translated input goes straight to the
// toolkit's window manager, and the scene is a plain gradient.

#include "media/Font2D.h"
#include "media/GLDraw.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/MessagePump.h"
#include "widgets/Form.h"
#include "widgets/GroupBox.h"
#include "widgets/Message.h"
#include "platform/gui/ModalPump.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/PictureButton.h"
#include "widgets/controls/FlyTip.h"
#include "widgets/controls/MsgBox.h"
#include "widgets/controls/WindowText.h"
#include "widgets/controls/DragGrip.h"
#include "widgets/controls/FileDialog.h"
#include "widgets/controls/IconToolBar.h"
#include "widgets/controls/ProgressBar.h"
#include "widgets/controls/SampleMenu.h"
#include "widgets/gl/Font2DToolkitFonts.h"
#include "widgets/gl/GlPainter.h"
#include "widgets/gl/ScreenCapture.h"
#include "widgets/gl/SdlToolkitPlatform.h"
#include "widgets/gl/ToolkitWindowProcedure.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace kelvra;

namespace {

constexpr int WindowWidth = 800;
constexpr int WindowHeight = 600;

enum GalleryId : int32_t {
    IdPush = 100,
    IdCheck = 101,
    IdRadioA = 102,
    IdRadioB = 103,
    IdAsk = 104,
    IdQuit = 105,
    IdPicture = 106,
    IdMenu = 107,
    IdOpen = 108,
    IdToolClose = 210,
    IdToolFull = 211,
};

class GalleryForm : public Form {
public:
    int onInitialUpdate() override
    {
        m_intro.createControl(this, -1, windowStyle::NoBackground, 0, 0, 0, 0, 0);
        m_intro.setText("Every control of the toolkit so far. Click, type, Tab between them.");
        m_push.createButton(this, IdPush, "Push button", buttonStyle::Push, 0, 0, 0, 0);
        m_check.createButton(this, IdCheck, "Check box", buttonStyle::CheckBox, 0, 0, 0, 0);
        m_check.setCheck(1);
        m_radioA.createRadio(this, IdRadioA, 1, "Radio one", 0, 0, 0, 0);
        m_radioB.createRadio(this, IdRadioB, 1, "Radio two", 0, 0, 0, 0);
        m_radioA.setCheck(1);
        m_ask.createButton(this, IdAsk, "Message box...", buttonStyle::Push, 0, 0, 0, 0);
        m_quit.createButton(this, IdQuit, "Close", buttonStyle::Push, 0, 0, 0, 0);
        m_answer.createControl(this, -1, windowStyle::NoBackground, 0, 0, 0, 0, 0);
        m_answer.setText("No question asked yet.");
        m_picture.createPicture(this, IdPicture, "Full screen");
        m_picture.setTipText("A picture button: the menu bar's full-screen picture, tinted.");
        m_group.attach(this, "Choices", groupBoxFlag::Frame);
        // Rest the cursor on these two for their fly tips.
        m_push.setTipText("A push button: its click reaches the dialog as a notification.");
        m_ask.setTipText("Opens a Yes/No message box over everything and shows the answer.");
        m_menu.createButton(this, IdMenu, "Menu...", buttonStyle::Push, 0, 0, 0, 0);
        m_menu.setTipText("The sample menu: submenus three deep, speed characters, hints.");
        m_open.createButton(this, IdOpen, "Open file...", buttonStyle::Push, 0, 0, 0, 0);
        m_tools.create(this, windowStyle::NoBackground, 0, 0, 0, 0);
        m_tools.addButton(IdToolFull, "full_screen.png", nullptr, 0, nullptr, 0, 1, nullptr, "Steps the progress bar");
        m_tools.addButton(IdToolClose, "close.png", nullptr, 0, nullptr, 0, 0, nullptr, "Empties the progress bar");
        m_progress.create(this);
        m_grip.create(this);
        m_grip.setLimits(420, 900, 300, 700);
        m_push.setFocus();
        return 1;
    }
    int onLayout() override
    {
        Rect c;
        getClientRect(c);
        const double l = c.left + 20;
        m_intro.move(l, c.top + 15, c.right - c.left - 40, 40);
        m_group.setRect(int(l), int(c.top + 65), 300, 150);
        m_push.move(l + 15, c.top + 90, 120, 25);
        m_check.move(l + 15, c.top + 125, 150, 20);
        m_radioA.move(l + 15, c.top + 155, 150, 20);
        m_radioB.move(l + 15, c.top + 180, 150, 20);
        m_ask.move(l, c.top + 235, 140, 25);
        m_answer.move(l + 155, c.top + 238, 300, 25);
        m_quit.move(c.right - 110, c.bottom - 35, 90, 25);
        m_picture.move(l + 320, c.top + 90, 26, 24);
        m_menu.move(l + 320, c.top + 125, 120, 25);
        m_open.move(l + 320, c.top + 160, 120, 25);
        m_tools.setButtonSize(24, 24);
        m_tools.move(l + 320, c.top + 190, 120, 36);
        m_progress.place(l, c.bottom - 30, 200, 12);
        m_grip.move(c.right - 14, c.bottom - 14, 14, 14);
        return 1;
    }
    int onMessage(const Message& message) override
    {
        if (message.category != msg::Notify)
            return 0;
        // The sample menu's commands (100-122) arrive with code 0, the buttons' clicks with 1001.
        if (message.p2 == 0 && message.p1 >= 100 && message.p1 <= 122) {
            const std::string text = "Menu command " + std::to_string(message.p1) + " chosen.";
            m_answer.setText(text.c_str());
            return 1;
        }
        switch (message.p1) {
        case IdAsk: {
            const int answer = msgBoxYesNo(this, "Does the toolkit draw itself?\nYes or No closes this box.", msg::IdYes);
            m_answer.setText(answer == msg::IdYes ? "The answer was Yes."
                    : answer == msg::IdNo         ? "The answer was No."
                                                  : "The box was closed.");
            break;
        }
        case IdQuit:
            endModal(IdQuit);
            break;
        case IdMenu: {
            const Rect& r = m_menu.rect();
            runMenuSample(this, int(r.left), int(r.bottom));
            break;
        }
        case IdOpen: {
            std::string path;
            const int chosen = runFileDialog(this, 1, "kvd;txt;png", "Kelvra file;Text;Picture", 1, nullptr, path);
            m_answer.setText(chosen == 1 ? path.c_str() : "No file chosen.");
            break;
        }
        case IdToolFull:
            m_step = m_step >= 10 ? 10 : m_step + 1;
            m_progress.setPosition(m_step, 10);
            break;
        case IdToolClose:
            m_step = 0;
            m_progress.setPosition(0, 10);
            break;
        default:
            break;
        }
        return 1;
    }

private:
    WindowText m_intro;
    Button m_push;
    Button m_check;
    Button m_radioA;
    Button m_radioB;
    Button m_ask;
    Button m_quit;
    PictureButton m_picture { "full_screen.png" };
    WindowText m_answer;
    GroupBox m_group;
    Button m_menu;
    Button m_open;
    IconToolBar m_tools;
    ProgressBar m_progress;
    DragGrip m_grip { gripEdge::Corner, 0 };
    int m_step { 0 };
};

int usage()
{
    std::fprintf(stderr, "usage: toolkit_gallery [--screenshot <file.png>]\n");
    return 2;
}

// The scene under the toolkit: a gradient far behind every window; then the toolkit's pass.
void drawFrame(GlPainter& painter, const platform::gui::GlWindow& window)
{
    int w = WindowWidth;
    int h = WindowHeight;
    window.size(w, h);
    painter.setViewportSize(w, h);
    WindowManager::onFrame();
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    painter.begin2D(0.0);
    GLDraw::gradientRect(Rect { 0, double(w), 0, double(h) }, 40, 70, 120, 150, 185, 215);
    painter.restoreSceneProjection();
    WindowManager::drawAll();
}

} // namespace

int main(int argc, char** argv)
{
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            screenshot = argv[++i];
        else
            return usage();
    }
    std::string error;
    if (!platform::gui::initVideo(error)) {
        std::fprintf(stderr, "toolkit_gallery: %s\n", error.c_str());
        return 1;
    }
    platform::gui::GlWindow window;
    platform::gui::GlWindowSettings settings;
    settings.title = "Kelvra toolkit gallery";
    settings.width = WindowWidth;
    settings.height = WindowHeight;
    if (!window.create(settings, error)) {
        std::fprintf(stderr, "toolkit_gallery: %s\n", error.c_str());
        return 1;
    }
    GLDraw::init();
    if (!Font2D::createAll()) {
        std::fprintf(stderr, "toolkit_gallery: the 2D fonts could not be opened\n");
        GLDraw::shutdown();
        return 1;
    }
    Font2D::measureAll();

    int status = 0;
    SdlToolkitPlatform platform(window);
    GlPainter painter;
    Font2DToolkitFonts fonts;
    GuiModalPump pump;
    setToolkitPlatform(&platform);
    setToolkitFonts(&fonts);
    setPainter(&painter);
    setModalPump(&pump);
    WindowManager::init();
    installFlyTips();

    platform::gui::setWindowProcedure(toolkitWindowProcedure);
    int frames = 0;
    platform::gui::setIdleStep([&]() -> uint64_t {
        drawFrame(painter, window);
        if (!screenshot.empty() && ++frames == 3) {
            // Initial update and layout ran in the first frames; this one shows them.
            if (!savePng(captureBackBuffer(WindowWidth, WindowHeight), screenshot)) {
                std::fprintf(stderr, "toolkit_gallery: could not save %s\n", screenshot.c_str());
                status = 1;
            }
            platform::gui::requestQuit();
        }
        window.swapBuffers();
        return 16;
    });
    platform::gui::startTimer(1, 100);
    if (screenshot.empty())
        window.show();

    auto form = std::make_unique<GalleryForm>();
    form->createForm(nullptr, -1, "Toolkit gallery", 0x8a, 0, 0, 520, 360);
    form->setPlacement(placement::Centered);
    form->runModal();

    form.reset();
    WindowManager::shutdown();
    platform::gui::resetPump();
    setModalPump(nullptr);
    setPainter(nullptr);
    setToolkitFonts(nullptr);
    setToolkitPlatform(nullptr);
    Font2D::deleteAll();
    GLDraw::shutdown();
    window.destroy();
    // The display connection closes with the process: closing it first would unload the GL
    // driver, and what the driver keeps for the process would show up as lost memory.
    return status;
}
