// toolkit_gallery: every control of the toolkit built so far, in one dialog over a plain
// gradient scene, in a window of its own. It is how a person looks at the toolkit; with
// --screenshot <file.png> it draws a few frames, saves the last one and exits (0 on success).
//
// The window and its input are plain SDL here: a small translation of SDL events into the
// window manager's entry points, enough to click, type and tab through the controls.

#include "core/Utf8.h"
#include "frame/media/Font2D.h"
#include "frame/media/GLDraw.h"
#include "platform/Clock.h"
#include "widgets/Form.h"
#include "widgets/GroupBox.h"
#include "widgets/Message.h"
#include "widgets/ModalPump.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/MsgBox.h"
#include "widgets/controls/WindowText.h"
#include "widgets/gl/Font2DToolkitFonts.h"
#include "widgets/gl/GlPainter.h"
#include "widgets/gl/ScreenCapture.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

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
        m_group.attach(this, "Choices", groupBoxFlag::Frame);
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
        return 1;
    }
    int onMessage(const Message& message) override
    {
        if (message.category != msg::Notify)
            return 0;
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
    WindowText m_answer;
    GroupBox m_group;
};

int virtualKey(SDL_Keycode key)
{
    switch (key) {
    case SDLK_BACKSPACE: return vkey::Back;
    case SDLK_TAB: return vkey::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return vkey::Return;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return vkey::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return vkey::Control;
    case SDLK_LALT:
    case SDLK_RALT: return vkey::Menu;
    case SDLK_ESCAPE: return vkey::Escape;
    case SDLK_SPACE: return vkey::Space;
    default: break;
    }
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    return 0;
}

class GalleryPlatform : public ToolkitPlatform {
public:
    explicit GalleryPlatform(SDL_Window* window) : m_window(window) { }
    ~GalleryPlatform() override
    {
        for (SDL_Cursor* c : m_cursors) {
            if (c)
                SDL_FreeCursor(c);
        }
    }
    void cursorPos(int& x, int& y) override
    {
        x = m_x;
        y = m_y;
    }
    bool keyDown(int vk) override { return vk >= 0 && vk < 256 && m_keys[vk]; }
    void setCapture(bool on) override { SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE); }
    void setCursor(int id) override
    {
        const int slot = id == cursorId::Text ? 1 : id == cursorId::Wait ? 2 : 0;
        if (!m_cursors[slot]) {
            const SDL_SystemCursor kinds[3] = { SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_IBEAM, SDL_SYSTEM_CURSOR_WAIT };
            m_cursors[slot] = SDL_CreateSystemCursor(kinds[slot]);
        }
        if (m_cursors[slot] && slot != m_current) {
            SDL_SetCursor(m_cursors[slot]);
            m_current = slot;
        }
    }
    Rect clientRect() override
    {
        int w = WindowWidth;
        int h = WindowHeight;
        SDL_GetWindowSize(m_window, &w, &h);
        return Rect { 0, double(w), 0, double(h) };
    }
    void resetKeyQueue() override { }
    double frameFactor() override { return 100.0; }

    void moved(int x, int y)
    {
        m_x = x;
        m_y = y;
    }
    void key(int vk, bool down)
    {
        if (vk > 0 && vk < 256)
            m_keys[vk] = down;
    }

private:
    SDL_Window* m_window;
    int m_x { -1 };
    int m_y { -1 };
    bool m_keys[256] {};
    SDL_Cursor* m_cursors[3] {};
    int m_current { -1 };
};

class Gallery : public ModalPump {
public:
    Gallery(SDL_Window* window, GalleryPlatform& platform) : m_window(window), m_platform(platform) { }

    int pumpOnce() override
    {
        SDL_Event e;
        if (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                setApplicationQuitting(true);
                return 0;
            }
            dispatch(e);
            return 1;
        }
        drawFrame();
        SDL_GL_SwapWindow(m_window);
        return applicationQuitting() ? 0 : 1;
    }

    void drawFrame()
    {
        int w = WindowWidth;
        int h = WindowHeight;
        SDL_GL_GetDrawableSize(m_window, &w, &h);
        m_painter.setViewportSize(w, h);
        const uint64_t now = platform::monotonicMs();
        if (now - m_lastTick >= 100) {
            m_lastTick = now;
            WindowManager::onTimer();
        }
        WindowManager::onFrame();
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The scene: a gradient far behind every window.
        m_painter.begin2D(0.0);
        GLDraw::gradientRect(Rect { 0, double(w), 0, double(h) }, 40, 70, 120, 150, 185, 215);
        m_painter.restoreSceneProjection();
        WindowManager::drawAll();
    }

    GlPainter& painter() { return m_painter; }

