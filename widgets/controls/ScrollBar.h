#pragma once
// The toolkit's vertical scroll bar: an up arrow, a ScrollTrack and a down arrow. It reports to
// its parent as {5000, id, position, code}: code 0 a new position, 100 a drag started, 101 the
// thumb released. Switched inactive, its line steps wait in a queue and run one a frame once it
// is active again.
//
// Implemented: [x] arrows, track, layout  [x] step queue, activation  [x] reports

#include "widgets/Window.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/ScrollTrack.h"

#include <memory>

namespace kelvra {

class ScrollBar : public Window {
public:
    static constexpr int32_t UpId = 100;
    static constexpr int32_t DownId = 101;
    static constexpr int32_t TrackId = 102;

    ScrollBar();
    ~ScrollBar() override;

    virtual int createBar(Window* parent, int32_t id, double x, double y, double w, double h);
    int onLButtonDown(int32_t, int, int) override { return 1; }
    int onMessage(const Message& message) override;
    int onLayout() override;
    void onFrame() override { runQueuedStep(); }

    void setRange(int total, int visible);
    // Ignored while the thumb is dragged.
    void setPos(int n);
    // Sets the position without reporting it back to the parent.
    void setPosQuiet(int n);
    int pos() const { return m_track->position(); }
    int isDragging() const { return m_track->isDragging(); }
    int lineUp() { return queueStep(UpId), 0; }
    int lineDown() { return queueStep(DownId), 0; }
    void activate();
    void deactivate();
    int isActive() const { return m_active; }
    void reset();
    int queueStep(int code) { return m_queue.push(code); }
    void runQueuedStep();
    void clearQueue() { m_queue.clear(); }
    int queueCount() const { return m_queue.count(); }

    ScrollTrack& track() { return *m_track; }
    const ScrollTrack& track() const { return *m_track; }
    Button& upButton() { return *m_up; }
    Button& downButton() { return *m_down; }
    // The track and both arrows give the focus to `owner` when pressed.
    void setPartsOwner(Window* owner);

private:
    std::unique_ptr<ScrollTrack> m_track;
    std::unique_ptr<Button> m_up;
    std::unique_ptr<Button> m_down;
    int m_active { 1 };
    ScrollTrack::StepQueue m_queue;
};

} // namespace kelvra
