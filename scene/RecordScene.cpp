#include "scene/RecordScene.h"

#include "core/GlobalParam.h"
#include "core/IniFile.h"
#include "frame/AppFrame.h"
#include "frame/Effect.h"
#include "media/GLSmartTexture.h"
#include "scene/CameraController.h"
#include "scene/Cursor3D.h"
#include "scene/DetailPanel.h"
#include "scene/RecordListPanel.h"
#include "scene/SceneLayout.h"
#include "scene/SlotFaders.h"
#include "platform/gui/FrameDemand.h"
#include "scene/background/SceneBackground.h"
#include "scene/render/SceneCursorView.h"
#include "scene/render/SceneProjection.h"
#include "scene/render/SceneRenderer.h"
#include "scene/render/TablePlane.h"
#include "widgets/Message.h"
#include "widgets/WindowManager.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace kelvra {

namespace {

constexpr int32_t kBarId = 100;
constexpr int32_t kCursorId = 101;

// Sound slots, as the scene plays them.
constexpr int kSoundDel = 1;
constexpr int kSoundScrollUp = 5;
constexpr int kSoundScrollDown = 6;
constexpr int kSoundSliderRelease = 8;

// The scene's selection cursor as the drawing sees it.
class Cursor3DView : public SceneCursorView {
public:
    explicit Cursor3DView(Cursor3D& cursor) : m_cursor(cursor) { }
    double x() const override { return m_cursor.x(); }
    double y() const override { return m_cursor.y(); }
    double z() const override { return m_cursor.z(); }
    bool isVisible() const override { return m_cursor.isVisible() != 0; }
    bool carriesLight() const override { return m_cursor.carriesLight(); }
    bool bindGlowTexture() override
    {
        if (!m_cursor.texture())
            return false;
        m_cursor.texture()->bind();
        return true;
    }
    void draw() override { m_cursor.draw(); }

private:
    Cursor3D& m_cursor;
};

struct SoundRow {
    std::string GlobalParam::*file;
    int32_t id;
    int32_t levelOffset;   // effective, hundredths of a decibel
};

// Slots 8 and 9 share sound id 108.
const SoundRow kSoundTable[RecordScene::kSounds] {
    { &GlobalParam::szWav_add, 100, 0 },
    { &GlobalParam::szWav_del, 101, -1200 },
    { &GlobalParam::szWav_edit, 102, 0 },
    { &GlobalParam::szWav_zoomin, 103, 0 },
    { &GlobalParam::szWav_zoomout, 104, 0 },
    { &GlobalParam::szWav_scrollup, 105, 1000 },
    { &GlobalParam::szWav_scrolldn, 106, 1000 },
    { &GlobalParam::szWav_emptyclick, 107, 0 },
    { &GlobalParam::szWav_sliderrelease, 108, -800 },
    { &GlobalParam::szWav_click, 108, 0 },
};

void setFrameInputsOn()
{
    if (AppFrame* app = AppFrame::instance()) {
        app->setLeftButtonInput(1);
        app->setWheelInput(1);
        app->setKeyInput(1);
    }
}

void addEffect(int32_t key, std::unique_ptr<Effect> effect)
{
    EffectRegistry::add(key, -1, 0, effect);
}

} // namespace

RecordScene::RecordScene(Services services)
    : m_renderer(std::make_unique<SceneRenderer>(*this)), m_bar(std::move(services.pageBar)),
      m_services(std::move(services))
{
    // The list panel's shown state as the user left it.
    int32_t shown = 0;
    if (readSettingInt("Global", "GlobalParam.w2d_os_scroll_bar_show_state", shown))
        globalParam.w2d_os_scroll_bar_show_state = shown;
    SceneInputState& input = SceneManager::state();
    input.renderMode = 7168;   // GL_RENDER
    input.mouseLook = 0;
    input.dragActive = 0;
    input.ctrlHeld = 0;
    CameraController& camera = CameraController::instance();
    camera.setIdleKind(globalParam.idle_camera_kind);
    camera.setMode(CameraController::kIdle);
    camera.setArrivalHook([this] { postAction(kArrived, m_selected); }, this);
    cameraTransform() = defaultCameraPose().toTransform();
    m_cursor = std::make_unique<Cursor3D>(*this, kCursorId);
    m_cursor->setTrail(1);
    m_cursor->setVisible(1);
    m_cursor->setAxes(1, 1, 1);
    m_cursorView = std::make_unique<Cursor3DView>(*m_cursor);
    m_renderer->setCursor(m_cursorView.get());
    setKind(1);
}

