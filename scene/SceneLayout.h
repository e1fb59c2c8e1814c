#pragma once
// The record scene's four place arrangements: places 0-4 hold the five records of a page, place
// 5 is the entry point behind the table and place 6 the exit point in front of it. Every
// arrangement puts five records on a page; all rotations are 0.
#include <cstdint>

namespace kelvra {

struct ScenePlace {
    double x { 0.0 };
    double y { 0.0 };
    double z { 0.0 };
};

namespace SceneLayout {
constexpr int kPlaces = 7;
constexpr int kRecordsPerPage = 5;
// Place 0..6 of layout type 1..4; any other type reads as type 1.
ScenePlace place(int32_t type, int index);
} // namespace SceneLayout

} // namespace kelvra
