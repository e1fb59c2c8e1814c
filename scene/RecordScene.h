#pragma once
// The 3D view in which the records of the open database stand as cards: one page of records at
// a time on a table. The application tells it how many records there are, which is selected and
// where the page begins; the scene reports what the user does to a card as action messages
// {5000, 103, action, record position} (100 fly-to started, 101 the camera arrived, 102 a card
// burst, 104 a step ended during a deletion, 105 a right click). It never reads the database.
//
// Implemented: [x] slots, page layouts, page jumps and step scrolling with their fades and sounds
//              [x] record count, first visible, selection, fly-to and burst with their actions
//              [x] the camera (scene/CameraController.h) run from animate; mouse-look input
//              [x] the loader's sound table and bounded model lists (models through a factory)
//              [x] projection and the frame's drawing: light, table, reflections, shadows, the
//                  cards through a card painter, texts, the cursor glow, the delete crosshair
//              [x] picking, the mouse, wheel and keys (scene/RecordSceneInput.cpp); Page Up and
//                  Page Down, Home and End page as a thumb let go there would
//              [x] the selection cursor (scene/Cursor3D.h): timer, animation, its sphere and trail
//              [x] side panels: the record list panel beside the scroll bar and the detail
//                  panel (scene/RecordScenePanels.cpp)
//              [x] the background the pack names (scene/background/SceneBackground.h)
//
// Faults of the first design mended here: selectRecord before the first layout no longer loops
// forever; a negative selection other than -1 is read as -1; a thumb release pages to where the
// thumb was let go; a fly-to to a card that is not on the page is refused, and one to the card
// the camera already shows answers at once with 101 instead of leaving the application waiting;
// a burst of an empty slot posts nothing.
#include "frame/Scene.h"
#include "scene/CardPainter.h"
#include "scene/ObjectSlot.h"
#include "scene/PositionalSound.h"
#include "scene/ScenePageBar.h"
#include "scene/SidePanelCallbacks.h"
#include "widgets/FrameTimer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kelvra {

class DetailPanel;
class RecordListPanel;
class SceneCursorView;
class SceneRenderer;

// A loaded box model as the scene uses it: its cubes' corners (for the table plane).
class SceneModel {
public:
    virtual ~SceneModel() = default;
    virtual int cubeCount() const = 0;
    // The 8 corners of a cube, 24 values; 0 for a cube that does not exist.
    virtual int vertices(int cube, double out[24]) const = 0;
    // Drawing (a model that cannot draw draws nothing): cube `cube`, or every cube for -1; with
    // transparency 1 a cube's own "Transparent" value blends it, with sphere 1 its sphere map
    // applies.
    virtual void draw(int cube, int transparency, int sphere) { (void)cube, (void)transparency, (void)sphere; }
    // A cube's "Transparent" value (0 opaque, else the opacity x 255), and changing it (the
    // table is drawn more transparent for a moment over the cards' reflection).
    virtual int32_t transparent(int cube) const { return (void)cube, 0; }
    virtual void setTransparent(int cube, int32_t value) { (void)cube, (void)value; }
};
// Loads file's section in load mode 1; null when the load failed.
using SceneModelLoader = std::function<std::unique_ptr<SceneModel>(const std::string& file, const char* section)>;

class Cursor3D;

class RecordScene : public Scene {
public:
    static constexpr int32_t kSceneId = 103;
    static constexpr int kSlots = 20;
    static constexpr int kModelTable = 10;
    static constexpr int kMaxModels = 9;
    static constexpr int kSounds = 10;
    // Action codes of the scene's messages.
    enum Action : int32_t { kFlyTo = 100, kArrived = 101, kBurst = 102, kStepEnded = 104, kRightClick = 105 };
    // Effect keys: step fade-out and fade-in, page fade-out and fade-in.
    static constexpr int32_t kStepFadeOutKey = 20, kStepFadeInKey = 21, kPageFadeOutKey = 22, kPageFadeInKey = 23;

    using CardTextCallback = std::function<void(intptr_t userData, int record, int, double opacity1, double opacity2, double distance)>;
    using ModelIndexCallback = std::function<int(intptr_t userData, int record)>;