RecordScene::~RecordScene()
{
    // The camera must not call back into a scene that has gone.
    CameraController::instance().dropArrivalHook(this);
    m_listPanel.reset();
    // The detail panel goes last: its content is the application's (freed in phase 2).
    m_detailPanel.reset();
    // The background's pictures go while the GL context still stands.
    currentSceneBackground().reset();
}

int RecordScene::create(int32_t id, intptr_t flag, int32_t detailWindowId)
{
    m_detailWindowId = detailWindowId;
    return Scene::create(id, flag);
}

void RecordScene::setCallbacks(intptr_t userData, CardTextCallback cardText, ModelIndexCallback modelIndex)
{
    m_userData = userData;
    m_cardText = std::move(cardText);
    m_modelIndex = std::move(modelIndex);
}

void RecordScene::setPanelCallbacks(ListRowCallback listRow, DetailCallback detail)
{
    m_listRow = std::move(listRow);
    m_detail = std::move(detail);
}

int RecordScene::onCreate()
{
    // The page bar's window stands once the scene does (the bar places itself); no toolkit
    // window keeps the keys from the scene.
    if (m_bar)
        m_bar->createBar(kBarId);
    WindowManager::setFocus(nullptr);
    return 0;
}

void RecordScene::onActivate(int32_t)
{
    // The frame clears the colour buffer with this colour every frame.
    if (AppFrame* app = AppFrame::instance())
        app->setBackColor(globalParam.back_scene_color[0], globalParam.back_scene_color[1],
                          globalParam.back_scene_color[2]);
}

int32_t RecordScene::listPanelShown() const
{
    return globalParam.w2d_os_scroll_bar_show_state;
}

// ---- The application's operations ----

int RecordScene::setRecordCount(int32_t n)
{
    frameDemand::request();
    m_total = n;
    if (!m_bar)
        return 1;
    m_bar->setRange(n + m_perPage - 1, m_perPage);
    if (!m_listPanel && listPanelShown() == 1 && !m_listPanelShownOnce) {
        m_listPanelShownOnce = 1;
        showListPanel(0);
    } else if (m_listPanel) {
        m_listPanel->setCounts(-1, m_total, m_perPage, m_first);
    }
    return 1;
}

int RecordScene::setFirstVisible(int32_t index, int keepFirst)
{
    frameDemand::request();
    if (!m_bar)
        return 0;
    if (!keepFirst)
        m_first = m_target = index;
    m_bar->setPos(index);
    pageTo(index, -1);
    listPageStart(index);
    listSelect(-1);
    return 1;
}

int RecordScene::selectRecord(int32_t index, int keepFirst)
{
    frameDemand::request();
    if (!m_bar)
        return 1;
    // Any negative index clears the selection, as -1 does.
    if (index < 0) {
        m_selected = -1;
        setFirstVisible(0, keepFirst);
        return 1;
    }
    if (index >= m_total)
        return 1;
    int32_t c = 0;
    // Before the first layout there are no places: the page starts at 0 (stepping by 0 would
    // never end).
    if (m_perPage > 0) {
        while (c < m_total - m_perPage && index >= c + m_perPage)
            c += m_perPage;
        if (c + m_perPage > m_total)
            c = m_total - m_perPage;
    }
    if (c < 0)
        c = 0;
    setFirstVisible(c, keepFirst);
    m_selected = index;
    listSelect(index);
    m_bar->setPos(c);
    return 1;
}

int32_t RecordScene::visibleCount() const
{
    return std::max(0, std::min(m_perPage, m_total - m_first));
}

