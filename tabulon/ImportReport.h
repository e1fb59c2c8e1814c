#pragma once
// What an import has to say beyond true or false: why it failed, and remarks on an import that
// succeeded (values cut to fit their field). The importers write here; the exports (or the
// worker, which passes both on to the program) take it after each call. Calls run one at a
// time, so one report serves them all.

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

namespace importReport {

// Forgets what the call before left.
void reset();
// Why the running import fails; the first reason given is kept.
void fail(std::string text);
// A remark on the running import.
void note(std::string text);
const std::string& error();
const std::vector<std::string>& notes();

// How far the running import has come, in units of the importer's choosing (bytes of the source);
// handed to the sink when the part done has grown by at least a hundredth since the last time.
using ProgressSink = void (*)(int64_t done, int64_t total);
void setProgressSink(ProgressSink sink);
void progress(int64_t done, int64_t total);

} // namespace importReport

} // namespace kelvra