    // What the scene is handed from the rooms beside it.
    struct Services {
        std::unique_ptr<ScenePageBar> pageBar;
        SceneSoundFactory soundFactory;
        SceneModelLoader modelLoader;
        // A card burst's effect for the slot (the card-burst effect posts action 103 itself).
        std::function<void(const ObjectSlot& slot)> burstEffect;
        // A trace circle under a moving card at (x, y, z).
        std::function<void(double x, double y, double z)> traceCircle;
        // Relative mouse mode on or off (mouse-look hides and frees the pointer).
        std::function<void(bool on)> relativeMouse;
        // Starts the music on the first animation step.
        std::function<void()> startMusic;
        // Draws the cards; without one the scene draws none.
        std::unique_ptr<CardPainter> cardPainter;
    };

    explicit RecordScene(Services services = Services());
    ~RecordScene() override;

    // Stores the detail window id, then the base create.
    int create(int32_t id, intptr_t flag, int32_t detailWindowId);
    using Scene::create;

    void setCallbacks(intptr_t userData, CardTextCallback cardText, ModelIndexCallback modelIndex);
    // The side panels' callbacks: each row of the record list, the detail panel's content.
    void setPanelCallbacks(ListRowCallback listRow, DetailCallback detail);

    // The application's operations.
    int setRecordCount(int32_t n);
    int setFirstVisible(int32_t index, int keepFirst);
    int selectRecord(int32_t index, int keepFirst);
    int32_t firstVisible() const { return m_first; }
    void clearSelection();
    int32_t visibleCount() const;
    int load();
    void relayout();
    void pageTo(int32_t newFirst, int32_t newSelected);
    int burstRecord(int slot);
    int flyToRecord(int slot);
    int slotPose(int slot, double out[6]) const;
    ScenePageBar* scrollBar() const { return m_bar.get(); }
    // Written by the application.
    int32_t deleteMode { 0 };
    int32_t deletionPending { 0 };

    // State the drawing and the tests read.
    const ObjectSlot& slot(int i) const { return m_slots[size_t(i)]; }
    int32_t total() const { return m_total; }
    int32_t selected() const { return m_selected; }
    int32_t perPage() const { return m_perPage; }
    int32_t target() const { return m_target; }
    int32_t pagingState() const { return m_pagingState; }
    int32_t stepRunning() const { return m_stepRunning; }
    int32_t stepMode() const { return m_stepMode; }
    int32_t burstSlot() const { return m_burstSlot; }
    // The application ends a burst's hold on its slot once the record is deleted.
    void clearBurstSlot() { m_burstSlot = -1; }
    // Slots drawn this frame: perPage, or perPage + 1 while a step runs.
    int drawnSlots() const { return m_stepRunning ? m_perPage + 1 : m_perPage; }
    PositionalSound* sound(int i) const { return m_sounds[size_t(i)].get(); }
    SceneModel* recordModel(int i) const { return m_recordModels[size_t(i)].get(); }
    SceneModel* tableModel(int i) const { return m_tableModels[size_t(i)].get(); }
    SceneModel* frameModel(int i) const { return m_frameModels[size_t(i)].get(); }
    const float* tablePlane() const { return m_tablePlane; }
    // What the drawing asks: the card model a record's model index finds (null outside the
    // table or when it did not load), whether models are in use at all, the card painter, and
    // the application's card text.
    SceneModel* cardModel(int modelIndex) const;
    bool usesModels() const { return bool(m_services.modelLoader); }
    int modelIndexOf(int record) const { return m_modelIndex ? m_modelIndex(m_userData, record) : 0; }
    CardPainter* cardPainter() const { return m_services.cardPainter.get(); }
    bool hasCardText() const { return bool(m_cardText); }
    void drawCardText(int record, double opacity1, double opacity2, double distance) const;
    // The table's floor light-map picture the last load found ("" for none).
    const std::string& floorLightMapFile() const { return m_floorLightMapFile; }
    // The frame's drawing, and the selection cursor it draws (owned by whoever sets it).
    SceneRenderer& renderer() const { return *m_renderer; }
    void setCursorView(SceneCursorView* cursor);
    int32_t listPanelShown() const;

