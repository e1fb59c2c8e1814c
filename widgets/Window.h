#pragma once
// The base of everything the toolkit shows: a rectangle in the main window's client area with a
// kind, a style word, colours, a font, an optional caption, a parent and an optional fly-tip
// text. Built in two phases (the constructor builds members, create() registers the window and
// sets its geometry), drawn every frame by the draw-all pass and fed input by the dispatch.
//
// Two coordinate systems: main-window coordinates (pixels of the main client area, origin top
// left, y down), in which rect() is held, and window coordinates, whose origin lies at
// left + B, top + B + C (B the border size with style Border, C the caption size with style
// Caption). Drawing operations take window coordinates.
//
// The virtual operations keep the toolkit's slot order (slot 0 the destructor); subclasses
// append their own after fillBackground().

#include "widgets/Message.h"
#include "widgets/Painter.h"
#include "core/Rect.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra {

class GroupBox;

namespace windowKind {
constexpr int32_t Plain = 0;
constexpr int32_t Form = 1;
constexpr int32_t MenuBar = 2;
constexpr int32_t Popup = 3;
constexpr int32_t ToolBar = 4;
constexpr int32_t Text = 5;
constexpr int32_t Memo = 6;
constexpr int32_t Button = 7;
constexpr int32_t ListBody = 8;
constexpr int32_t ListBox = 9;
constexpr int32_t ComboBox = 10;
constexpr int32_t ScrollTrack = 11;
constexpr int32_t ScrollBar = 12;
} // namespace windowKind

namespace windowStyle {
constexpr uint32_t Border = 0x2;
constexpr uint32_t Caption = 0x8;
constexpr uint32_t FrameSlot54 = 0x20;
constexpr uint32_t FrameSlot55 = 0x40;
constexpr uint32_t Shadow = 0x80;
constexpr uint32_t Layer51 = 0x200;
constexpr uint32_t NoBackground = 0x800;
constexpr uint32_t Fill = 0x1000;
constexpr uint32_t Focusable = 0x2000;
} // namespace windowStyle

namespace placement {
constexpr uint32_t CenterX = 0x1;
constexpr uint32_t CenterY = 0x2;
constexpr uint32_t UpperHalf = 0x8;
constexpr uint32_t LeftHalf = 0x20;
constexpr uint32_t LowerHalf = 0x40;
constexpr uint32_t RightHalf = 0x80;
constexpr uint32_t OnCursor = 0x200;
constexpr uint32_t Centered = CenterX | CenterY;
} // namespace placement

// Alignment bits of Window::drawText.
namespace textAlign {
constexpr uint32_t Center = 0x1;
constexpr uint32_t CenterX = 0x2;
constexpr uint32_t CenterY = 0x8;
constexpr uint32_t Left = 0x20;
constexpr uint32_t Right = 0x40;
constexpr uint32_t Top = 0x80;
constexpr uint32_t Bottom = 0x200;
} // namespace textAlign

class Window {
public:
    static constexpr size_t CaptionMax = 254;
    static constexpr size_t TipTextMax = 1023;
    static constexpr size_t GroupBoxMax = 500;

    Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Slot 0. Hides and deletes the fly tip, then leaves the table (onDestroy runs).
    virtual ~Window();
    // Slot 1: unregisters the window with that serial; 1 done, 0 not found.
    virtual int destroy(int64_t serial);

    // Slots 2-13: input and timer handlers. Mouse coordinates are window coordinates when the
    // window was found by hit test, main-window coordinates while it holds the mouse capture.
    // Nonzero means the event was taken.
    virtual int onLButtonDown(int32_t flags, int x, int y);
    virtual int onLButtonDblClk(int32_t flags, int x, int y);
    virtual int onLButtonUp(int32_t flags, int x, int y);
    virtual int onRButtonDown(int32_t flags, int x, int y);
    virtual int onRButtonUp(int32_t flags, int x, int y);
    virtual int onMouseMove(int32_t flags, int x, int y);
    virtual int onMouseWheel(int32_t keyFlags, int delta, int x, int y);
    virtual int onSetCursor();
    virtual int onKeyDown(int key, int32_t flags);
    virtual int onKeyUp(int key, int32_t flags);
    // The character is a Unicode code point.
    virtual int onChar(uint32_t character, int32_t flags);
    virtual int onTimer();

