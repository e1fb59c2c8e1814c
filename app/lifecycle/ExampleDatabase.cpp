/*
 * Copies, compares and deletes the Example database's files through file descriptors and locks.
 * fromProgramFolders supplies the paths, and copyExampleDatabase streams the master into a
 * replacement file in 1 MiB blocks, committing as its last step, so each earlier return leaves the
 * old copy standing.
 */
#include "app/lifecycle/ExampleDatabase.h"

#include "design/setup/NewDatabase.h"

#include "core/Folders.h"
#include "platform/FileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelvra {

namespace {
constexpr const char* kExampleFile = "Example.kvd";
constexpr const char* kExampleTemplate = "ETemplate.txt";

bool isRegularFile(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool copyAll(int from, platform::AtomicFile& to)
{
    std::vector<uint8_t> buffer(size_t(1) << 20);
    for (;;) {
        const int64_t n = platform::readFully(from, buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (n > 0 && !to.write(buffer.data(), size_t(n)))
            return false;
        // A short block means the end was reached: a file of 2.5 MiB ends on its third read, and
        // one of exactly 2 MiB needs a third read that returns 0.
        if (size_t(n) < buffer.size())
            return true;
    }
}
} // namespace

ExamplePaths ExamplePaths::fromProgramFolders()
{
    ExamplePaths paths;
    std::string templates;
    if (getTemplatesFolder(templates)) {
        paths.master = templates + "/" + kExampleFile;
        paths.templateFile = templates + "/" + kExampleTemplate;
    }
    getTempFilePath(kExampleFile, paths.workingCopy);
    return paths;
}

bool samePath(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    struct stat sa {};
    struct stat sb {};
    // Device and inode identify a file however its path is spelled, but only if both exist;
    // otherwise the resolved paths are compared.
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return platform::resolvedPath(a) == platform::resolvedPath(b);
}

bool copyExampleDatabase(const ExamplePaths& paths)
{
    if (paths.master.empty() || paths.workingCopy.empty())
        return false;
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; the regular-file check then
    // refuses it.
    platform::UniqueFd source(platform::openFile(paths.master, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (!source.valid() || !isRegularFile(source.get()))
        return false;
    // The working copy standing now is held through the replacement: a copy that is open (in this
    // program or another) is never replaced under its reader.
    platform::UniqueFd held(platform::openFile(paths.workingCopy, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    // ENOENT is the one open failure to go on from: with no working copy yet there is nothing to
    // lock.
    if (!held.valid() && errno != ENOENT)
        return false;
    if (held.valid() && !platform::lockFd(held.get(), platform::LockKind::Exclusive, platform::LockWait::Try))
        return false;
    platform::AtomicFile copy(paths.workingCopy);
    if (!copy.open(0600) || !copyAll(source.get(), copy))
        return false;
    return copy.commit();
}

bool deleteUnheldFile(const std::string& path)
{
    return removeUnlockedFile(path) == 1;
}

} // namespace kelvra
