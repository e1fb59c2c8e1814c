#pragma once
// The middle of a scroll bar: a track with a draggable thumb. It keeps a position between 0 and
// total - visible, pages while the track is held (10 a second), and reports to its scroll bar
// as {5000, id, position, code}: code 0 a new position (once a frame), 100 a drag started, 101
// the thumb released, 102 a drag or a page step begins. While inactive, page steps wait in a
// queue and run one a frame once it is active again.
//
// Implemented: [x] thumb geometry  [x] drag and page by mouse  [x] page queue  [x] drawing

#include "widgets/FrameTimer.h"
#include "widgets/Window.h"

#include <vector>

namespace kelvra {

class ScrollTrack : public Window {
public:
    static constexpr int QueueMax = 1000;
    // Codes of the page queue.
    static constexpr int PageUp = 1;
    static constexpr int PageDown = 2;

    ScrollTrack();

    // Slots 57-62.
    virtual int createTrack(Window* parent, int32_t id, double x, double y, double w, double h);
    virtual void drawThumbNormal() { drawThumb(1); }
    virtual void drawThumbHover() { drawThumb(2); }
    virtual void drawThumbPressed() { drawThumb(3); }

    int onLButtonDown(int32_t flags, int x, int y) override;
    int onLButtonDblClk(int32_t flags, int x, int y) override;
    int onLButtonUp(int32_t flags, int x, int y) override;
    int onKeyDown(int, int32_t) override { return 1; }
    int onKeyUp(int, int32_t) override { return 1; }
    int onLayout() override { return 0; }
    void onFrame() override;
    void drawBackground() override;
    void draw() override;
    void drawLayer51() override { }
    void fillBackground() override { }

    // The range; the position is brought back inside it.
    void setRange(int total, int visible);
    // Clamped to 0 .. total - visible.
    void setPos(int n);
    int position() const { return m_pos; }
    int total() const { return m_total; }
    int visible() const { return m_visible; }
    int lineUp();
    int lineDown();
    int pageUp();
    int pageDown();
    // False when everything is visible.
    bool thumbMetrics(double& unit, double& height, double& top) const;
    bool thumbRect(Rect& out) const;
    // The thumb as hit tests and drawing see it: at least ScrollBarMinSlideHeight high.
    bool grownThumb(Rect& out) const;
    int posFromTop(double top) const;
    int queuePage(int code);
    void runPageQueue();
    void clearPageQueue();
    int pageQueueCount() const { return m_queue.count(); }
    void setActive(int flag) { m_active = flag; }
    int isActive() const { return m_active; }
    void setQuiet(int flag) { m_quiet = flag; }
    int isDragging() const { return m_dragging; }
    int thumbState() const { return m_thumbState; }
    const Rect& pageMark() const { return m_pageMark; }

    // A bounded queue of step codes: a code unlike the last queued one empties it first.
    class StepQueue {
    public:
        int push(int code);
        // The next code to run, 0 when all have run (the queue is then emptied).
        int next();
        void clear() { m_codes.clear(), m_read = 0; }
        int count() const { return int(m_codes.size()) - m_read; }

    private:
        std::vector<int> m_codes;
        int m_read { 0 };
    };

private:
    void notifyBar(intptr_t p2, intptr_t p3);
    void trackMouse();
    void drawThumb(int look);
    Rect clientRectNow() const;

    FrameTimer m_pageTimer { 10 };
    Rect m_dragRect { -1, -1, -1, -1 };
    Rect m_lastDragRect { -1, -1, -1, -1 };
    Rect m_pageMark { -1, -1, -1, -1 };
    double m_dragOffset { 0 };
    StepQueue m_queue;
    int m_pageStage { 0 };
    int m_thumbState { 0 };
    int m_dragging { 0 };
    int m_pressed { 0 };
    int m_active { 1 };
    int m_lastPos { 0 };
    int m_pos { 0 };
    int m_total { 0 };
    int m_visible { 0 };
    int m_quiet { 0 };
};

} // namespace kelvra
