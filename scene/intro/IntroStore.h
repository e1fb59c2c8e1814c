#pragma once
// The intro's one store: the camera path, the timed colour fades and the timed pictures that
// intro.txt describes, and the clock of a run. The intro scene plays it; the intro keyframe
// editor edits and writes it.
//
// While the clock runs, the frame draws the active scene's overlay after the widgets: the
// store's running flag is the frame's (SceneManager::state().introPlayerRunning), so there is
// one flag for both.
//
// Where intro.txt is: the user's own copy in the settings folder when there is one (the editor
// writes there: the program folder is read-only once installed), else the one the program ships
// in its UI_Share folder.
//
// Implemented: [x] load (fades, keyframes, pictures)  [x] save (fades and keyframes)
//              [x] clock start and stop, begin and end times, the wrap-safe elapsed time

#include "scene/intro/IntroPath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelvra {

class GLSmartTexture;

// A timed picture over the intro: its fade (always white), its size as fractions of the view
// (0 follows the other side), its alignments and offsets, and the picture file (a full path).
// The texture is fetched on first use by the overlay.
struct IntroBitmap {
    FadeKeyframe fade { 2000, 500, 50, 500, 1, 1, 1 };
    PicturePlacement placement;
    std::string file;
    std::shared_ptr<GLSmartTexture> texture;
};

class IntroStore {
public:
    // Most entries one intro.txt may declare of each kind; a larger count is read as this many.
    static constexpr int32_t kMaxEntries = 4096;

    std::vector<Keyframe> positions;
    std::vector<FadeKeyframe> fades;
    std::vector<IntroBitmap> bitmaps;
    // The clock value (milliseconds, 32 bits) at the start of the run.
    uint32_t startTime { 0 };

    // Empties the store, then reads the file. 1 read; 0 when the file or its "fade_count" is
    // missing (the store stays empty).
    int load(const std::string& file);
    // Writes the fades and the keyframes (never the pictures) in place of the file, atomically.
    // 1 written; 0 when it could not be (the old file stays as it was).
    int save(const std::string& file) const;

    void startClock();
    // Ends a run: the clock stops and the pictures go.
    void stop();
    bool running() const;
    // Milliseconds since startClock, right across a wrap of the 32-bit clock.
    uint32_t elapsed() const;
    // The time of the last / first keyframe; 0 without keyframes.
    double endTime() const;
    double beginTime() const;

    // The 32-bit millisecond clock the store runs on.
    static uint32_t now();
};

// The program's store.
IntroStore& introStore();

// intro.txt to read (the user's copy, else the shipped one) and to write (the user's copy).
std::string introFileToRead();
std::string introFileToWrite();

} // namespace kelvra
