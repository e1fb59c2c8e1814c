/*
 * Runs an import in a separate worker process and turns however that process ends into an answer.
 * The worker's program is looked for beside the running code, its table goes to a private folder
 * next to the output, and the records it prints are sorted into list entries, notes, progress and
 * errors as they arrive. The table is renamed to the output path only after a clean exit, so a
 * failed run leaves an earlier output as it was. Callers turn a failed answer into the text to
 * show with importFailureMessage.
 */
#include "tabulon/worker/WorkerClient.h"

#include "platform/GuardedRun.h"
#include "tabulon/worker/WorkerProtocol.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <filesystem>
#include <unistd.h>

namespace kelvra {

namespace {

constexpr const char* kWorkerName = "tabulon-worker";

// "/data/out" gives "/data", "/out" gives "/" and a bare "out" gives ".", so the result can always
// be used as a folder.
std::string folderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string nameOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string quoted(const std::string& path)
{
    return "\u201c" + nameOf(path) + "\u201d";
}

bool executable(const std::string& path)
{
    return !path.empty() && ::access(path.c_str(), X_OK) == 0;
}

// A private folder beside the output for the worker's table, removed with all it holds.
class ScratchFolder {
public:
    // The folder shares the output's parent so that the final rename need not cross file systems.
    // mkdtemp fills in the X's in place; when it fails the path stays empty, which callers must
    // check and which tells the destructor there is nothing to remove.
    explicit ScratchFolder(const std::string& besides)
    {
        std::string pattern = folderOf(besides) + "/.tabulon-XXXXXX";
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    // rmdir takes only an empty folder, so a table left by a failed run is unlinked first. After a
    // successful run the table has already been renamed away.
    ~ScratchFolder()
    {
        if (m_path.empty())
            return;
        if (DIR* dir = ::opendir(m_path.c_str())) {
            while (dirent* entry = ::readdir(dir)) {
                std::string name = entry->d_name;
                if (name != "." && name != "..")
                    ::unlink((m_path + "/" + name).c_str());
            }
            ::closedir(dir);
        }
        ::rmdir(m_path.c_str());
    }
    // A copy would remove the same folder a second time, possibly while the other still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

std::string signalName(int sig)
{
    // The abbreviation comes without its prefix: signal 11 on Linux is "SEGV" and becomes
    // "SIGSEGV". A number without a name gives null and is shown as "signal N".
    const char* name = sigabbrev_np(sig);
    return name ? std::string("SIG") + name : "signal " + std::to_string(sig);
}

std::vector<std::string> sanitizerEnvironment(const WorkerLimits& limits)
{
    std::vector<std::string> env;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's shadow memory cannot live under RLIMIT_AS: hold the resident size instead,
    // and let a failed allocation answer null as it would under the limit.
    std::string options = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    // Options already in the environment are kept in front, joined by the colon that separates
    // them.
    options += std::string(options.empty() ? "" : ":") + "allocator_may_return_null=1:hard_rss_limit_mb="
        + std::to_string(limits.memoryMegabytes);
    env.push_back("ASAN_OPTIONS=" + options);
#else
    (void)limits;
#endif
    return env;
}

} // namespace

std::string importWorkerPath()
{
    // Looks first beside the binary that contains this very function, which is a shared library
    // when the code is loaded as one, with symbolic links resolved. The host program may then live
    // in quite another folder.
    Dl_info info {};
    if (::dladdr(reinterpret_cast<void*>(&importWorkerPath), &info) && info.dli_fname) {
        std::error_code ec;
        std::filesystem::path object = std::filesystem::canonical(info.dli_fname, ec);
        if (!ec) {
            std::string candidate = (object.parent_path() / kWorkerName).string();
            if (executable(candidate))
                return candidate;
        }
    }
    // Falls back to the folder of the running program. An empty result means that neither place
    // holds an executable worker.
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::string candidate = (self.parent_path() / kWorkerName).string();
        if (executable(candidate))
            return candidate;
    }
    return {};
}

std::string importFailureMessage(const WorkerAnswer& answer, const std::string& sourcePath)
{
    // Texts that already name the file pass unchanged; an importer's own text gets the name in
    // front, so "/tmp/a.vcf" with "no card" reads “a.vcf”: no card.
    if (answer.errorNamesFile)
        return answer.error;
    if (answer.error.empty())
        return quoted(sourcePath) + " could not be read.";
    return quoted(sourcePath) + ": " + answer.error;
}

WorkerAnswer runImportWorker(const WorkerCall& call, const WorkerLimits& limits, const WorkerProgress& progress)
{
    WorkerAnswer answer;
    // Every failure below but the importer's own is the reader's, and says which file it was.
    answer.errorNamesFile = true;
    const std::string file = quoted(call.sourcePath);
    const std::string worker = importWorkerPath();
    if (worker.empty()) {
        answer.error = std::string("The import reader (") + kWorkerName + ") is missing beside the program; " + file
            + " was not read.";
        return answer;
    }
    // Lives until the function returns, so every early return below also removes the folder and
    // whatever the worker left in it.
    std::unique_ptr<ScratchFolder> scratch;
    std::string workerOutput;
    if (!call.outputPath.empty()) {
        scratch = std::make_unique<ScratchFolder>(call.outputPath);
        if (scratch->path().empty()) {
            answer.error = "No room for the table read from " + file + ": " + std::strerror(errno);
            return answer;
        }
        workerOutput = scratch->path() + "/table";
    }

    // The order is the worker's command line: limits as options, then the operation, the source,
    // its operands and, for operations that write, the output path last. The worker is given the
    // scratch path, not the caller's.
    std::vector<std::string> argv = { worker, "--seconds=" + std::to_string(limits.seconds),
        "--memory-mb=" + std::to_string(limits.memoryMegabytes),
        "--output-mb=" + std::to_string(limits.outputMegabytes), call.operation, call.sourcePath };
    argv.insert(argv.end(), call.operands.begin(), call.operands.end());
    if (!workerOutput.empty())
        argv.push_back(workerOutput);

    platform::GuardedRunLimits runLimits;
    // Zero or negative seconds become one second; a negative number cast to unsigned would
    // otherwise be an enormous timeout.
    runLimits.timeoutMs = uint64_t(std::max(limits.seconds, 1)) * 1000;
    runLimits.maxOutput = 4 << 20;
    std::string pending;
    bool outOfMemory = false;
    std::string failure;
    // Output arrives in pieces that need not end where a record ends, so the unfinished rest stays
    // in `pending` for the next call. If several error records come, the last one counts.
    auto take = [&](std::string_view piece) {
        pending.append(piece);
        for (WorkerRecord& r : takeWorkerRecords(pending)) {
            switch (r.tag) {
            case workerRecord::ListEntry: answer.list.push_back(std::move(r.text)); break;
            case workerRecord::Error: failure = std::move(r.text); break;
            case workerRecord::Note: answer.notes.push_back(std::move(r.text)); break;
            case workerRecord::OutOfMemory: outOfMemory = true; break;
            case workerRecord::Progress:
                if (progress) {
                    long long done = 0;
                    long long total = 0;
                    // Both numbers must parse; a malformed progress record is dropped without
                    // disturbing the import.
                    if (std::sscanf(r.text.c_str(), "%lld %lld", &done, &total) == 2)
                        progress(done, total);
                }
                break;
            default: break;
            }
        }
    };
    platform::GuardedRunResult run = platform::runGuarded(argv, sanitizerEnvironment(limits), runLimits, take);

    const std::string stopped = "; nothing was imported.";
    switch (run.end) {
    case platform::GuardedEnd::NotStarted:
        answer.error = "The import reader could not be started for " + file + " (" + run.error + ").";
        return answer;
    case platform::GuardedEnd::TimedOut:
        answer.error = "Reading " + file + " took longer than " + std::to_string(limits.seconds)
            + " seconds and was stopped" + stopped;
        return answer;
    case platform::GuardedEnd::OutputTooLarge:
        answer.error = "Reading " + file + " gave more answers than an import can hold and was stopped" + stopped;
        return answer;
    case platform::GuardedEnd::Signalled:
        // The kernel reports a crossed resource limit as a signal: SIGXFSZ for file size, SIGXCPU
        // for processor time. SIGKILL counts as time too, since it is what follows at the hard
        // processor limit.
        if (run.signal == SIGXFSZ)
            answer.error = "The table read from " + file + " grew beyond " + std::to_string(limits.outputMegabytes)
                + " MB and was stopped" + stopped;
        else if (run.signal == SIGXCPU || run.signal == SIGKILL)
            answer.error = "Reading " + file + " took longer than " + std::to_string(limits.seconds)
                + " seconds and was stopped" + stopped;
        else
            answer.error = "The reader broke down on " + file + " (" + signalName(run.signal) + ")" + stopped;
        return answer;
    case platform::GuardedEnd::Exited: break;
    }
    // A sanitizer build's worker is held to its resident size by the sanitizer, which ends it.
    if (run.diagnostics.find("rss limit exhausted") != std::string::npos)
        outOfMemory = true;
    // Tested before the exit code, because a worker that ran out of memory would otherwise be
    // reported as an importer's failure or a breakdown.
    if (outOfMemory) {
        answer.error = "Reading " + file + " needed more than " + std::to_string(limits.memoryMegabytes)
            + " MB of memory and was stopped" + stopped;
        return answer;
    }
    if (run.exitCode == kWorkerFailed) {
        answer.error = failure;
        // The importer's text does not name the file, so importFailureMessage must add it; an
        // empty text becomes "could not be read."
        answer.errorNamesFile = false;
        return answer;
    }
    if (run.exitCode != kWorkerDone) {
        answer.error = "The reader broke down on " + file + " (exit code " + std::to_string(run.exitCode) + ")"
            + stopped;
        return answer;
    }
    // rename replaces an existing output in one step, so a reader of that path sees either the old
    // table or the complete new one. Listing operations have no output and skip this.
    if (!workerOutput.empty() && ::rename(workerOutput.c_str(), call.outputPath.c_str()) != 0) {
        answer.error = "The table read from " + file + " could not be kept: " + std::strerror(errno);
        return answer;
    }
    answer.ok = true;
    answer.errorNamesFile = false;
    return answer;
}

} // namespace kelvra