    // Slots 14-17.
    virtual int onMessage(const Message& message);
    virtual int onLayout();
    virtual int onInitialUpdate();
    virtual int onDestroy();

    // Slots 18-23: the caption strip (main-window coordinates).
    virtual int onCaptionLButtonDown(int32_t flags, int x, int y);
    virtual int onCaptionLButtonUp(int32_t flags, int x, int y);
    virtual int onCaptionRButtonDown(int32_t flags, int x, int y);
    virtual int onCaptionRButtonUp(int32_t flags, int x, int y);
    virtual int onCaptionMouseMove(int32_t flags, int x, int y);
    virtual int onCaptionMouseWheel(int32_t keyFlags, int delta, int x, int y);

    // Slots 24-25.
    virtual int onSetFocus(Window* previous);
    virtual int onKillFocus(Window* next);

    // Slot 26. Registers the window, visible and enabled; 1 registered, 0 the table is full.
    // With a parent and a nonzero size, (x, y) is relative to the parent (see move()); else the
    // rectangle is taken in main-window coordinates.
    virtual int create(Window* parent, int32_t id, const char* caption, int32_t kind, uint32_t style, double x, double y, double w, double h);

    // Slots 27-34.
    virtual void onFrame();
    virtual void drawBackground();
    virtual void draw();
    virtual int onAppEvent(const Message& message);
    virtual int isAnimating();
    virtual void stopAnimation();
    // Kind 1..7; a speed of -1 takes the configured speed of the kind. Takes the focus.
    virtual int startAnimation(int kind, double speed);
    virtual void drawAnimation();

    // Slots 35-36: offered every event top-down before normal dispatch; nonzero stops it.
    virtual int keyHook(int type, uint32_t key, int32_t flags);
    virtual int mouseHook(int type, int32_t flags, int x, int y);

    // Slots 37-48.
    virtual void onParentResize(int width, int height);
    // Visible / enabled state of the window and its direct children (not grandchildren).
    virtual void show(int flag);
    virtual void enable(int flag);
    virtual void setColors(int red, int green, int blue, int alpha);
    virtual void setDefaultColors();
    // Main-window coordinates; runs onLayout and returns its answer.
    virtual int setRect(const Rect& r);
    // Relative to the parent's window coordinates; answers onSetCursor when the cursor lies
    // inside the new rectangle, else 0.
    virtual int move(double x, double y, double w, double h);
    virtual void setTipText(const char* text);
    virtual void showTipAt(int x, int y);
    virtual void onTipMouseMove(int x, int y);
    virtual int checkTip();
    virtual int keepsSceneHover();

    // Slots 49-56: the frame and background layers.
    virtual void drawFrame();
    virtual void drawShadow();
    virtual void drawLayer51();
    virtual void drawBorder();
    virtual void drawCaption();
    virtual void frameSlot54();
    virtual void frameSlot55();
    virtual void fillBackground();

