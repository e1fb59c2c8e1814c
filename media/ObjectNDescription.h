#pragma once
// The description file of an ObjectN box model, read into plain values (no GL).
//
// An ini file. In the section the caller names:
//   NmCube    number of cubes, 0..kMaxCubes
//   CubeName  base name of the cube sections, at most 254 bytes ("Box" gives Box1, Box2, ...)
// In each cube section "<CubeName><i>" for i = 1..NmCube:
//   Transparent  integer; outside 0..255 it becomes 0 (opaque)
//   Sphere       integer; anything but 0 and 1 becomes 0
//   Top, Left, Back, Right, Front, Bottom   picture file of the face, at most kMaxFaceName bytes
//   v1 .. v8     corner 0..7 as "x, y, z" (three finite numbers, C locale)
// Every key is required; a missing or empty key, a count out of range, an over-long name or a
// corner that does not give three numbers refuses the whole file. Face names keep "\" as
// written here; the model turns them into paths.
//
// The file comes from a scene pack, which anyone may hand around: every count and length is
// checked before it is used, so a damaged file is refused, never trusted.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

struct ObjectNCubeSpec {
    float corners[8][3] {};
    std::array<std::string, 6> faceFiles;   // Top, Left, Back, Right, Front, Bottom
    int32_t sphereMap { 0 };
    int32_t transparency { 0 };
};

namespace objectn {

constexpr int32_t kMaxCubes = 4096;
constexpr size_t kMaxCubeName = 254;
constexpr size_t kMaxFaceName = 4095;
constexpr const char* kFaceKeys[6] = { "Top", "Left", "Back", "Right", "Front", "Bottom" };

enum class ReadResult { Ok, NoCount, NoCubeName, BadCube };

// Reads the description; on anything but Ok `cubes` is empty.
ReadResult readDescription(const std::string& file, const std::string& section, std::vector<ObjectNCubeSpec>& cubes);

} // namespace objectn

} // namespace kelvra
