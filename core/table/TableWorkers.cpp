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
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_workers)
        t.join();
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
    if (m_workers.empty() && !m_startFailed) {
        // A thread the system refuses leaves the work to the threads that did start (at worst
        // to the caller alone): the operation never fails for want of threads.
        try {
            m_workers.reserve(size_t(m_threads - 1));
            for (int32_t i = 1; i < m_threads; ++i)
                m_workers.emplace_back([this] { workerLoop(); });
        } catch (...) {
            m_startFailed = true;
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_call = call;
        m_context = context;
        m_parts = parts;
        m_next = 0;
        m_busy = int32_t(m_workers.size());
        ++m_generation;
    }
    m_wake.notify_all();
    drain();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_busy == 0; });
    m_call = nullptr;
    m_context = nullptr;
}

// Takes parts of the current job until none is left.
void TableWorkers::drain()
{
    for (;;) {
        int32_t part;
        Call call;
        void* context;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_next >= m_parts)
                return;
            part = m_next++;
            call = m_call;
            context = m_context;
        }
        call(context, part);
    }
}

void TableWorkers::workerLoop()
{
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
            if (m_stop)
                return;
            seen = m_generation;
        }
        drain();
        bool last;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            last = --m_busy == 0;
        }
        if (last)
            m_done.notify_one();
    }
}

} // namespace kelvra
