#include "core/table/TableWorkers.h"

#include "core/table/TableThreads.h"

#include <algorithm>
#include <sched.h>

namespace kelvra {

TableThreading& tableThreading()
{
    static TableThreading setting;
    return setting;
}

namespace {
int32_t usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return int32_t(std::max(1u, std::thread::hardware_concurrency()));
}
}

int32_t tableThreadsFor(int64_t records, int32_t minRecords)
{
    const TableThreading& t = tableThreading();
    if (records < std::max<int64_t>(minRecords, 2))
        return 1;
    static const int32_t cores = usableCores();
    const int32_t wanted = t.threads > 0 ? t.threads : cores;
    return int32_t(std::clamp<int64_t>(std::min<int64_t>(wanted, records), 1, kMaxTableThreads));
}

TableWorkers::TableWorkers(int32_t threads) : m_threads(std::clamp(threads, 1, kMaxTableThreads)) { }

TableWorkers::~TableWorkers()
{
    if (!m_running)
        return;
    m_generation.store(0, std::memory_order_release);
    m_generation.notify_all();
    for (int32_t i = 0; i < m_threads - 1; ++i) {
        if (m_workers[size_t(i)].joinable())
            m_workers[size_t(i)].join();
    }
}

void TableWorkers::runErased(int32_t parts, Call call, void* context)
{
    if (parts <= 0)
        return;
    if (m_threads == 1 || parts == 1) {
        for (int32_t i = 0; i < parts; ++i)
            call(context, i);
        return;
    }
    m_call = call;
    m_context = context;
    m_parts = parts;
    m_next.store(0, std::memory_order_relaxed);
    m_pending.store(m_threads - 1 - m_missing, std::memory_order_relaxed);
    uint32_t generation = m_generation.load(std::memory_order_relaxed) + 1;
    if (generation == 0)
        generation = 2;
    m_generation.store(generation, std::memory_order_release);
    if (!m_running) {
        m_running = true;
        m_workers = std::make_unique<std::thread[]>(size_t(m_threads - 1));
        for (int32_t i = 0; i < m_threads - 1 && m_missing == 0; ++i)
            startWorker(i);
    } else {
        m_generation.notify_all();
    }
    drain();
    // Every worker goes through the job, if only to find no part left: once the last is through,
    // all parts are done and what they wrote is visible here.
    for (int32_t pending = m_pending.load(std::memory_order_acquire); pending > 0;
         pending = m_pending.load(std::memory_order_acquire))
        m_pending.wait(pending, std::memory_order_acquire);
    m_call = nullptr;
    m_context = nullptr;
}

// A thread the system refuses leaves the work to the threads that did start (at worst to the
// caller alone): the operation never fails for want of threads. The workers it would have
// started are then missing too, and no job waits for them.
void TableWorkers::startWorker(int32_t index)
{
    if (index >= m_threads - 1)
        return;
    try {
        m_workers[size_t(index)] = std::thread([this] { workerLoop(); });
    } catch (...) {
        m_missing = m_threads - 1 - index;
        if (m_pending.fetch_sub(m_missing, std::memory_order_acq_rel) == m_missing)
            m_pending.notify_all();
    }
}

// Takes parts of the current job until none is left.
void TableWorkers::drain()
{
    for (int32_t part = m_next.fetch_add(1, std::memory_order_relaxed); part < m_parts;
         part = m_next.fetch_add(1, std::memory_order_relaxed))
        m_call(m_context, part);
}

void TableWorkers::workerLoop()
{
    uint32_t seen = 0;
    for (;;) {
        const uint32_t generation = m_generation.load(std::memory_order_acquire);
        if (generation == 0)
            return;
        if (generation == seen) {
            m_generation.wait(generation, std::memory_order_acquire);
            continue;
        }
        seen = generation;
        drain();
        if (m_pending.fetch_sub(1, std::memory_order_acq_rel) == 1)
            m_pending.notify_all();
    }
}

} // namespace kelvra
