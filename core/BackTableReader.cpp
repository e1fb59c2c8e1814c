// GlobalParam::readBackTable: Back_Table.txt (format in core/BackTable.h) at the current ini
// path into globalParam.backTable. Every key goes through the typed readers, so each read is
// logged; missing keys leave the cleared value (zero).

#include "core/BackTable.h"
#include "core/GlobalParam.h"

#include <cstdio>

namespace kelvra {

namespace {

constexpr const char* kParam = "Param";

// The format must hold exactly one %d, since snprintf consumes just i. The result is cut at 63
// characters, which leaves ample room for the longest key pattern used here.
std::string keyOf(const char* format, int i)
{
    char key[64];
    std::snprintf(key, sizeof key, format, i);
    return key;
}

std::string keyOf(const char* format, int i, int j)
{
    char key[64];
    std::snprintf(key, sizeof key, format, i, j);
    return key;
}

// Passes on the reader's result; the list loops take 1 as a value read, and the other callers
// ignore it and keep whatever out holds.
int readInt(const std::string& key, int32_t& out)
{
    return GlobalParam::_read1i(kParam, key.c_str(), out);
}

int readColour(const std::string& key, int32_t* out)
{
    return GlobalParam::_read4i(kParam, key.c_str(), out);
}

int readName(const std::string& key, std::string& out)
{
    return GlobalParam::_readString(kParam, key.c_str(), out, 0);
}

// Runs for every type, so a type 1 file's szBitmapName_0 to szBitmapName_2 can land both here and
// in t.pictures. A gap ends the list: with names 0, 1 and 3 present, layerCount becomes 2 and
// entry 3 is not looked up.
void readLayers(BackTable& t)
{
    for (int i = 0; i < BackTable::kLayers; ++i) {
        BackTable::Layer& l = t.layers[i];
        if (readName(keyOf("szBitmapName_%d", i), l.bitmap) != 1 || l.bitmap.empty()) {
            l.bitmap.clear();
            break;
        }
        readInt(keyOf("fade_start_%d", i), l.fade_start);
        readInt(keyOf("duration_%d", i), l.duration);
        readInt(keyOf("fade_time_%d", i), l.fade_time);
        readInt(keyOf("speed_%d_x", i), l.speed_x);
        readInt(keyOf("speed_%d_y", i), l.speed_y);
        readInt(keyOf("align_%d_x", i), l.align_x);
        readInt(keyOf("align_%d_y", i), l.align_y);
        readInt(keyOf("size_%d_x", i), l.size_x);
        readInt(keyOf("size_%d_y", i), l.size_y);
        // Raised only once the whole record is read, so the entry that ends the list is not
        // counted.
        t.layerCount = i + 1;
    }
}

void readSineLines(BackTable& t)
{
    for (int i = 0; i < BackTable::kLines; ++i) {
        BackTable::SineLine& s = t.lines[i];
        // Only zero or a failed read ends the list; a negative frequency counts as a line.
        if (readInt(keyOf("sinus_%d_freq", i), s.freq) != 1 || s.freq == 0) {
            s.freq = 0;
            break;
        }
        readColour(keyOf("sinus_%d_color", i), s.color);
        readInt(keyOf("sinus_%d_vertical", i), s.vertical);
        readInt(keyOf("sinus_%d_position", i), s.position);
        readInt(keyOf("sinus_%d_amplitude", i), s.amplitude);
        readInt(keyOf("sinus_%d_linewidth", i), s.linewidth);
        readInt(keyOf("sinus_%d_speed", i), s.speed);
        readInt(keyOf("sinus_%d_type", i), s.type);
        t.lineCount = i + 1;
    }
}

void readReflectors(BackTable& t)
{
    for (int i = 0; i < BackTable::kReflectors; ++i) {
        BackTable::Reflector& r = t.reflectors[i];
        if (readName(keyOf("reflector_bitmap_%d", i), r.bitmap) != 1 || r.bitmap.empty()) {
            r.bitmap.clear();
            break;
        }
        readColour(keyOf("reflector_color_begin_%d", i), r.color_begin);
        readColour(keyOf("reflector_color_end_%d", i), r.color_end);
        readInt(keyOf("reflector_speed_%d", i), r.speed);
        readInt(keyOf("reflector_angle_begin_%d", i), r.angle_begin);
        readInt(keyOf("reflector_angle_end_%d", i), r.angle_end);
        readInt(keyOf("reflector_position_x_%d", i), r.position_x);
        readInt(keyOf("reflector_position_y_%d", i), r.position_y);
        readInt(keyOf("reflector_size_x_%d", i), r.size_x);
        readInt(keyOf("reflector_size_y_%d", i), r.size_y);
        t.reflectorCount = i + 1;
    }
}

// The four colours sit three apart, the same spacing that type 4 uses for the first colour of each
// circle.
void readType1(BackTable& t)
{
    readName("szBitmapName_0", t.pictures[0]);
    readName("szBitmapName_1", t.pictures[1]);
    readColour("color_0", t.colors[0]);
    readColour("color_1", t.colors[3]);
    readInt("speed_0", t.pairs[0].x);
    readName("szBitmapName_2", t.pictures[2]);
    readColour("color_2", t.colors[6]);
    readColour("color_3", t.colors[9]);
    readInt("speed_1", t.pairs[1].x);
}

// A fixed set, not a list: an empty name 1 does not stop names 2 and 3 from being read.
void readType3(BackTable& t)
{
    for (int i = 0; i < 4; ++i)
        readName(keyOf("szBitmapName_%d", i), t.pictures[i]);
}

void readType4(BackTable& t)
{
    readName("szBitmapName_0", t.pictures[0]);
    readInt("cycle_duration", t.circles[0].v[0]);
    readInt("fade_time", t.circles[0].v[1]);
    readInt("fade_type", t.circles[0].v[2]);
    readInt("speed_x", t.pairs[0].x);
    readInt("speed_y", t.pairs[0].y);
    // Starts at 1 because record 0 and pair 0 already hold the cycle values and the speed.
    for (int i = 1; i < BackTable::kCircles; ++i) {
        BackTable::Circle& c = t.circles[i];
        if (readInt(keyOf("radius_%d", i), c.v[0]) != 1 || c.v[0] == 0) {
            c.v[0] = 0;
            break;
        }
        readInt(keyOf("colors_%d", i), c.v[1]);
        readInt(keyOf("start_%d", i), c.v[2]);
        readInt(keyOf("duration_%d", i), c.v[3]);
        readInt(keyOf("sides_%d", i), c.v[4]);
        // There are fewer pairs than circle records, so this guard keeps circles 50 to 64 from
        // writing past t.pairs; their position keys are not read.
        if (i < BackTable::kPairs) {
            readInt(keyOf("pos_%d_x", i), t.pairs[i].x);
            readInt(keyOf("pos_%d_y", i), t.pairs[i].y);
        }
        // At most three colours per circle: colour j of circle i sits at 3 * i + j.
        int colours = c.v[1] < 0 ? 0 : (c.v[1] > 3 ? 3 : c.v[1]);
        // With colors_2 = 5, colours is 3 and color_2_0 to color_2_2 go to t.colors[6] to [8],
        // while c.v[1] still holds 5. The last circle, 64, ends at index 194, the final slot.
        for (int j = 0; j < colours; ++j)
            readColour(keyOf("color_%d_%d", i, j), t.colors[3 * i + j]);
        // Equals the index of the last circle, not i + 1, because record 0 is no circle.
        t.circleCount = i;
    }
}

} // namespace

void GlobalParam::readBackTable()
{
    BackTable& t = globalParam.backTable;
    // Clears before reading, since lists stop early and only one type's keys are read; without
    // this, entries from the previous configuration would remain.
    t = BackTable {};
    readInt("type", t.type);
    readInt("cycle_time", t.cycle_time);
    readLayers(t);
    readSineLines(t);
    readReflectors(t);
    // Type 2 and unknown types have no keys of their own and keep just the common lists.
    switch (t.type) {
    case 1: readType1(t); break;
    case 3: readType3(t); break;
    case 4: readType4(t); break;
    default: break;
    }
    const std::string& file = globalParam.iniPath;
    // The path passes cover the whole arrays, unused entries included, and come after all reads so
    // that each stored name is converted once.
    for (auto& l : t.layers)
        scenePath(file, l.bitmap);
    for (auto& r : t.reflectors)
        scenePath(file, r.bitmap);
    for (auto& p : t.pictures)
        scenePath(file, p);
}

} // namespace kelvra