    // The side panels (scene/RecordScenePanels.cpp). The list panel exists while shown: pinned
    // by its shown state, or for the time the scroll bar's thumb is dragged.
    void showListPanel(int32_t row);
    void hideListPanel();
    void resizeListPanel(int resetWidth);
    void listSelect(int32_t row);
    void listPageStart(int32_t first);
    void openDetailPanel(int slot);
    void closeDetailPanel();
    RecordListPanel* listPanel() const { return m_listPanel.get(); }
    DetailPanel* detailPanel() const { return m_detailPanel.get(); }
    // The detail panel opens only while this is nonzero.
    int32_t detailPanelEnabled { 1 };
    Cursor3D& cursor() const { return *m_cursor; }
    // The opacity of the card in the slot, for the cursor's fades; null outside the page.
    double* slotAlpha(int slot);
    // The opacity of card text line 1 or 2 for a card of this alpha: 1 less the line colour's
    // fourth component less what the card has faded; 0 for both when no blending is on.
    static double textOpacity(int line, double cardAlpha);

    // Scene operations.
    int onCreate() override;
    // The 45-degree projection over the viewport, near plane closer when the camera is far back.
    int setProjection() override;
    // One frame (scene/render/SceneRenderer.h).
    void render() override;
    int onEvent(const Message& message) override;
    void animate() override;
    Motion motion() const override;
    void onActivate(int32_t previousId) override;
    // The card slot under client point (x, y), or -1 (scene/ScenePicking.h).
    int pick(int x, int y) override;
    int onMouseWheel(const MouseInput& in) override;
    // The 100 ms timer: the selection cursor follows the mouse.
    int onTimer() override;
    int onLButtonDown(const MouseInput& in) override;
    int onLButtonUp(const MouseInput& in) override;
    int onRButtonDown(const MouseInput& in) override;
    int onRButtonUp(const MouseInput& in) override;
    int onMouseMove(const MouseInput& in) override;
    int onKeyDown(const KeyInput& in) override;
    int onKeyUp(const KeyInput& in) override;
    // The window lost the keyboard focus: a right drag in progress ends as if released.
    void onFocusLost() override;
    bool showsCaption() const override { return true; }
    bool pausesWhenInactive() const override { return true; }

private:
    void playSound(int index);
    void postAction(int32_t action, int32_t record);
    void placeSlot(int slotIndex, int place);
    void startPageOut();
    void startPageIn();
    void stepPaging();
    void requestStep(int32_t position);
    void startStep(bool forward);
    void stepScrolling();
    void finishStepRun();
    void endMouseLook();
    // Page Up, Page Down, Home or End: a page jump of one page, or to the first or last page.
    void pageByKey(uint32_t key);

    std::array<ObjectSlot, kSlots> m_slots {};
    std::array<std::unique_ptr<SceneModel>, kModelTable> m_recordModels {};
    std::array<std::unique_ptr<SceneModel>, kModelTable> m_frameModels {};
    std::array<std::unique_ptr<SceneModel>, kModelTable> m_tableModels {};
    float m_tablePlane[4] {};
    std::string m_floorLightMapFile;
    std::unique_ptr<SceneRenderer> m_renderer;
    // How the drawing sees the scene's own selection cursor.
    std::unique_ptr<SceneCursorView> m_cursorView;
    intptr_t m_userData { 0 };
    CardTextCallback m_cardText;
    ModelIndexCallback m_modelIndex;
    ListRowCallback m_listRow;
    DetailCallback m_detail;
    std::unique_ptr<RecordListPanel> m_listPanel;
    std::unique_ptr<DetailPanel> m_detailPanel;
    int32_t m_listPanelShownOnce { 0 };
    std::unique_ptr<ScenePageBar> m_bar;
    std::unique_ptr<Cursor3D> m_cursor;
    std::array<std::unique_ptr<PositionalSound>, kSounds> m_sounds {};
    Services m_services;
    int32_t m_rightClickMoves { 0 };
    int32_t m_stepRunning { 0 };
    int32_t m_pagingState { 0 };
    int32_t m_total { 0 };
    int32_t m_selected { -1 };
    int32_t m_perPage { 0 };
    int32_t m_first { 0 };
    int32_t m_target { 0 };
    int32_t m_stepMode { 0 };
    int32_t m_stepCount { 0 };
    int32_t m_burstSlot { -1 };
    int32_t m_detailWindowId { 0 };
    int32_t m_musicStarted { 0 };
    // The wheel steps at most five times a second.
    FrameTimer m_wheelTimer { 5.0 };
    // Where the right button went down (client coordinates): a right click picks there.
    int m_rightPressX { 0 };
    int m_rightPressY { 0 };
    int m_lastMouseX { 0 };
    int m_lastMouseY { 0 };
    bool m_haveLastMouse { false };
};

} // namespace kelvra
