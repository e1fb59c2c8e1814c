// intro.txt: an ini file, section "Intro". Numbers in the C locale; a key that is missing (or
// cannot be read) keeps the value of a new entry. Indexes run from 0 to count - 1.
//
//   fade_count            int      fade keyframes; missing: nothing else is read
//   fade_time_%d          double   start (ms)                             new: 2000
//   fade_color_%d         3 double red, green, blue 0..1 ("a, b, c")     new: 1, 1, 1
//   fade_param_%d         3 double fade-in, hold, fade-out (ms)          new: 250, 50, 250
//   pos_count             int      camera keyframes (missing: 0)
//   pos_time_%d           double   time (ms), rising                      new: 0
//   pos_translation_%d    3 double x, y, z                               new: 0
//   pos_rotation_%d       3 double yaw, pitch, roll (degrees)            new: 0
//   bitmap_count          int      pictures (missing: 0)
//   bitmap_name_%d        text     a file of the UI_Share folder (a name that is absolute or
//                                  climbs out with ".." is skipped)
//   bitmap_time_%d        double   start (ms)                             new: 2000
//   bitmap_param_%d       3 double fade-in, hold, fade-out (ms)          new: 500, 50, 500
//   bitmap_sizex_%d, bitmap_sizey_%d    int  percent of the view         new: 100
//   bitmap_alignx_%d, bitmap_aligny_%d  int  0 left/top, 1 centre, 2 right/bottom  new: 0
//   bitmap_posx_%d, bitmap_posy_%d      int  offset, percent of the view new: 0
//
// Counts below 0 read as 0, counts above IntroStore::kMaxEntries as that many. The writer puts
// "a,b,c" without blanks, which the reader takes as well; it writes no pictures.
#include "scene/intro/IntroStore.h"

#include "core/CNumber.h"
#include "core/GlobalParam.h"
#include "core/IniFile.h"
#include "platform/FileIo.h"

#include <algorithm>

namespace kelvra {

namespace {

constexpr const char* kSection = "Intro";

std::string key(const char* name, int32_t i)
{
    return std::string(name) + "_" + formatIntC(i);
}

int32_t readCount(const std::string& file, const char* name, int32_t& out)
{
    int32_t n = 0;
    const int found = readIniInt(file, kSection, name, n);
    out = std::clamp(n, int32_t(0), IntroStore::kMaxEntries);
    return found;
}

double percent(const std::string& file, const std::string& k, int32_t fallback)
{
    int32_t v = fallback;
    readIniInt(file, kSection, k, v);
    return v / 100.0;
}

} // namespace

int IntroStore::load(const std::string& file)
{
    positions.clear();
    fades.clear();
    // The first design kept the pictures of an earlier load and so showed them twice.
    bitmaps.clear();

    int32_t fadeCount = 0;
    if (readCount(file, "fade_count", fadeCount) != 1)
        return 0;
    for (int32_t i = 0; i < fadeCount; ++i) {
        FadeKeyframe f;
        readIniDouble(file, kSection, key("fade_time", i), f.start);
        readIniVec3(file, kSection, key("fade_color", i), f.red, f.green, f.blue);
        readIniVec3(file, kSection, key("fade_param", i), f.fadeIn, f.hold, f.fadeOut);
        fades.push_back(f);
    }

    int32_t posCount = 0;
    readCount(file, "pos_count", posCount);
    for (int32_t i = 0; i < posCount; ++i) {
        Keyframe k;
        readIniDouble(file, kSection, key("pos_time", i), k.time);
        readIniVec3(file, kSection, key("pos_translation", i), k.x, k.y, k.z);
        readIniVec3(file, kSection, key("pos_rotation", i), k.yaw, k.pitch, k.roll);
        positions.push_back(k);
    }

    int32_t bitmapCount = 0;
    readCount(file, "bitmap_count", bitmapCount);
    for (int32_t i = 0; i < bitmapCount; ++i) {
        IntroBitmap b;
        std::string name;
        readIniString(file, kSection, key("bitmap_name", i), name);
        if (name.size() > 259)
            name.resize(259);
        GlobalParam::uiSharePath(name);
        if (name.empty())
            continue;
        b.file = name;
        readIniDouble(file, kSection, key("bitmap_time", i), b.fade.start);
        readIniVec3(file, kSection, key("bitmap_param", i), b.fade.fadeIn, b.fade.hold, b.fade.fadeOut);
        b.placement.sizeX = percent(file, key("bitmap_sizex", i), 100);
        b.placement.sizeY = percent(file, key("bitmap_sizey", i), 100);
        int32_t align = 0;
        if (readIniInt(file, kSection, key("bitmap_alignx", i), align) == 1)
            b.placement.alignX = align;
        align = 0;
        if (readIniInt(file, kSection, key("bitmap_aligny", i), align) == 1)
            b.placement.alignY = align;
        b.placement.offsetX = percent(file, key("bitmap_posx", i), 0);
        b.placement.offsetY = percent(file, key("bitmap_posy", i), 0);
        bitmaps.push_back(std::move(b));
    }
    return 1;
}

int IntroStore::save(const std::string& file) const
{
    auto d = [](double v) { return formatDoubleC(v); };
    std::string text = "[Intro]\n\n";
    text += "fade_count=" + formatIntC(int32_t(fades.size())) + "\n\n";
    for (size_t n = 0; n < fades.size(); ++n) {
        const FadeKeyframe& f = fades[n];
        const std::string i = formatIntC(int32_t(n));
        text += "fade_time_" + i + "=" + d(f.start) + "\n";
        text += "fade_color_" + i + "=" + d(f.red) + "," + d(f.green) + "," + d(f.blue) + "\n";
        text += "fade_param_" + i + "=" + d(f.fadeIn) + "," + d(f.hold) + "," + d(f.fadeOut) + "\n\n";
    }
    text += "pos_count=" + formatIntC(int32_t(positions.size())) + "\n\n";
    for (size_t n = 0; n < positions.size(); ++n) {
        const Keyframe& k = positions[n];
        const std::string i = formatIntC(int32_t(n));
        text += "pos_time_" + i + "=" + d(k.time) + "\n";
        text += "pos_translation_" + i + "=" + d(k.x) + "," + d(k.y) + "," + d(k.z) + "\n";
        text += "pos_rotation_" + i + "=" + d(k.yaw) + "," + d(k.pitch) + "," + d(k.roll) + "\n\n";
    }
    platform::AtomicFile out(file);
    if (!out.open(0644) || !out.write(text))
        return 0;
    return out.commit() ? 1 : 0;
}

} // namespace kelvra
