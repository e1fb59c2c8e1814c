#pragma once
// Running one piece of work in a child process of our own, for code that reads other people's
// files through a library we cannot make safe (a crash, a runaway allocation or an endless loop
// there ends the child, not Kelvra). The child is a fork of the caller: it runs `work`, which
// fills a block of bytes, sends the block back through a pipe and ends. Nothing else of the
// child's comes back.
//
// Implemented: [x] a time limit (the child is killed when it passes it)
//              [x] a limit on the bytes sent back
//              [x] a limit on the child's address space (not in builds with AddressSanitizer,
//                  whose shadow memory needs far more address space than any limit allows)

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kelvra {

namespace platform {

// False when the child could not be started, ended without success (work answered false, a
// signal, the time limit) or sent more than maxBytes; else true with what work filled in `out`.
bool callInChild(const std::function<bool(std::string& out)>& work, size_t maxBytes, uint64_t timeoutMs,
    uint64_t addressSpaceBytes, std::string& out);

} // namespace platform

} // namespace kelvra
