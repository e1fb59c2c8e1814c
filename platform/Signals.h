#pragma once
// How the programs take the signals whose default action would end them where a failed call is
// what they can handle: each program sets this up first thing in main.
//
// Implemented: [x] SIGXFSZ ignored

namespace kelvra {

namespace platform {

// A write past the file-size limit (ulimit -f) then fails with EFBIG, which every save reports
// (the old file stays whole), instead of the signal ending the program with its unsaved work.
// Programs started by ours get the default action back (spawnDetached and spawnAndWaitFor reset
// it), so this only ever concerns the program that asks.
void ignoreFileSizeSignal();

} // namespace platform

} // namespace kelvra
