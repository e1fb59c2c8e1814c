#pragma once
// TableWorkers: the worker threads of one table operation. They start on the first run() that
// needs them and are joined when the object goes, at the end of the operation that made it: no
// thread of the engine outlives its operation, and an engine at rest holds none.
//
// run(parts, task) calls task(part) once for every part in [0, parts), spread over the calling
// thread and the workers, and returns when all are done; everything a task wrote is then visible
// to the caller. Tasks must not throw.
//
// Starting a thread costs tens of microseconds, as much as a scan of a few thousand records, so
// no thread waits for another: the job is posted before the workers start, each takes parts as
// soon as it runs, and the caller takes parts once it has started them. Parts are handed out by
// one atomic counter.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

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
    void startWorker(int32_t index);
    void workerLoop();
    void drain();

    const int32_t m_threads;
    std::unique_ptr<std::thread[]> m_workers; // m_threads - 1 of them
    // The current job. m_generation changes (release) after the job's fields are set, so a worker
    // that sees the new generation sees the job; 0 ends the workers. The fields change only once
    // every worker has left the job before (m_pending back at 0).
    std::atomic<uint32_t> m_generation { 1 };
    Call m_call { nullptr };
    void* m_context { nullptr };
    int32_t m_parts { 0 };
    std::atomic<int32_t> m_next { 0 }; // the next part to hand out
    std::atomic<int32_t> m_pending { 0 }; // workers not yet through the current job
    int32_t m_missing { 0 }; // workers the system would not start
    bool m_running { false }; // the first worker was started
};

// The bounds of part `part` of `parts` equal parts of [0, n): [first, last).
inline void partRange(int64_t n, int32_t parts, int32_t part, int64_t& first, int64_t& last)
{
    first = n * part / parts;
    last = n * (part + 1) / parts;
}

} // namespace kelvra