int RecordScene::slotPose(int slot, double out[6]) const
{
    if (slot < 0 || slot >= m_perPage)
        return 0;
    const ObjectSlot& s = m_slots[size_t(slot)];
    out[0] = s.x;
    out[1] = s.y;
    out[2] = s.z;
    out[3] = s.rotY;
    out[4] = s.rotX;
    out[5] = s.rotZ;
    return 1;
}

double* RecordScene::slotAlpha(int slot)
{
    if (slot < 0 || slot >= m_perPage)
        return nullptr;
    return &m_slots[size_t(slot)].alpha;
}

void RecordScene::postAction(int32_t action, int32_t record)
{
    postAppCommand(msg::Notify, kSceneId, action, record);
}

void RecordScene::playSound(int index)
{
    if (PositionalSound* s = m_sounds[size_t(index)].get())
        s->play(0);
}

int RecordScene::flyToRecord(int slot)
{
    // Only a card on the page can be flown to: anything else would leave the application waiting
    // for an arrival that never comes.
    if (slot < 0 || slot >= visibleCount())
        return 1;
    const int answer = CameraController::instance().setMode(CameraController::kFlyToCard, slot);
    if (answer == 0)
        return 1;
    m_selected = m_first + slot;
    listSelect(m_selected);
    if (answer == 2) {
        // Already at that card: no flight, so the arrival is reported at once.
        postAction(kArrived, m_selected);
        return 1;
    }
    postAction(kFlyTo, m_selected);
    return 1;
}

int RecordScene::burstRecord(int slot)
{
    // Only a card on the page can burst: an empty slot has no record to delete.
    if (slot < 0 || slot >= visibleCount())
        return 1;
    closeDetailPanel();
    m_burstSlot = slot;
    m_selected = m_first + slot;
    listSelect(m_selected);
    postAction(kBurst, m_selected);
    ObjectSlot& s = m_slots[size_t(slot)];
    s.visible = 0;
    if (m_services.burstEffect)
        m_services.burstEffect(s);
    playSound(kSoundDel);
    return 1;
}

// ---- Loader ----

int RecordScene::load()
{
    for (auto& m : m_recordModels)
        m.reset();
    for (auto& m : m_frameModels)
        m.reset();
    for (auto& m : m_tableModels)
        m.reset();
    for (auto& s : m_sounds)
        s.reset();

    // The lists come from the scene pack, a file users install: never more than nine models.
    const int n = std::clamp(int(globalParam.object_count), 0, kMaxModels);
    if (m_services.modelLoader)
        for (int i = 0; i < n; ++i)
            m_recordModels[size_t(i)] = m_services.modelLoader(globalParam.object_file[i], "Object");
    relayout();
    if (m_services.modelLoader)
        for (int i = 0; i < n; ++i)
            m_frameModels[size_t(i)] = m_services.modelLoader(globalParam.object_file[i], "ObjectFrame");
    const int m = std::clamp(int(globalParam.table_count), 0, kMaxModels);
    if (m_services.modelLoader)
        for (int i = 0; i < m; ++i)
            m_tableModels[size_t(i)] = m_services.modelLoader(globalParam.table_file[i], "Object");

    // The table top's plane through three corners: with one cube its corners 1, 2 and 3; with
    // more, corners 1 and 2 of cube 1 and corner 3 of cube 0.
    std::fill(std::begin(m_tablePlane), std::end(m_tablePlane), 0.0f);
    if (SceneModel* table = m_tableModels[0].get(); table && table->cubeCount() > 0) {
        double a[24] {}, b[24] {};
        const bool one = table->cubeCount() == 1;
        if (table->vertices(one ? 0 : 1, a) && table->vertices(0, b)) {
            const float p1[3] { float(a[3]), float(a[4]), float(a[5]) };
            const float p2[3] { float(a[6]), float(a[7]), float(a[8]) };
            const double* c = one ? a + 9 : b + 9;
            const float p3[3] { float(c[0]), float(c[1]), float(c[2]) };
            const Plane4 plane = tablePlaneFrom(p1, p2, p3);
            std::copy(plane.begin(), plane.end(), m_tablePlane);
        }
    }

    // The floor light map: the first table's "Shadow" picture, in the scene pack's folder.
    m_floorLightMapFile.clear();
    if (m > 0) {
        const std::string tableFile = GlobalParam::sceneFile(globalParam.table_file[0].c_str());
        std::string picture;
        if (readIniString(tableFile, "Shadow", "Bmp", picture) && !picture.empty())
            m_floorLightMapFile = GlobalParam::sceneFile(picture.c_str());
    }
    m_renderer->setFloorLightMapFile(m_floorLightMapFile);

    // The background the pack's Back_Table.txt names.
    chooseSceneBackground(globalParam.backTable.type);

    // The ten sounds are loaded whatever the effects setting; it only keeps them silent.
    for (int i = 0; i < kSounds; ++i) {
        const SoundRow& row = kSoundTable[i];
        auto voice = m_services.soundFactory ? m_services.soundFactory() : nullptr;
        m_sounds[size_t(i)] = std::make_unique<PositionalSound>(row.levelOffset, std::move(voice));
        m_sounds[size_t(i)]->load(globalParam.*(row.file), row.id);
        m_sounds[size_t(i)]->setEnabled(globalParam.effects_enabled);
    }
    m_cursor->loadTexture();
    // A pack loaded while the scene shows (another pack chosen) brings its own room colour.
    if (SceneManager::activeScene() == this)
        onActivate(id());
    return 1;
}

