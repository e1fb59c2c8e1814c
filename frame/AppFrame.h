#pragma once
// The one application window: its OpenGL context, the frame step and render pass, transitions,
// input routing to the toolkit and the active scene, key bindings and the window's own frame.
// The application object is a subclass that overrides the hooks (beforeCreate, afterCreate,
// onExit, onTick, onMessage, ...); exactly one exists, made before the program entry runs.
//
// Implemented: [x] creation and release in a fixed order  [x] stored multisample count
//              [x] software-renderer notice (softpipe, swrast)  [x] placement rules
//              [x] frame step with 14 ms pacing and the frame factor  [x] render pass order
//              [x] transitions with their three phases  [x] loading-progress screens
//              [x] paused banner and frame-rate line
//              [x] drawing on demand: a frame only when something moves or changed; none while
//                  the window is minimised or hidden
//              [x] six input states, routing, key bindings, key queue  [x] frame hit test,
//                  caption buttons, caption drag, frame drawn in GL, cut corners
//              [x] settings from the user ini, sounds, fonts, primitives

#include "core/Rect.h"
#include "frame/FramePacer.h"
#include "frame/InputRouter.h"
#include "platform/gui/WinMessages.h"
#include "widgets/Message.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kelvra {

namespace platform::gui {
class GlWindow;
}
class WindowChrome;

// Window and graphics settings the frame reads at creation (from the configuration) and writes
// at close; the application's beforeCreate may still change them.
struct FrameSettings {
    int fullscreen { 1 };          // a missing setting means full screen
    int introWillPlay { 0 };       // a bare dialog frame while the intro plays
    int antialiasing { 0 };        // multisampling wanted
    int pixelformat { -1 };        // stored multisample count, -1 none
    int bitsPerPixel { 0 };        // desktop colour depth the count was found for
    int showFrameRate { 0 };       // the frame-rate line over every frame
    float ambient[4] { 2.0f, 2.0f, 2.0f, 1.0f };
    int backColor[3] { 255, 255, 255 };
    bool placementSaved { false };
    int placement[5] { 0, 0, 0, 0, 0 }; // x, y, width, height, maximised
};

class AppFrame {
public:
    AppFrame(const char* applicationName, const char* className);
    virtual ~AppFrame();
    AppFrame(const AppFrame&) = delete;
    AppFrame& operator=(const AppFrame&) = delete;

    static AppFrame* instance();
    // The program's own name, fixed at construction: the lock and socket names and the messages
    // are built from it. What the window shows is windowText(), which WM_SETTEXT changes (to
    // "<file> - Kelvra" while a database is open); the two never take each other's place.
    const char* appName() const { return m_appName.c_str(); }
    const char* className() const { return m_className.c_str(); }
    const char* windowText() const { return m_windowText.c_str(); }

    // --- Virtual operations (the application overrides the hooks). ---
    virtual int AppGLPixelFormat(int samples, int quiet);
    virtual int AppGLFullScreen();
    virtual void leaveFullScreen();
    virtual void swapBuffers();
    virtual void clearFrame();
    virtual void initGLState();
    virtual void savePlacement();
    virtual int loadPlacement(int& x, int& y, int& width, int& height, int& maximized);
    virtual void saveLastUsedFile(const char*) { }
    virtual int loadLastUsedFile(std::string&) { return 0; }
    virtual int beforeCreate() { return 1; }
    virtual int afterCreate() { return 0; }
    virtual int onExit() { return 1; }
    virtual int onCommandHook(uintptr_t, intptr_t) { return 0; }
    virtual int onTick() { return 0; }
    virtual int onKeyDownHook(int, intptr_t) { return 0; }
    virtual int onKeyUpHook(int, intptr_t) { return 0; }
    virtual int onCharHook(uint32_t, intptr_t) { return 0; }
    virtual int onMessage(const Message&) { return 0; }
    virtual int dispatchEvent(const Message& message);
    virtual void onGetMinMaxInfo();
    virtual int onCaptionDblClk(const Message& message);
    virtual int onNcLButtonDown(const Message& message);
    virtual int onNcLButtonUp(const Message&) { return 0; }
    virtual int onNcRButtonDown(const Message&) { return 0; }
    virtual int onNcRButtonUp(const Message&) { return 0; }
    virtual int onNcHitTest(const Message& message);
    virtual int onNcPaint(const Message&);
    virtual int onNcActivate(const Message&);
    virtual int onSetText(const Message& message);
    virtual int firstRunNotice() { return 1; }
    virtual int confirmSoftwareRenderer() { return 1; }