private:
    void dispatch(const SDL_Event& e)
    {
        const int32_t mk = (m_platform.keyDown(vkey::Shift) ? 0x4 : 0) | (m_platform.keyDown(vkey::Control) ? 0x8 : 0);
        switch (e.type) {
        case SDL_MOUSEMOTION:
            m_platform.moved(e.motion.x, e.motion.y);
            WindowManager::onMouseMove(mk | ((e.motion.state & SDL_BUTTON_LMASK) ? 0x1 : 0), e.motion.x, e.motion.y);
            WindowManager::onSetCursor();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            m_platform.moved(e.button.x, e.button.y);
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT) {
                if (down && e.button.clicks % 2 == 0)
                    WindowManager::onLButtonDblClk(mk | 0x1, e.button.x, e.button.y);
                else if (down)
                    WindowManager::onLButtonDown(mk | 0x1, e.button.x, e.button.y);
                else
                    WindowManager::onLButtonUp(mk, e.button.x, e.button.y);
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                down ? WindowManager::onRButtonDown(mk | 0x2, e.button.x, e.button.y)
                     : WindowManager::onRButtonUp(mk, e.button.x, e.button.y);
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            WindowManager::onMouseWheel(mk, e.wheel.y * 120, m_platform_x(), m_platform_y());
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int vk = virtualKey(e.key.keysym.sym);
            if (!vk)
                break;
            const bool down = e.type == SDL_KEYDOWN;
            m_platform.key(vk, down);
            if (down) {
                WindowManager::onKeyDown(vk, e.key.repeat ? (1 << 30) | 1 : 1);
                // The characters Windows makes of these keys.
                if (vk == vkey::Back || vk == vkey::Tab || vk == vkey::Return || vk == vkey::Escape)
                    WindowManager::onChar(uint32_t(vk), 1);
            } else {
                WindowManager::onKeyUp(vk, int32_t(0xC0000001u));
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (!m_platform.keyDown(vkey::Control) && !m_platform.keyDown(vkey::Menu)) {
                // One char event per code point.
                const std::string_view t(e.text.text);
                for (size_t i = 0; i < t.size();)
                    WindowManager::onChar(utf8::decode(t, i), 1);
            }
            break;
        default:
            break;
        }
    }
    int m_platform_x()
    {
        int x = 0;
        int y = 0;
        m_platform.cursorPos(x, y);
        return x;
    }
    int m_platform_y()
    {
        int x = 0;
        int y = 0;
        m_platform.cursorPos(x, y);
        return y;
    }

    SDL_Window* m_window;
    GalleryPlatform& m_platform;
    GlPainter m_painter;
    uint64_t m_lastTick { 0 };
};

int usage()
{
    std::fprintf(stderr, "usage: toolkit_gallery [--screenshot <file.png>]\n");
    return 2;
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
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "toolkit_gallery: no display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const Uint32 flags = SDL_WINDOW_OPENGL | (screenshot.empty() ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_HIDDEN);
    SDL_Window* window = SDL_CreateWindow("Kelvra toolkit gallery", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
        WindowWidth, WindowHeight, flags);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "toolkit_gallery: no GL window: %s\n", SDL_GetError());
        if (window)
            SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(1);
    GLDraw::init();
    if (!Font2D::createAll()) {
        std::fprintf(stderr, "toolkit_gallery: the 2D fonts could not be opened\n");
        GLDraw::shutdown();
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    Font2D::measureAll();

    int status = 0;
    {
        GalleryPlatform platform(window);
        Gallery gallery(window, platform);
        Font2DToolkitFonts fonts;
        setToolkitPlatform(&platform);
        setToolkitFonts(&fonts);
        setPainter(&gallery.painter());
        setModalPump(&gallery);
        WindowManager::init();

        auto form = std::make_unique<GalleryForm>();
        form->createForm(nullptr, -1, "Toolkit gallery", 0x8a, 0, 0, 520, 360);
        form->setPlacement(placement::Centered);
        if (!screenshot.empty()) {
            // Initial update, layout, then the frame that shows them.
            for (int i = 0; i < 3; ++i)
                gallery.drawFrame();
            const CapturedFrame f = captureBackBuffer(WindowWidth, WindowHeight);
            if (!savePng(f, screenshot)) {
                std::fprintf(stderr, "toolkit_gallery: could not save %s\n", screenshot.c_str());
                status = 1;
            }
        } else {
            form->runModal();
        }
        form.reset();
        WindowManager::shutdown();
        setModalPump(nullptr);
        setPainter(nullptr);
        setToolkitFonts(nullptr);
        setToolkitPlatform(nullptr);
    }
    Font2D::deleteAll();
    GLDraw::shutdown();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    // SDL_Quit is left out for the same reason as in the GL tests: the driver's exit leaks stay
    // traceable to its library for the leak checker.
    return status;
}