// ---- Layout, page jumps and steps ----

void RecordScene::placeSlot(int slotIndex, int place)
{
    const ScenePlace p = SceneLayout::place(globalParam.scene_layout_type, place);
    ObjectSlot& s = m_slots[size_t(slotIndex)];
    s.x = p.x;
    s.y = p.y;
    s.z = p.z;
    s.rotY = s.rotX = s.rotZ = 0.0;
}

void RecordScene::relayout()
{
    // The cards change: the next frame shows them, even when nothing moves.
    frameDemand::request();
    for (int i = 0; i < SceneLayout::kPlaces; ++i)
        placeSlot(i, i);
    m_perPage = SceneLayout::kRecordsPerPage;
    EffectRegistry::remove(kStepFadeInKey);
    EffectRegistry::remove(kStepFadeOutKey);
    EffectRegistry::remove(kPageFadeOutKey);
    EffectRegistry::remove(kPageFadeInKey);
    for (ObjectSlot& s : m_slots) {
        s.alpha = 0.0;
        s.visible = 1;
    }
}

void RecordScene::pageTo(int32_t newFirst, int32_t newSelected)
{
    m_selected = newSelected;
    if (newFirst == -1)
        return;
    m_target = newFirst;
    if (m_target == m_first)
        return;
    if (m_stepRunning) {
        relayout();
        m_stepRunning = 0;
        if (m_bar)
            m_bar->reset();
    }
    if (m_pagingState) {
        m_first = m_target;
        relayout();
    }
    m_pagingState = 1;
    startPageOut();
    playSound(kSoundSliderRelease);
}

void RecordScene::startPageOut()
{
    for (int i = 0; i < m_perPage; ++i) {
        ObjectSlot& s = m_slots[size_t(i)];
        // The page slides out to the side: each card moves 3 units along x.
        s.tween.setAxes(s.x, s.y, s.z, s.x + 3.0, s.y, s.z, 1, 1, 1);
        s.tween.setSpeed(0.5);
    }
    addEffect(kPageFadeOutKey, std::make_unique<SlotFadeOut>(m_slots.data(), m_perPage, 4.0));
    if (m_bar)
        m_bar->deactivate();
}

void RecordScene::startPageIn()
{
    for (int i = 0; i < m_perPage; ++i) {
        ObjectSlot& s = m_slots[size_t(i)];
        s.tween.setAxes(s.x - 3.0, s.y, s.z, s.x, s.y, s.z, 1, 1, 1);
        s.tween.setSpeed(0.5);
        s.x -= 3.0;
    }
    addEffect(kPageFadeInKey, std::make_unique<SlotFadeIn>(m_slots.data(), m_perPage, 4.0));
    if (m_bar)
        m_bar->deactivate();
}

