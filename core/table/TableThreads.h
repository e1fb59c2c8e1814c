#pragma once
// How many threads the table engine's long operations use, and from what size they split.
//
// Filters, find and summaries split their slot range over the threads from minScanRecords
// records on; the sorts extract and sort their keys in parts from minSortRecords entries on.
// Below that, and with threads = 1, every operation runs on the calling thread alone. Results
// never depend on the setting: the parts are joined in slot order and the sort order is total.
// Operations that report progress through a callback always run on the calling thread.

#include <cstdint>

namespace kelvra {

struct TableThreading {
    int32_t threads { 0 }; // 0: one per usable core, at most kMaxTableThreads
    int32_t minScanRecords { 200000 };
    int32_t minSortRecords { 65536 };
};

inline constexpr int32_t kMaxTableThreads = 8;

// The process-wide setting (tests switch between the paths with it).
TableThreading& tableThreading();

// The number of threads an operation over `records` records may use: 1 below `minRecords`.
int32_t tableThreadsFor(int64_t records, int32_t minRecords);

} // namespace kelvra
