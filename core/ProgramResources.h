#pragma once
// The program's own compiled-in data blocks, found by a 16-bit id and a type name (the type name
// compared without regard to ASCII letter case). The program entry installs its table once at
// start-up; without one every look-up finds nothing.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kelvra {

struct ProgramResource {
    uint16_t id { 0 };
    const char* type { nullptr };
    const uint8_t* data { nullptr };
    size_t size { 0 };
};

// The table stays owned by the caller and must outlive every look-up (a static array).
void setProgramResources(std::span<const ProgramResource> table);
// The entry with that id and type, or null.
const ProgramResource* findProgramResource(uint16_t id, const std::string& type);

} // namespace kelvra