    // --- Creation and release. ---
    // Creates the window and its context; false when creation failed (a message was shown).
    bool osCreateWindow();
    int sysCreate();
    int sysDestroy();
    // The window procedure: every message of the window reaches the frame here.
    intptr_t wndProc(const WinMessage& message);

    FrameSettings& settings() { return m_settings; }
    platform::gui::GlWindow* window() const { return m_window.get(); }
    int multisampleInUse() const { return m_multisampleInUse; }
    const std::string& glInfo(int which) const { return m_glInfo[which & 3]; }
    bool isFullscreen() const { return m_fullscreen != 0; }
    // Switches between full screen and the framed window while the program runs: the framed
    // placement is stored on the way in and restored (maximised when it was) on the way out.
    // The setting is the caller's to write. 0 when already in that state.
    int switchFullScreen(int on);

    // --- Drawing helpers. ---
    void setBackColor(int red, int green, int blue);
    const double* backColor() const { return m_backColor; }
    void showWindows(int flag);
    Rect clientRect() const;
    int clientWidth() const;
    int clientHeight() const;
    // The viewport over the client area (the frame around it is the window's own).
    void setClientViewport() const;
    void set2DMode(float z) const;
    int sceneProjection();
    int scenePick(int x, int y);
    // GL_VENDOR, GL_RENDERER, GL_VERSION or GL_EXTENSIONS formatted into `out`.
    int glString(unsigned int which, std::string& out) const;
    static double time();
    static bool hasGLExtension(const char* name, const char* extensions);

    // --- Frame step, render pass, transitions. ---
    // One frame step when one is due; answers the milliseconds until the next is due. A frame is
    // due only when something changed (frameDemand), moves (the scene's motion, an effect, a
    // transition, a fading sound, an animating toolkit window); with none of these, or while the
    // window is minimised or hidden, the step draws nothing and the loop sleeps on its events.
    uint64_t tick();
    // How long frames keep coming after the last input, so that the widgets' paced per-frame
    // polls (hover states, held keys) see it.
    static constexpr uint64_t kFramesAfterInputMs = 300;
    // How long the scene's ambient motion goes on after the last input.
    static constexpr uint64_t kAmbientAfterInputMs = 10'000;
    // Whether a frame step would draw now (the tick's own question, for tests and the loop).
    bool frameWanted();
    // Notes input or a window event: a frame is drawn and the scene's ambient motion runs on.
    void noteUserActivity();
    void renderFrame();
    void startTransition(int operation, int state, int waitText);
    void enableSceneRender() { m_renderFlag = 1; }
    void disableSceneRender() { m_renderFlag = 0; }
    int transition();
    int transitionState() const { return m_transitionState; }
    int transitionWaitText() const { return m_transitionWaitText; }
    using LoadingDraw = void (*)(int total, int step);
    void beginLoadingProgress(int total, LoadingDraw draw);
    void stepLoadingProgress();
    int loadingTotal() const { return m_loadingTotal; }
    int loadingCounter() const { return m_loadingCounter; }
    // The loading screens, for beginLoadingProgress: a centred "Loading n%" line, an outlined
    // bar, a bar with a head and the percentage beside it.
    static void drawLoadingText(int total, int step);
    static void drawLoadingBar(int total, int step);
    static void drawLoadingBarWithPercent(int total, int step);
    void drawBanner();
    // The frame rate and the camera's place in the bottom-left corner; every render pass draws it
    // while the frame-rate setting is on.
    void drawFpsLine();
    // The line's text for a frame rate and the camera's position and rotation.
    static std::string fpsLineText(double framesPerSecond, double x, double y, double z, double yaw, double pitch,
        double roll);
    double framesPerSecond() const { return m_pacer.framesPerSecond(); }
    // Headless frame steps and render passes for tests: swaps are counted, GL is not touched.
    void setHeadless(bool on) { m_headless = on; }
    bool isHeadless() const { return m_headless; }
    int swapCount() const { return m_swapCount; }

