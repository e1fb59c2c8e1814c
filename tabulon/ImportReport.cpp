/*
 * Collects an import's first error, its notes in order and its throttled progress in file-wide
 * globals; reset() clears them but keeps the sink.
 */
#include "tabulon/ImportReport.h"

namespace kelvra {

namespace importReport {

namespace {
std::string g_error;
std::vector<std::string> g_notes;
ProgressSink g_sink = nullptr;
int64_t g_lastShown = -1;
} // namespace

void setProgressSink(ProgressSink sink)
{
    g_sink = sink;
}

void progress(int64_t done, int64_t total)
{
    if (!g_sink || total <= 0)
        return;
    // With total 1000, after 200 the next value shown is 210 or more; done reaching total passes
    // regardless, and so does the first call after reset().
    if (g_lastShown >= 0 && done < g_lastShown + total / 100 && done < total)
        return;
    g_lastShown = done;
    g_sink(done, total);
}

void reset()
{
    g_error.clear();
    g_notes.clear();
    g_lastShown = -1;
}

void fail(std::string text)
{
    if (g_error.empty())
        g_error = std::move(text);
}

void note(std::string text)
{
    g_notes.push_back(std::move(text));
}

const std::string& error()
{
    return g_error;
}

const std::vector<std::string>& notes()
{
    return g_notes;
}

} // namespace importReport

} // namespace kelvra
