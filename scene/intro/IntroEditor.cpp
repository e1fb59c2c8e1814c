/*
 * Edits the camera path in place: the commands change m_store.positions directly, and the list is
 * a text copy of it. Notices arrive in onMessage, which handles the list itself and hands other
 * control ids to command; after changing the path, command calls refill to rebuild the rows and
 * set the selection. A row's index is also its keyframe's index, so rows must stay in path order
 * and be rebuilt after each change. Play and Stop share m_sound and the store's clock.
 */
#include "scene/intro/IntroEditor.h"

#include "core/GlobalParam.h"
#include "frame/SceneState.h"
#include "media/SoundEffect.h"
#include "scene/intro/IntroScene.h"
#include "widgets/Message.h"
#include "widgets/WindowManager.h"

#include <algorithm>
#include <cstdio>

namespace kelvra {

namespace {

constexpr uint32_t kWindowStyle = 0x88;   // caption strip and shadow
constexpr uint32_t kListWindowStyle = 0x1200;
constexpr uint32_t kListStyle = 9;
constexpr int32_t kDoubleClick = 1000;
constexpr const char* kCaption = "TITLI";

struct ButtonRow {
    IntroEditor::ControlId id;
    const char* caption;
    double y;
};
// In creation order; y is the button's place in the column at the right.
constexpr ButtonRow kButtons[9] = {
    { IntroEditor::kPlay, "Play", 10 },
    { IntroEditor::kStop, "Stop", 40 },
    { IntroEditor::kDecTime, "Dec Time", 150 },
    { IntroEditor::kIncTime, "Inc Time", 120 },
    { IntroEditor::kSavePos, "Save Pos", 80 },
    { IntroEditor::kAddPos, "Add Pos", 190 },
    { IntroEditor::kDeletePos, "Delete Pos", 220 },
    { IntroEditor::kInsertPos, "Insert Pos", 250 },
    { IntroEditor::kSaveFile, "Save File", 290 },
};

Keyframe fromCamera(double time)
{
    const CameraTransform& c = cameraTransform();
    // Filled by position, so the order here must follow the declaration order of Keyframe's
    // fields.
    return Keyframe { c.x, c.y, c.z, c.yaw, c.pitch, c.roll, time };
}

void toCamera(const Keyframe& k)
{
    CameraTransform& c = cameraTransform();
    c.x = k.x;
    c.y = k.y;
    c.z = k.z;
    c.yaw = k.yaw;
    c.pitch = k.pitch;
    c.roll = k.roll;
}

} // namespace

IntroEditor::IntroEditor(IntroStore& store)
    : m_store(store)
{
}

// Defined here because deleting through m_sound needs the complete SoundEffect, which the header
// merely declares.
IntroEditor::~IntroEditor() = default;

int IntroEditor::open()
{
    Rect client;
    getAppClientRect(client);
    // Keeps x between 0 and 1000: a client width of 1920 gives 1000, 1280 gives 780, and 400 gives
    // 0.
    const double x = std::max(0.0, std::min(1000.0, client.right - 500));
    return create(nullptr, -1, kCaption, windowKind::Plain, kWindowStyle, x, 100, 500, 385);
}

Button& IntroEditor::button(ControlId id)
{
    // m_buttons runs parallel to kButtons, so the table index finds the button. An id that is not
    // in the table falls through to the first one, Play.
    for (size_t i = 0; i < 9; ++i)
        if (kButtons[i].id == id)
            return m_buttons[i];
    return m_buttons[0];
}

int IntroEditor::onInitialUpdate()
{
    for (size_t i = 0; i < 9; ++i)
        m_buttons[i].createButton(this, kButtons[i].id, kButtons[i].caption, buttonStyle::Push, 0, 0, 0, 0);
    m_list.createList(this, kList, kListWindowStyle, kListStyle, 0, 0, 0, 0);
    return 0;
}

int IntroEditor::onLayout()
{
    Rect c;
    getClientRect(c);
    for (size_t i = 0; i < 9; ++i)
        m_buttons[i].move(c.right - 100, kButtons[i].y, 90, 25);
    m_list.move(5, 5, 280, c.height() - 10);
    // Read before resetContent empties the list, then restored by index if that row still exists.
    const int32_t selected = m_list.getCurSel();
    m_list.resetContent();
    for (const Keyframe& k : m_store.positions)
        m_list.addString(rowText(k).c_str());
    if (selected >= 0 && selected < m_list.getCount())
        m_list.setCurSelQuiet(selected);
    return 0;
}

std::string IntroEditor::rowText(const Keyframe& k)
{
    // Numbers for a developer's eyes in the C locale's form (snprintf follows LC_NUMERIC, which
    // Kelvra leaves at "C").
    char text[256];
    std::snprintf(text, sizeof text, "%3.2lf; %1.2lf; %1.2lf; %1.2lf; %1.2lf; %1.2lf; %1.2lf", k.time, k.x, k.y, k.z,
        k.yaw, k.pitch, k.roll);
    return text;
}

void IntroEditor::refill(int32_t select)
{
    onLayout();
    // An index out of range, such as -1 after the last remaining keyframe is deleted, leaves the
    // selection as onLayout left it.
    if (select >= 0 && select < m_list.getCount())
        m_list.setCurSel(select);
}

int IntroEditor::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    if (message.p1 == kList) {
        if (message.p2 == kDoubleClick) {
            const int32_t s = m_list.getCurSel();
            if (s >= 0 && size_t(s) < m_store.positions.size())
                toCamera(m_store.positions[size_t(s)]);
        }
        return 1;
    }
    // Sender ids other than the list's are taken as commands; command ignores those it does not
    // know.
    command(int32_t(message.p1));
    return 1;
}