    // --- Input routing. ---
    int onLButtonDblClk(uintptr_t keys, int x, int y);
    int onLButtonDown(uintptr_t keys, int x, int y);
    int onLButtonUp(uintptr_t keys, int x, int y);
    int onRButtonDown(uintptr_t keys, int x, int y);
    int onRButtonUp(uintptr_t keys, int x, int y);
    int onMouseMove(uintptr_t keys, int x, int y);
    int onMouseWheel(uintptr_t wParam, intptr_t lParam);
    int onSetCursor(uintptr_t wParam, intptr_t lParam);
    int onCommand(uintptr_t wParam, intptr_t lParam);
    int onChar(uint32_t character, intptr_t lParam);
    int onKeyDown(int key, intptr_t lParam);
    int onKeyUp(int key, intptr_t lParam);
    int onKeyMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    int onTimer();
    void onSize();
    static int routeChar(uintptr_t wParam, intptr_t lParam);
    static int routeKeyDown(uintptr_t wParam, intptr_t lParam);
    static int routeKeyUp(uintptr_t wParam, intptr_t lParam);

    void setMouseInput(int32_t state);
    void setLeftButtonInput(int32_t state);
    void setRightButtonInput(int32_t state);
    void setMouseMoveInput(int32_t state);
    void setWheelInput(int32_t state);
    void setKeyInput(int32_t state) { m_input.setKeyInput(state); }
    void setKeyBindings(const KeyBinding* bindings, int count);
    int keyBindingCount() const { return m_input.keyBindingCount(); }
    int onKeyBinding(int key, intptr_t lParam);
    // The cursor the client area shows (1000 arrow, 1002 text, 1003 wait; 0 none chosen).
    void setCurrentCursor(int cursor) { m_input.setCurrentCursor(cursor); }
    int currentCursor() const { return m_input.currentCursor(); }

    // --- The window's own frame. ---
    struct FrameMetrics {
        int border { 4 };     // frame strip left, right and bottom
        int caption { 22 };   // caption strip height (below the top border)
    };
    static FrameMetrics frameMetrics() { return {}; }
    // Client area offset in window coordinates ((0, 0) in full screen).
    void clientOffset(int& x, int& y) const;
    // The hit-test code (HT*) of a point in window coordinates for a window of this size.
    int frameHitTest(int x, int y, int width, int height) const;
    void clearWindowRegion();
    int captionButtonState(int button) const;
    void paintCaption();
    // The frame's own drawing and handling (hit test, caption buttons, moving and resizing).
    WindowChrome& chrome() { return *m_chrome; }
    int framePaused() const { return m_framePaused; }
    void setFramePaused(int paused) { m_framePaused = paused; }
    // While the caption is held: the move starts once the pointer has left a few pixels, so a
    // click and a double click stay clicks.
    void onCaptionDragMotion(int screenX, int screenY);

private:
    // Fills the settings from the configuration (user settings file and scene pack).
    void readSettings();
    void drawWaitText();
    bool ambientAllowed(uint64_t now);
    void createFade(int key, int direction);

    // Members in the order of the stored description: timer, flags, transition, colour,
    // bindings, names, input states, progress.
    int32_t m_timerId { 100 };
    int32_t m_timerInterval { 100 };
    int32_t m_renderFlag { 0 };
    int32_t m_transitionState { 0 };
    int32_t m_transitionOperation { 0 };
    int32_t m_transitionWaitText { 1 };
    double m_backColor[3] { 1.0, 1.0, 1.0 };
    std::string m_className;
    std::string m_appName;
    std::string m_windowText;
    LoadingDraw m_loadingDraw { nullptr };

    FrameSettings m_settings;
    std::unique_ptr<platform::gui::GlWindow> m_window;
    int32_t m_fullscreen { 0 };
    int32_t m_multisampleInUse { 0 };
    std::string m_glInfo[4];
    InputRouter m_input { *this };
    std::unique_ptr<WindowChrome> m_chrome;
    int32_t m_framePaused { 0 };

    // Frame step.
    FramePacer m_pacer;
    uint64_t m_lastActivityMs { 0 };
    bool m_anyActivity { false };
    int32_t m_loadingTotal { 0 };
    int32_t m_loadingCounter { 0 };
    bool m_headless { false };
    int m_swapCount { 0 };
};

// Keeps an angle in degrees within 0..360 the frame's way: 0 becomes 360.
void wrapAngle(double& angle);

// Shows the text (when given) in the "Error" box and ends the process with exit code 3.
[[noreturn]] void fatalError(const char* text);

// The program entry: single instance, restart hand-over, window creation, the message loop.
// Answers the process exit code.
int kelvraMain(int argc, char** argv);

} // namespace kelvra