    // Identity and state.
    int64_t serial() const { return m_serial; }
    int32_t id() const { return m_id; }
    int32_t kind() const { return m_kind; }
    uint32_t style() const { return m_style; }
    void setStyle(uint32_t style) { m_style = style; }
    uint32_t kindStyle() const { return m_kindStyle; }
    void setKindStyle(uint32_t style) { m_kindStyle = style; }
    Window* parent() const { return m_parent; }
    Window* owner() const { return m_owner; }
    void setOwner(Window* owner) { m_owner = owner; }
    int isVisible() const { return m_visible; }
    int isEnabled() const { return m_enabled; }
    int registered() const { return m_registered; }
    void setPlacement(uint32_t bits) { m_placement = bits; }
    uint32_t placementBits() const { return m_placement; }
    // Applies the pending placement at once (the draw pass does it before drawing).
    void applyPlacement();
    // Applies the given placement bits at once.
    void applyPlacement(uint32_t bits)
    {
        m_placement = bits;
        applyPlacement();
    }
    void setCaption(const char* text);
    const char* caption() const { return m_caption.c_str(); }
    void getRect(Rect& out) const { out = m_rect; }
    const Rect& rect() const { return m_rect; }
    // The rectangle as the draw pass last drew the window.
    void getSavedRect(Rect& out) const { out = m_savedRect; }
    void setSavedRect(const Rect& r) { m_savedRect = r; }
    void getTextRect(Rect& out) const { out = m_textRect; }
    void getClientRect(Rect& out) const;
    void setFont(int sizeClass, int weight);
    void getFont(int& sizeClass, int& weight) const;
    void setDefaultFont();
    void getColors(int& red, int& green, int& blue, int& alpha) const;
    Rgba color() const { return m_color; }
    // Null means this window.
    int setFocus(Window* window = nullptr);
    int captureMouse();
    int releaseMouse();
    int addGroupBox(GroupBox* box);
    // Takes the box off the list (a group box does it itself when it goes).
    void removeGroupBox(GroupBox* box);
    const std::vector<GroupBox*>& groupBoxes() const { return m_groupBoxes; }
    const char* tipText() const { return m_tipText.c_str(); }
    // Shows a tip with its top-left corner at (x, y) in main-window coordinates, rolling out
    // downwards when roll is set.
    void showTip(const char* text, int x, int y, int roll);
    void hideTip();
    Window* tipWindow() const { return m_flyTip; }
    int hasTip() const { return m_flyTip ? 1 : 0; }
    // The rectangle a tip with this text takes at (x, y), kept inside the main client area.
    void tipRect(const char* text, int x, int y, Rect& out) const;

    // Flags of the draw pass, cleared at registration.
    int layoutDone() const { return m_layoutDone; }
    void setLayoutDone(int flag) { m_layoutDone = flag; }
    int initialUpdateDone() const { return m_initialUpdateDone; }
    void setInitialUpdateDone(int flag) { m_initialUpdateDone = flag; }

    // Animation state: 0 none, 1 starting, 2 running.
    int animationState() const { return m_animState; }
    const Rect& animationRect() const { return m_animRect; }
    double animationFillAlpha() const { return m_animFillAlpha; }
    double animationLineAlpha() const { return m_animLineAlpha; }

    // B and C of this window: nonzero only with its Border / Caption style.
    int borderSize() const;
    int captionSize() const;

    // Coordinate conversions. ref gives the offset (null: this window); B and C are this
    // window's; results are truncated to whole pixels.
    void toScreen(const Window* ref, double& x, double& y) const;
    void toScreen(double& x, double& y) const { toScreen(this, x, y); }
    void toScreen2(const Window* ref, double& x1, double& y1, double& x2, double& y2) const;
    void clientToScreenRect(const Window* ref, Rect& r) const;
    // Adds B and C just as toScreen does (it does not subtract them), so the two are inverse only
    // for windows without border and caption. The dispatch hands handlers points converted this
    // way and widgets compare against positions computed the same way.
    void screenToClient(const Window* ref, double& x, double& y) const;
    void screenToClient(double& x, double& y) const { screenToClient(this, x, y); }
    void toClient2(const Window* ref, double& x1, double& y1, double& x2, double& y2) const;
    void screenToClientRect(const Window* ref, Rect& r) const;

    // Drawing in window coordinates; colours 0..255, alpha -1 opaque.
    void fillRect(const Rect& r, int red, int green, int blue, int alpha);
    void fillRectF(const Rect& r, double red, double green, double blue, double alpha);
    void fillWhite(const Rect& r);
    void frameRect(const Rect& r, int red, int green, int blue, int alpha);
    void frame3D(const Rect& r, Rgba light, Rgba dark);
    void frameRaised(const Rect& r);
    void frameSunken(const Rect& r);
    void gradientRect(const Rect& r, int r1, int g1, int b1, int r2, int g2, int b2);
    void drawRoundRect(const Rect& r, double radius, int filled, int red, int green, int blue, int alpha);
    void drawCircle(double cx, double cy, double radius, int red, int green, int blue, int filled);
    void drawPoint(double x, double y, int red, int green, int blue, int alpha);
    void drawLine(double x1, double y1, double x2, double y2, int red, int green, int blue, int alpha);
    void drawLineBlack(double x1, double y1, double x2, double y2);
    void drawLineF(double x1, double y1, double x2, double y2, double red, double green, double blue, double alpha);

