#pragma once
// TableWorkers: the worker threads of one table operation. They start on the first run() that
// needs them and are joined when the object goes, at the end of the operation that made it: no
// thread of the engine outlives its operation, and an engine at rest holds none.
//
// run(parts, task) calls task(part) once for every part in [0, parts), spread over the calling
// thread and the workers, and returns when all are done; everything a task wrote is then visible
// to the caller. Tasks must not throw.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvra {

class TableWorkers {
public:
    explicit TableWorkers(int32_t threads);
    ~TableWorkers();
    TableWorkers(const TableWorkers&) = delete;
    TableWorkers& operator=(const TableWorkers&) = delete;

    int32_t threads() const { return m_threads; }

    template <typename Task> void run(int32_t parts, Task&& task)
    {
        runErased(parts, [](void* context, int32_t part) { (*static_cast<Task*>(context))(part); }, &task);
    }

private:
    using Call = void (*)(void* context, int32_t part);
    void runErased(int32_t parts, Call call, void* context);
    void drain();
    void workerLoop();

    const int32_t m_threads;
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    uint64_t m_generation { 0 };
    int32_t m_busy { 0 }; // workers still on the current job
    bool m_stop { false };
    bool m_startFailed { false };
    Call m_call { nullptr };
    void* m_context { nullptr };
    int32_t m_parts { 0 };
    int32_t m_next { 0 }; // the next part to hand out, under m_mutex
};

// The bounds of part `part` of `parts` equal parts of [0, n): [first, last).
inline void partRange(int64_t n, int32_t parts, int32_t part, int64_t& first, int64_t& last)
{
    first = n * part / parts;
    last = n * (part + 1) / parts;
}

} // namespace kelvra
