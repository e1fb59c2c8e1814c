#pragma once
// The library's side of tabulon-worker (WorkerProtocol.h): every reader runs in that program, so a
// file that crashes, hangs or swamps a reader (libmdb, libpst, libgsf, our own) ends one worker
// and never the program that imports. The worker writes its table into a private folder made
// beside the output path; only a worker that finished has its table moved to the output path,
// and the folder goes with whatever a broken worker left in it.
//
// Limits: wall-clock time (the worker is killed with its process group), address space
// (RLIMIT_AS, set by the worker on itself; an AddressSanitizer build, which cannot run under it,
// has its resident size held by the sanitizer's hard_rss_limit_mb instead), the size of the table
// file (RLIMIT_FSIZE) and of what it writes back.
//
// Implemented: [x] listings and table files through the worker  [x] a message naming the file for
//              every way a worker can end badly  [x] progress records handed to a callback

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvra {

struct WorkerLimits {
    int seconds { 120 };
    int memoryMegabytes { 2048 };
    int outputMegabytes { 1024 };
};

struct WorkerCall {
    std::string operation; // as WorkerProtocol.h lists them
    std::string sourcePath;
    std::vector<std::string> operands; // after the source path
    std::string outputPath; // the table file to write; empty for a listing
};

struct WorkerAnswer {
    bool ok { false };
    std::vector<std::string> list;
    // Why it failed: the importer's own text (possibly empty), or when the reader itself broke
    // or was stopped, a text that names the file (errorNamesFile).
    std::string error;
    bool errorNamesFile { false };
    std::vector<std::string> notes;
};

// The text a user reads for a failed call: the error, naming the source file.
std::string importFailureMessage(const WorkerAnswer& answer, const std::string& sourcePath);

using WorkerProgress = std::function<void(int64_t done, int64_t total)>;

WorkerAnswer runImportWorker(const WorkerCall& call, const WorkerLimits& limits,
    const WorkerProgress& progress = nullptr);

// tabulon-worker beside the library (or beside the program that contains the importers); empty
// when there is none.
std::string importWorkerPath();

} // namespace kelvra
