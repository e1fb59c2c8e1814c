#pragma once
// Writes that fail as on a full disk, for the tests of every save: the old file must stay whole
// and no temporary file may be left behind.

#include <cstdint>
#include <functional>

namespace kelvra::test {

// Runs body in a child process whose files cannot grow past limitBytes (RLIMIT_FSIZE, with
// SIGXFSZ ignored, so a write past the limit fails with EFBIG instead of killing the child).
// Answers body's answer (0..255), or -1 when the child did not exit by itself.
int runWithFileSizeLimit(uint64_t limitBytes, const std::function<int()>& body);

} // namespace kelvra::test