void RecordScene::stepPaging()
{
    bool allDone = true;
    for (int i = 0; i < m_perPage; ++i) {
        if (m_first + i >= m_total)
            continue;
        ObjectSlot& s = m_slots[size_t(i)];
        s.tween.step();
        s.tween.current(s.x, s.y, s.z);
        if (!s.tween.isDone())
            allDone = false;
        if (globalParam.graphicOptions.object_skroll_trace && m_services.traceCircle) {
            m_services.traceCircle(s.x - 1.0, s.y - 0.93, s.z);
            m_services.traceCircle(s.x + 1.0, s.y - 0.93, s.z);
        }
    }
    if (!allDone)
        return;
    if (m_pagingState == 1) {
        m_pagingState = 2;
        m_first = m_target;
        relayout();
        startPageIn();
    } else {
        m_pagingState = 0;
        m_first = m_target;
        relayout();
        if (m_bar) {
            m_bar->setPos(m_first);
            m_bar->activate();
        }
    }
}

void RecordScene::requestStep(int32_t p)
{
    // A step that runs finishes first; a request meanwhile changes nothing.
    if (m_stepRunning)
        return;
    if (p > m_first) {
        if (m_pagingState) {
            m_target = p;
            relayout();
            return;
        }
        m_target = p;
        if (p > m_first + 1) {
            m_stepMode = 2;
            m_stepCount = 0;
            m_target = m_first + 1;
        } else {
            m_stepMode = 1;
        }
        if (globalParam.generalOptions.object_scrolling)
            playSound(kSoundScrollUp);
        startStep(true);
        return;
    }
    if (m_pagingState) {
        m_target = p;
        relayout();
        return;
    }
    m_target = p;
    if (p < m_first - 1) {
        m_stepMode = 4;
        m_stepCount = 0;
        m_target = m_first - 1;
    } else {
        m_stepMode = 3;
    }
    m_first = m_target;
    if (globalParam.generalOptions.object_scrolling)
        playSound(kSoundScrollDown);
    startStep(false);
}

void RecordScene::startStep(bool forward)
{
    const bool chained = m_stepMode == 2 || m_stepMode == 4;
    double duration = chained ? 0.5 / 1.5 : 0.5;
    const double rate = chained ? 3.0 : 2.0;
    // Without object scrolling the cards jump in one frame.
    if (!globalParam.generalOptions.object_scrolling)
        duration = 0.0;
    if (m_stepRunning)
        return;
    const int P = m_perPage;
    const int32_t type = globalParam.scene_layout_type;
    auto move = [&](int slotIndex, int fromPlace, int toPlace) {
        const ScenePlace a = SceneLayout::place(type, fromPlace);
        const ScenePlace b = SceneLayout::place(type, toPlace);
        ObjectSlot& s = m_slots[size_t(slotIndex)];
        s.tween.setAxes(a.x, a.y, a.z, b.x, b.y, b.z, 1, 1, 1);
        s.tween.setSpeed(duration);
        s.x = a.x;
        s.y = a.y;
        s.z = a.z;
    };
    auto stay = [&](int slotIndex) {
        ObjectSlot& s = m_slots[size_t(slotIndex)];
        s.tween.setAxes(s.x, s.y, s.z, s.x, s.y, s.z, 1, 1, 1);
    };
    if (forward) {
        const int b = m_burstSlot;
        if (b == -1) {
            move(0, 0, P);
            addEffect(kStepFadeOutKey, std::make_unique<SlotFadeOut>(&m_slots[0], 1, rate));
            for (int i = 1; i < P; ++i)
                move(i, i, i - 1);
        } else {
            for (int i = 0; i < P; ++i) {
                if (i > b)
                    move(i, i, i - 1);
                else
                    stay(i);
            }
            m_burstSlot = -1;
        }
        move(P, P + 1, P - 1);
        addEffect(kStepFadeInKey, std::make_unique<SlotFadeIn>(&m_slots[size_t(P)], 1, rate));
    } else {
        const bool afterBurst = m_burstSlot != -1;
        move(0, P, 0);
        addEffect(kStepFadeInKey, std::make_unique<SlotFadeIn>(&m_slots[0], 1, rate));
        for (int i = 1; i < P; ++i) {
            if (!afterBurst || m_slots[size_t(i)].visible)
                move(i, i - 1, i);
            else
                stay(i);
        }
        if (!afterBurst) {
            move(P, P - 1, P + 1);
            addEffect(kStepFadeOutKey, std::make_unique<SlotFadeOut>(&m_slots[size_t(P)], 1, rate));
        } else {
            stay(P);
        }
        m_burstSlot = -1;
    }
    if (m_bar)
        m_bar->deactivate();
    m_stepRunning = 1;
    // The first frame of the step at once (only the step: the camera and the rest wait for the
    // frame).
    stepScrolling();
}

