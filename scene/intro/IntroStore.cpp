/*
 * Runs the intro's clock on a flag kept in the shared scene state, and decides which intro.txt is
 * read and written.
 */
#include "scene/intro/IntroStore.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/GlobalParam.h"
#include "frame/Scene.h"
#include "platform/Clock.h"

namespace kelvra {

namespace {

constexpr const char* kIntroFile = "intro.txt";

} // namespace

void IntroStore::startClock()
{
    SceneManager::state().introPlayerRunning = 1;
    startTime = now();
}

// Clearing the pictures drops the store's hold on their textures. The keyframes and fades stay, so
// the path can run again without a reload.
void IntroStore::stop()
{
    SceneManager::state().introPlayerRunning = 0;
    bitmaps.clear();
}

bool IntroStore::running() const
{
    return SceneManager::state().introPlayerRunning != 0;
}

// A start at 4294967290 and a clock now at 10 give 16.
uint32_t IntroStore::elapsed() const
{
    // Unsigned: the 32-bit clock wraps after 49.7 days.
    return now() - startTime;
}

double IntroStore::endTime() const
{
    return positions.empty() ? 0.0 : positions.back().time;
}

double IntroStore::beginTime() const
{
    return positions.empty() ? 0.0 : positions.front().time;
}

uint32_t IntroStore::now()
{
    return uint32_t(platform::monotonicMs());
}

IntroStore& introStore()
{
    static IntroStore store;
    return store;
}

std::string introFileToWrite()
{
    std::string folder;
    // Without a settings folder the path is empty, which sends introFileToRead to the shipped
    // file.
    if (getSettingsFolder(folder) != 1)
        return {};
    return folder + kIntroFile;
}

std::string introFileToRead()
{
    const std::string own = introFileToWrite();
    if (!own.empty() && fileExists(own) == 1)
        return own;
    return GlobalParam::uiShareFile(kIntroFile);
}

} // namespace kelvra
