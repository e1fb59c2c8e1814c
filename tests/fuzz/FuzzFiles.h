#pragma once
// What the importer fuzz targets share: the input as a file the importers open by path, a
// private scratch folder for the tables they write, and the check that such a table loads.

#include "core/table/Table.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

namespace kelvra::fuzz {

inline void require(bool ok)
{
    if (!ok)
        std::abort();
}

inline const std::string& scratchFolder()
{
    static const std::string folder = [] {
        std::string pattern = "/tmp/kelvra-fuzz-XXXXXX";
        require(::mkdtemp(pattern.data()) != nullptr);
        return pattern;
    }();
    return folder;
}

inline std::string scratchPath(const char* name)
{
    return scratchFolder() + "/" + name;
}

class TempFile {
public:
    explicit TempFile(std::string_view bytes)
        : m_path(scratchPath("input"))
    {
        FILE* f = std::fopen(m_path.c_str(), "wb");
        require(f != nullptr);
        require(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
        std::fclose(f);
    }
    ~TempFile() { ::unlink(m_path.c_str()); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

inline bool tableLoads(const std::string& path)
{
    Table t;
    const bool loaded = t.loadFromFile(path.c_str()) == 1;
    ::unlink(path.c_str());
    return loaded;
}

} // namespace kelvra::fuzz