void RecordScene::stepScrolling()
{
    const int P = m_perPage;
    bool allDone = true;
    for (int i = 0; i <= P; ++i) {
        if (m_first + i >= m_total)
            continue;
        ObjectSlot& s = m_slots[size_t(i)];
        s.tween.step();
        s.tween.current(s.x, s.y, s.z);
        if (!s.tween.isDone())
            allDone = false;
        if (s.visible && globalParam.graphicOptions.object_skroll_trace && m_services.traceCircle) {
            m_services.traceCircle(s.x - 1.0, s.y - 0.93, s.z);
            m_services.traceCircle(s.x + 1.0, s.y - 0.93, s.z);
        }
    }
    if (allDone)
        finishStepRun();
}

void RecordScene::finishStepRun()
{
    const int P = m_perPage;
    auto settle = [this] {
        m_stepRunning = 0;
        if (m_bar) {
            m_bar->setPos(m_first);
            m_bar->activate();
        }
    };
    switch (m_stepMode) {
    case 2:
        m_first = m_target;
        relayout();
        m_target += 1;
        m_stepCount += 1;
        if (m_target > m_total - 1) {
            m_first = m_total - 1;
            relayout();
            settle();
        } else if (m_stepCount == P) {
            settle();
        } else {
            m_stepRunning = 0;
            startStep(true);
        }
        break;
    case 4:
        m_stepCount += 1;
        m_target -= 1;
        if (m_target < 0) {
            m_first = 0;
            relayout();
            settle();
        } else {
            m_first = m_target;
            relayout();
            if (m_stepCount == P) {
                m_first += 1;
                settle();
            } else {
                m_stepRunning = 0;
                startStep(false);
            }
        }
        break;
    default:
        m_first = m_target;
        relayout();
        m_stepRunning = 0;
        setFrameInputsOn();
        settle();
        if (deletionPending)
            sendAppCommand(msg::Notify, kSceneId, kStepEnded, m_selected);
        break;
    }
}

// ---- Drawing ----

int RecordScene::setProjection()
{
    // The same projection the pick uses (scene/render/SceneProjection.h).
    int w = 1, h = 1;
    sceneViewportSize(w, h);
    applySceneProjection(w, h, cameraTransform().z);
    return 1;
}

void RecordScene::render()
{
    m_renderer->render();
}

SceneModel* RecordScene::cardModel(int modelIndex) const
{
    return modelIndex >= 0 && modelIndex < kModelTable ? m_recordModels[size_t(modelIndex)].get() : nullptr;
}

void RecordScene::drawCardText(int record, double opacity1, double opacity2, double distance) const
{
    if (m_cardText)
        m_cardText(m_userData, record, 0, opacity1, opacity2, distance);
}

void RecordScene::setCursorView(SceneCursorView* cursor)
{
    m_renderer->setCursor(cursor);
}

