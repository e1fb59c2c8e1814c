// The table of loaded sounds.
#include "media/SoundRegistry.h"

#include "core/DebugLog.h"
#include "media/SoundEffect.h"
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <array>

namespace kelvra {

namespace {

// Entries 0 to count - 1 are packed in load order and the slots after them are null. iter is the
// one cursor that first() and next() share.
struct Table {
    std::array<SoundEffect*, SoundRegistry::kCapacity + 1> slots {};
    int count { 0 };
    int iter { 0 };
    bool holdsOutput { false };
    bool lossReported { false };
};

Table& table()
{
    static Table t;
    return t;
}

// Kept outside the table so that a second init(), which clears lossReported, does not bring this
// message back.
bool g_noOutputReported = false;

} // namespace

void SoundRegistry::init()
{
    Table& t = table();
    t.slots.fill(nullptr);
    t.count = 0;
    t.iter = 0;
    // Repeated calls keep a single hold, matched by the single release in freeAll().
    if (!t.holdsOutput) {
        t.holdsOutput = platform::audio::acquireDevice();
        if (!t.holdsOutput)
            noteNoOutput();
    }
    t.lossReported = false;
}

void SoundRegistry::freeAll()
{
    Table& t = table();
    // Reads the count afresh each time round, since unload() shortens the table through remove().
    while (t.count > 0) {
        SoundEffect* last = t.slots[size_t(t.count - 1)];
        last->unload();
        // unload() takes the sound out; make sure the walk ends even if a subclass did not.
        if (t.count > 0 && t.slots[size_t(t.count - 1)] == last)
            remove(last);
    }
    t.iter = 0;
    // The output is let go only after the last clip has been dropped.
    if (t.holdsOutput)
        platform::audio::releaseDevice();
    t.holdsOutput = false;
}

void SoundRegistry::updateAll()
{
    Table& t = table();
    if (t.holdsOutput && !t.lossReported && !platform::audio::deviceConnected()) {
        consoleLog("Sound: the sound output has gone; sounds stay silent");
        t.lossReported = true;
    }
    for (int i = t.count - 1; i >= 0; --i) {
        // An update may take out more than its own sound. With five entries, if slot 4 removes
        // two, the count is 3: index 3 is skipped and the walk goes on at 2.
        if (i >= t.count)
            continue;
        t.slots[size_t(i)]->update();
    }
}

// Sounds stay registered, and a fade under way keeps stepping.
void SoundRegistry::stopAll()
{
    Table& t = table();
    for (int i = 0; i < t.count; ++i)
        t.slots[size_t(i)]->stop();
}

// A fading sound returns to its own course at its next step, which works from the fade's level and
// not from this one.
void SoundRegistry::setVolumeAll(int32_t hundredthsOfDb)
{
    Table& t = table();
    for (int i = 0; i < t.count; ++i)
        t.slots[size_t(i)]->setVolume(hundredthsOfDb);
}

// Reaches only the sounds registered now; one loaded later keeps its own flag.
void SoundRegistry::setEnabledAll(int flag)
{
    Table& t = table();
    for (int i = 0; i < t.count; ++i)
        t.slots[size_t(i)]->setEnabled(flag);
}

SoundEffect* SoundRegistry::first()
{
    Table& t = table();
    t.iter = 0;
    return t.count > 0 ? t.slots[0] : nullptr;
}

// Continues from first(). Adding or removing sounds between calls shifts what the cursor points
// at, so leave the table alone during a walk.
SoundEffect* SoundRegistry::next()
{
    Table& t = table();
    if (t.iter + 1 >= t.count)
        return nullptr;
    return t.slots[size_t(++t.iter)];
}

int SoundRegistry::count()
{
    return table().count;
}

bool SoundRegistry::anyFading()
{
    const Table& t = table();
    for (int i = 0; i < t.count; ++i)
        if (t.slots[size_t(i)] && t.slots[size_t(i)]->isFading())
            return true;
    return false;
}

// Stays true after the device is lost; only freeAll() clears it.
bool SoundRegistry::hasOutput()
{
    return table().holdsOutput;
}

// Does not look for duplicates: load() asks contains() first.
bool SoundRegistry::add(SoundEffect* sound)
{
    Table& t = table();
    if (t.count >= kCapacity)
        return false;
    t.slots[size_t(t.count++)] = sound;
    return true;
}

void SoundRegistry::remove(SoundEffect* sound)
{
    Table& t = table();
    auto begin = t.slots.begin();
    auto end = begin + t.count;
    auto it = std::find(begin, end, sound);
    // An unregistered sound is ignored, so unload() may run again, as it does when the destructor
    // follows a finished fade.
    if (it == end)
        return;
    // Closes the gap and keeps load order: taking B out of A, B, C leaves A, C and a null.
    std::move(it + 1, end, it);
    t.slots[size_t(--t.count)] = nullptr;
}

bool SoundRegistry::contains(const SoundEffect* sound)
{
    Table& t = table();
    return std::find(t.slots.begin(), t.slots.begin() + t.count, sound) != t.slots.begin() + t.count;
}

void SoundRegistry::noteNoOutput()
{
    if (g_noOutputReported)
        return;
    g_noOutputReported = true;
    consoleLog("Sound: no sound output could be opened; Kelvra runs without sound");
}

} // namespace kelvra
