/*
 * Reads a box model from ini text in two stages: the cube count and base name from the caller's
 * section, then one section per cube. Cubes are collected in a local vector that is moved to the
 * caller only after the last one has passed, so a failure halfway leaves the caller's vector
 * empty. The helpers answer only true or false, and readDescription turns the stage that failed
 * into a ReadResult.
 */
#include "media/ObjectNDescription.h"

#include "core/ConfigScan.h"
#include "core/IniFile.h"

#include <cmath>
#include <string>

namespace kelvra::objectn {

namespace {

bool readInt(const std::string& file, const std::string& section, const char* key, int32_t& out)
{
    std::string text;
    if (readIniString(file, section, key, text) != 1 || text.empty())
        return false;
    return config::parseLeadingInt(text.c_str(), out);
}

bool readCube(const std::string& file, const std::string& section, ObjectNCubeSpec& cube)
{
    int32_t transparent = 0, sphere = 0;
    if (!readInt(file, section, "Transparent", transparent) || !readInt(file, section, "Sphere", sphere))
        return false;
    // An out-of-range number is replaced, not refused: 300 and -1 both become 0.
    cube.transparency = transparent >= 0 && transparent <= 255 ? transparent : 0;
    cube.sphereMap = sphere == 0 || sphere == 1 ? sphere : 0;

    for (int f = 0; f < 6; ++f) {
        std::string& name = cube.faceFiles[size_t(f)];
        if (readIniString(file, section, kFaceKeys[f], name) != 1 || name.empty() || name.size() > kMaxFaceName)
            return false;
    }
    for (int v = 0; v < 8; ++v) {
        std::string text;
        std::string key = "v" + std::to_string(v + 1);
        if (readIniString(file, section, key, text) != 1 || text.empty())
            return false;
        float xyz[3] {};
        if (config::scanFloats(text.c_str(), xyz, 3) != 3)
            return false;
        for (int k = 0; k < 3; ++k) {
            // A NaN or infinite corner would spread into the face normals computed from it.
            if (!std::isfinite(xyz[k]))
                return false;
            cube.corners[v][k] = xyz[k];
        }
    }
    return true;
}

} // namespace

ReadResult readDescription(const std::string& file, const std::string& section, std::vector<ObjectNCubeSpec>& cubes)
{
    cubes.clear();
    int32_t count = 0;
    // The range check must come before the vector is sized by count. Zero passes and gives Ok with
    // no cubes.
    if (!readInt(file, section, "NmCube", count) || count < 0 || count > kMaxCubes)
        return ReadResult::NoCount;
    std::string baseName;
    if (readIniString(file, section, "CubeName", baseName) != 1 || baseName.empty()
        || baseName.size() > kMaxCubeName)
        return ReadResult::NoCubeName;

    std::vector<ObjectNCubeSpec> read(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        if (!readCube(file, baseName + std::to_string(i + 1), read[size_t(i)]))
            return ReadResult::BadCube;
    }
    cubes = std::move(read);
    return ReadResult::Ok;
}

} // namespace kelvra::objectn
