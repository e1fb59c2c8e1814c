// The UI text table load: 5000 ids read from a ~300 KB strings.txt. Ours goes through the ini
// engine (one parse, then lookups); the peer is the least work that can do the job: read the
// file once and put every "id=text" line of [ID] into a std::map. Settings writes are timed
// beside a plain rewrite of the file without flush or rename, to show what crash safety costs.
#include "core/IniFile.h"
#include "core/IniStore.h"
#include "core/StringTable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace kelvra;

namespace {

// A private folder for the run's files, removed at exit.
struct BenchFolder {
    std::string path;
    BenchFolder()
    {
        char pattern[] = "/tmp/kelvra-ini-bench-XXXXXX";
        if (const char* made = ::mkdtemp(pattern))
            path = made;
    }
    ~BenchFolder()
    {
        if (!path.empty())
            std::filesystem::remove_all(path);
    }
};

std::string benchFolder()
{
    static BenchFolder folder;
    return folder.path;
}

std::string stringsFile()
{
    static std::string path = [] {
        std::string p = benchFolder() + "/strings.txt";
        std::ofstream out(p, std::ios::binary);
        out << "; user-interface texts\n[ID]\n";
        for (int id = 0; id < StringTable::kIdCount; ++id)
            out << id << "=The text of user-interface entry number " << id << ", long enough to be real\n";
        return p;
    }();
    return path;
}

void OursStringTableLoad(benchmark::State& state)
{
    std::string file = stringsFile();
    for (auto _ : state) {
        ini::clearCache();
        StringTable::loadFrom(file);
        benchmark::DoNotOptimize(StringTable::get(4999));
    }
}
BENCHMARK(OursStringTableLoad)->Unit(benchmark::kMillisecond);

void OursReadIniString5000(benchmark::State& state)
{
    std::string file = stringsFile();
    char buf[512];
    for (auto _ : state) {
        ini::clearCache();
        for (int id = 0; id < StringTable::kIdCount; ++id)
            benchmark::DoNotOptimize(readIniString(file, "ID", std::to_string(id), buf, sizeof buf));
    }
}
BENCHMARK(OursReadIniString5000)->Unit(benchmark::kMillisecond);

void PeerParseOnceIntoMap(benchmark::State& state)
{
    std::string file = stringsFile();
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        std::map<int, std::string> texts;
        std::string line;
        bool inId = false;
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] == '[') {
                inId = line == "[ID]";
                continue;
            }
            size_t eq = line.find('=');
            if (inId && eq != std::string::npos)
                texts[std::atoi(line.c_str())] = line.substr(eq + 1);
        }
        for (int id = 0; id < StringTable::kIdCount; ++id)
            benchmark::DoNotOptimize(texts.find(id));
    }
}
BENCHMARK(PeerParseOnceIntoMap)->Unit(benchmark::kMillisecond);

std::string settingsText()
{
    std::ostringstream out;
    out << "[Global]\n";
    for (int i = 0; i < 400; ++i)
        out << "GlobalParam.option_" << i << "=" << i << "\n";
    return out.str();
}

void OursWriteIniInt(benchmark::State& state)
{
    std::string file = benchFolder() + "/Kelvra.ini";
    {
        std::ofstream(file, std::ios::binary) << settingsText();
    }
    int32_t v = 0;
    for (auto _ : state)
        writeIniInt(file, "Global", "GlobalParam.option_200", ++v);
}
BENCHMARK(OursWriteIniInt)->Unit(benchmark::kMicrosecond);

void PeerPlainRewrite(benchmark::State& state)
{
    std::string file = benchFolder() + "/plain.ini";
    std::string text = settingsText();
    for (auto _ : state) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }
}
BENCHMARK(PeerPlainRewrite)->Unit(benchmark::kMicrosecond);

} // namespace
