#pragma once
// BackTable: the animated background behind the table of cards, as a scene pack's Back_Table.txt
// describes it. It lives in memory only; GlobalParam::readBackTable clears it and fills it on every
// configuration read, and the record scene draws from it.
//
// Back_Table.txt is an ini file with one section "Param"; every number is an integer and every
// colour four integers "r, g, b, a". Keys by background type:
//   all types  "type" (1..4), "cycle_time";
//              layers     "szBitmapName_%d", "fade_start_%d", "duration_%d", "fade_time_%d",
//                         "speed_%d_x", "speed_%d_y", "align_%d_x", "align_%d_y", "size_%d_x",
//                         "size_%d_y" for 0, 1 ...; the list ends at the first empty name;
//              sine lines "sinus_%d_freq", "_color", "_vertical", "_position", "_amplitude",
//                         "_linewidth", "_speed", "_type" for 0, 1 ...; ends at frequency 0;
//              reflectors "reflector_bitmap_%d", "reflector_color_begin_%d",
//                         "reflector_color_end_%d", "reflector_speed_%d",
//                         "reflector_angle_begin_%d", "reflector_angle_end_%d",
//                         "reflector_position_x_%d", "reflector_position_y_%d",
//                         "reflector_size_x_%d", "reflector_size_y_%d"; ends at an empty name;
//   type 1     "szBitmapName_0", "szBitmapName_1", "color_0", "color_1", "speed_0",
//              "szBitmapName_2", "color_2", "color_3", "speed_1"  -> pictures 0..2, colours at
//              indexes 0, 3, 6, 9, speed pairs 0 and 1 (in x);
//   type 3     "szBitmapName_0" .. "szBitmapName_3"  -> pictures 0..3;
//   type 4     "szBitmapName_0", "cycle_duration", "fade_time", "fade_type", "speed_x",
//              "speed_y", then for circles i = 1, 2 ...: "radius_%d", "colors_%d", "start_%d",
//              "duration_%d", "sides_%d", "pos_%d_x", "pos_%d_y", "color_%d_%d" (j below
//              colors_i, at most three); the circle list ends at the first radius 0.
// Every list stops at its capacity even when the file holds more entries. Picture names become
// paths in the folder of Back_Table.txt.

#include <cstdint>
#include <string>

namespace kelvra {

struct BackTable {
    static constexpr int kLines = 50;
    static constexpr int kLayers = 50;
    static constexpr int kReflectors = 50;
    static constexpr int kPictures = 50;
    static constexpr int kPairs = 50;
    static constexpr int kCircles = 65;
    static constexpr int kColors = 3 * kCircles;

    struct SineLine {
        int32_t freq { 0 };
        int32_t color[4] {};
        int32_t vertical { 0 };
        int32_t position { 0 };
        int32_t amplitude { 0 };
        int32_t linewidth { 0 };
        int32_t speed { 0 };
        int32_t type { 0 };
    };
    struct Layer {
        int32_t speed_x { 0 }, speed_y { 0 };
        int32_t size_x { 0 }, size_y { 0 };
        int32_t align_x { 0 }, align_y { 0 };
        int32_t reserved[2] {};   // never filled from the file
        std::string bitmap;
        int32_t duration { 0 };
        int32_t fade_time { 0 };
        int32_t fade_start { 0 };
    };
    struct Reflector {
        std::string bitmap;
        int32_t color_begin[4] {};
        int32_t color_end[4] {};
        int32_t speed { 0 };
        int32_t angle_begin { 0 }, angle_end { 0 };
        int32_t position_x { 0 }, position_y { 0 };
        int32_t size_x { 0 }, size_y { 0 };
    };
    struct Pair {
        int32_t x { 0 }, y { 0 };
        int32_t reserved { 0 };   // never filled from the file
    };
    // Record 0 holds the cycle values {cycle_duration, fade_time, fade_type}; record i >= 1 holds
    // {radius, colour count, start, duration, sides}; the remaining words stay zero.
    struct Circle {
        int32_t v[10] {};
    };

    int32_t type { 0 };
    int32_t cycle_time { 0 };
    SineLine lines[kLines];
    Layer layers[kLayers];
    Reflector reflectors[kReflectors];
    std::string pictures[kPictures];
    Pair pairs[kPairs];        // type 4: 0 speed, i circle i's position; type 1: speeds 0 and 1
    Circle circles[kCircles];
    int32_t colors[kColors][4] {};   // colour k of circle i at 3 * i + k; type 1: 0, 3, 6, 9

    // Counts of the lists as read (the record scene walks up to these).
    int32_t layerCount { 0 };
    int32_t lineCount { 0 };
    int32_t reflectorCount { 0 };
    int32_t circleCount { 0 };   // circle records filled after record 0
};

} // namespace kelvra