void IntroEditor::command(int32_t control)
{
    std::vector<Keyframe>& path = m_store.positions;
    const int32_t s = m_list.getCurSel();
    // Guards the commands that need a selected keyframe. Add, Save File, Play and Stop work
    // without one.
    const bool row = s >= 0 && size_t(s) < path.size();
    switch (control) {
    case kSavePos:
        if (row) {
            path[size_t(s)] = fromCamera(path[size_t(s)].time);
            refill(s);
        }
        break;
    case kIncTime:
    case kDecTime:
        if (row) {
            path[size_t(s)].time += control == kIncTime ? 100 : -100;
            refill(s);
        }
        break;
    case kAddPos:
        path.push_back(fromCamera(path.empty() ? 0 : path.back().time + 1000));
        refill(int32_t(path.size()) - 1);
        break;
    case kInsertPos:
        if (!row)
            break;
        if (s > 0) {
            // Blends the selected keyframe with the one before it; row 0 has no predecessor, hence
            // the copy in the other branch.
            path.insert(path.begin() + s, interpolateKeyframes(path[size_t(s) - 1], path[size_t(s)], 0.5));
        } else {
            Keyframe first = path.front();
            first.time = 0;
            path.insert(path.begin(), first);
        }
        // The new keyframe now sits at s and the formerly selected one at s + 1, so the selection
        // lands on the new one.
        refill(s);
        break;
    case kDeletePos:
        if (row) {
            path.erase(path.begin() + s);
            // Selects the keyframe that moved into the gap, or the new last one: deleting row 4 of
            // 5 selects row 3, and deleting the only row passes -1.
            refill(std::min(s, int32_t(path.size()) - 1));
        }
        break;
    case kSaveFile:
        m_lastSave = m_store.save(m_saveFile.empty() ? introFileToWrite() : m_saveFile);
        // A successful save also puts the plain caption back after an earlier failure.
        setCaption(m_lastSave == 1 ? kCaption : "TITLI - intro.txt could not be written");
        break;
    case kStop:
        stop();
        break;
    case kPlay:
        play(s);
        break;
    default:
        break;
    }
}

void IntroEditor::play(int32_t row)
{
    // Assigning a new effect destroys the one from an earlier Play.
    m_sound = std::make_unique<SoundEffect>();
    m_sound->load(GlobalParam::uiShareFile("intro.wav"), IntroScene::kSoundId + 1);
    m_sound->play(0);
    m_store.startClock();
    // Moves the clock's start back by the keyframe's time, so playing from a keyframe at 3000 ms
    // begins 3000 ms into the path. Without a valid row the path plays from its beginning. The
    // sound was started above at play(0) in either case.
    if (row >= 0 && size_t(row) < m_store.positions.size())
        m_store.startTime -= uint32_t(int64_t(m_store.positions[size_t(row)].time));
}

void IntroEditor::stop()
{
    m_store.stop();
    m_sound.reset();
}

} // namespace kelvra
