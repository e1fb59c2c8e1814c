/*
 * Creates an empty temporary file for the length of the object's life: the constructor keeps only
 * its path, and the destructor deletes it.
 */
#include "exchange/ImportFile.h"

#include "core/DebugLog.h"
#include "core/Folders.h"
#include "platform/FileIo.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kelvra {

ImportFile::ImportFile()
{
    std::string folder;
    if (!getTempFolder(folder))
        return;
    std::string name = folder + "import-XXXXXX";
    platform::UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd.valid()) {
        consoleLog("import: no temporary file in %s: %s", folder.c_str(), std::strerror(errno));
        return;
    }
    // mkostemp replaced the six X's inside `name`, so the path is right only after the call.
    m_path = name;
}

ImportFile::~ImportFile()
{
    if (!m_path.empty())
        ::unlink(m_path.c_str());
}

} // namespace kelvra