double RecordScene::textOpacity(int line, double cardAlpha)
{
    const double colourAlpha = (line == 1 ? globalParam.text_color_l1 : globalParam.text_color_l2)[3];
    const bool blend = globalParam.text_color_l1[3] != 0.0 || globalParam.text_color_l2[3] != 0.0 || cardAlpha != 0.0;
    if (!blend)
        return 0.0;
    double o = 1.0 - colourAlpha - (cardAlpha != 0.0 ? 1.0 - cardAlpha : 0.0);
    return std::clamp(o, 0.0, 1.0);
}

// ---- Frame and events ----

void RecordScene::animate()
{
    if (!m_musicStarted) {
        m_musicStarted = 1;
        if (m_services.startMusic)
            m_services.startMusic();
    }
    CameraController::instance().step();
    if (m_stepRunning) {
        m_cursor->followCamera();
        stepScrolling();
    } else if (m_pagingState) {
        m_cursor->followCamera();
        stepPaging();
    }
    m_cursor->animate();
    // The sounds follow the camera's depth. (Setting a level twice in a frame is harmless, so
    // this stays right once the sound registry runs the same update.)
    for (auto& sound : m_sounds)
        if (sound)
            sound->update();
    updateSceneBackground(GlobalParam::frameFactor());
}

Scene::Motion RecordScene::motion() const
{
    // The first step starts the music; scrolls, pages, flights and fades run to their end.
    if (!m_musicStarted || m_stepRunning || m_pagingState || m_cursor->isTravelling())
        return Motion::Busy;
    switch (CameraController::instance().motion()) {
    case CameraController::Motion::Busy:
        return Motion::Busy;
    case CameraController::Motion::Ambient:
        return Motion::Ambient;
    case CameraController::Motion::None:
        break;
    }
    // The background's layers, waves and beams drift like the camera: while someone uses the
    // window, not behind a dialog and not for ever at rest.
    const bool circling = m_cursor->isVisible() && globalParam.cursor_speed != 0.0;
    return circling || sceneBackgroundMoves() ? Motion::Ambient : Motion::None;
}

int RecordScene::onEvent(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    if (message.p1 == kCursorId) {
        if (message.p2 == 100)
            openDetailPanel(int(message.p3));
        else if (message.p2 == 101)
            closeDetailPanel();
        return 0;
    }
    if (message.p1 != kBarId)
        return 0;
    m_cursor->followCamera();
    const int32_t value = int32_t(message.p2);
    const int32_t code = int32_t(message.p3);
    switch (code) {
    case 104:
        // Show or hide the list panel; the choice outlives the session.
        if (globalParam.w2d_os_scroll_bar_show_state == 1) {
            globalParam.w2d_os_scroll_bar_show_state = 0;
            if (m_listPanel) {
                Rect c;
                m_listPanel->getClientRect(c);
                RecordListPanel::currentWidth() = std::max(c.width(), RecordListPanel::kDefaultWidth);
            }
            hideListPanel();
        } else {
            globalParam.w2d_os_scroll_bar_show_state = 1;
            showListPanel(m_bar ? m_bar->pos() : 0);
        }
        writeSettingInt("Global", "GlobalParam.w2d_os_scroll_bar_show_state", globalParam.w2d_os_scroll_bar_show_state);
        return 0;
    case 105:
        RecordListPanel::currentWidth() = RecordListPanel::kDefaultWidth;
        resizeListPanel(1);
        return 0;
    case 103:
        resizeListPanel(0);
        return 0;
    default:
        break;
    }
    if (!m_bar || m_bar->isDragging() != 0) {
        if (code == 100) {
            // While the thumb is dragged the list shows where it is.
            showListPanel(value);
            listPageStart(value);
        } else if (code == 0) {
            // The list follows the thumb.
            listPageStart(value);
        } else if (code == 101) {
            // The thumb was let go at `value`: page there (and stay there); a pinned list marks
            // the new page.
            pageTo(value, m_selected);
            listPageStart(value);
            if (listPanelShown() != 1)
                hideListPanel();
        }
        return 0;
    }
    requestStep(value);
    listPageStart(value);
    return 0;
}

} // namespace kelvra