    // Text in the window's colour and the current font. A length below 0 takes the whole text;
    // a length is in bytes and never splits a character. Texts are drawn as they stand.
    void drawTextAt(double x, double y, const char* text, int length = -1);
    void drawText(const Rect& r, const char* text, int length, uint32_t alignment);
    void drawTextF(double x, double y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void drawTextOutlined(const Rect& r, const char* text, int ignored, uint32_t alignment, int red, int green, int blue, int outlineRed, int outlineGreen, int outlineBlue);

    // Sending: the receiver's onMessage runs at once and its answer comes back; a null target
    // sends to the application.
    static int sendTo(Window* target, int32_t category, intptr_t p1, intptr_t p2);
    int send(int32_t category, intptr_t p1, intptr_t p2);
    static int sendMessage(Window* target, int32_t category, intptr_t p1, intptr_t p2, intptr_t p3);
    int sendFull(int32_t category, intptr_t p1, intptr_t p2, intptr_t p3);
    static int sendRecordTo(Window* target, const Message& message);
    int sendRecord(const Message& message);
    static int sendRecordFullTo(Window* target, const Message& message);
    int sendRecordFull(const Message& message);

    // Posting: kept on the stack and delivered on a later timer tick; 1 pushed, 0 stack full.
    // Records are copied whole, sender included; postSelf and postRecordTo first clear p3 of the
    // caller's record.
    int postSelf(Message& message);
    static int postRecordTo(Window* target, Message& message);
    int postRecord(const Message& message);
    static int postRecordFullTo(Window* target, const Message& message);
    int post(int32_t category, intptr_t p1, intptr_t p2);
    static int postTo(Window* target, int32_t category, intptr_t p1, intptr_t p2);
    int postFull(int32_t category, intptr_t p1, intptr_t p2, intptr_t p3);
    static int postMessageTo(Window* target, int32_t category, intptr_t p1, intptr_t p2, intptr_t p3);

    // The text clip shared by all windows: set by drawText for the one call that follows.
    static void resetTextClip();

private:
    friend struct WindowTableAccess;

    int drawAnimationStep();

    int32_t m_kind { windowKind::Plain };
    uint32_t m_style { 0 };
    uint32_t m_kindStyle { 0 };
    int m_visible { 0 };
    int m_enabled { 0 };
    Rect m_rect;
    Rgba m_color { 0, 0, 0, -1 };
    int m_fontSize { 1 };
    int m_fontWeight { 400 };
    double m_dragOffsetX { 0 };
    double m_dragOffsetY { 0 };
    Rect m_textRect;
    Rect m_savedRect;
    int m_lastCursorX { INT32_MIN };
    int m_lastCursorY { INT32_MIN };
    // -1 until registered and again once the window has left the table, so a window that never
    // made it into the table cannot unregister another one.
    int64_t m_serial { -1 };
    int32_t m_id { -1 };
    int m_registered { 0 };
    Window* m_parent { nullptr };
    Window* m_owner { nullptr };
    int m_layoutDone { 0 };
    int m_initialUpdateDone { 0 };
    uint32_t m_placement { 0 };
    std::string m_caption;
    std::vector<GroupBox*> m_groupBoxes;
    Rect m_animRect;
    double m_animFillAlpha { 0 };
    double m_animLineAlpha { 0 };
    int m_animState { 0 };
    int m_animKind { 0 };
    double m_animSpeed { 0 };
    Window* m_flyTip { nullptr };
    int m_tipRestCount { 0 };
    std::string m_tipText;
    // Set by WindowManager::adopt: the manager deletes the window at shutdown.
    bool m_managerOwned { false };
};

// Text in main-window coordinates at a depth of its own, in the current font, printed with depth
// (the frame's loading screens); the aligned point is the baseline; the scene's projection is
// restored afterwards.
void drawTextScreen(const Rect& r, const char* text, int ignored, uint32_t alignment, double depth, Rgba color = Rgba { 255, 255, 255, -1 });

// Makes the tip windows (the controls install it; without one no tip shows). The tip is created,
// registered and given its text by the factory; the asking window owns and deletes it.
using FlyTipFactory = std::function<Window*(const char* text, const Rect& r, bool roll)>;
void setFlyTipFactory(FlyTipFactory factory);

// The main window's client rectangle (left and top 0).
void getAppClientRect(Rect& out);

} // namespace kelvra
