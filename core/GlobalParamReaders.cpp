// The ten typed readers of GlobalParam. Each reads one key from the current ini path
// (globalParam.iniPath), stores what scanned and writes one debug-log line whose form the log's
// readers rely on, spaces and all.
//
// A value that does not scan, or a colour component outside 0..255 (alpha may be -1), is an
// error: the target keeps its value. A list that stops part-way stores the components that
// scanned before the stop, so "1, 2" for a triple sets two and keeps the third.

#include "core/ConfigScan.h"
#include "core/DebugLog.h"
#include "core/GlobalParam.h"
#include "core/IniFile.h"
#include "core/GlobalParamReadersDetail.h"

namespace kelvra {

namespace {

constexpr size_t kValueSize = 1024;

const char* outcome(bool ok)
{
    return ok ? "success." : "error.";
}

// Reads the raw text of a key; false when the key is missing or empty.
bool readRaw(const char* sec, const char* key, char (&text)[kValueSize])
{
    text[0] = 0;
    return readIniString(globalParam.iniPath, sec, key, text, sizeof text) == 1;
}

// Scans an integer list; stores and answers the components that count, `whole` when all n did.
// Any component outside the colour range makes the whole value an error: nothing is stored.
int scanColourList(const char* text, int32_t* out, int n, bool& whole)
{
    int32_t tmp[4] {};
    int scanned = config::scanInts(text, tmp, n, config::IntRange::Any);
    int inRange = config::scanInts(text, tmp, scanned, config::IntRange::Colour);
    whole = false;
    if (inRange < scanned)
        return 0;
    for (int i = 0; i < scanned; ++i)
        out[i] = tmp[i];
    whole = scanned == n;
    return scanned;
}

} // namespace

namespace globalparam_detail {

int readColourList(const char* reader, const char* sec, const char* key, int32_t* out, int n)
{
    char text[kValueSize];
    bool whole = false;
    int stored = 0;
    if (readRaw(sec, key, text))
        stored = scanColourList(text, out, n, whole);
    consoleLog("%s (sec=%s key=%s, param=%s) = %s", reader, sec, key, text, outcome(whole));
    return stored;
}

bool readSettingNumber(const char* sec, const char* key, int32_t& out)
{
    std::string text;
    if (readSettingString(sec, key, text) != 1)
        return false;
    return config::parseLeadingInt(text.c_str(), out);
}

namespace {
template <typename T>
T& field(GlobalParam& g, const ParamKey& k)
{
    return g.*std::get<T GlobalParam::*>(k.member);
}
} // namespace

void readParamKey(GlobalParam& g, const char* sec, const ParamKey& k)
{
    switch (k.kind) {
    case KeyKind::Int1: GlobalParam::_read1i(sec, k.key, field<int32_t>(g, k)); break;
    case KeyKind::Long1: GlobalParam::_read1l(sec, k.key, field<int32_t>(g, k)); break;
    case KeyKind::Float1: GlobalParam::_read1f(sec, k.key, field<float>(g, k)); break;
    case KeyKind::Double1: GlobalParam::_read1d(sec, k.key, field<double>(g, k)); break;
    case KeyKind::Int3: GlobalParam::_read3i(sec, k.key, field<int32_t[3]>(g, k)); break;
    case KeyKind::Int4: GlobalParam::_read4i(sec, k.key, field<int32_t[4]>(g, k)); break;
    case KeyKind::Float3: GlobalParam::_read3fl(sec, k.key, field<float[3]>(g, k)); break;
    case KeyKind::Float4: GlobalParam::_read4fl(sec, k.key, field<float[4]>(g, k)); break;
    case KeyKind::Double3: GlobalParam::_read3d(sec, k.key, field<double[3]>(g, k)); break;
    case KeyKind::String: GlobalParam::_readString(sec, k.key, field<std::string>(g, k), k.limit); break;
    }
}

} // namespace globalparam_detail

int GlobalParam::_read1i(const char* sec, const char* key, int32_t& out)
{
    char text[kValueSize];
    bool ok = readRaw(sec, key, text) && config::parseLeadingInt(text, out);
    consoleLog("_read1i ( sec=%s key=%s, param=%d ) = %s", sec, key, out, outcome(ok));
    return ok ? 1 : 0;
}

int GlobalParam::_read1l(const char* sec, const char* key, int32_t& out)
{
    char text[kValueSize];
    bool ok = readRaw(sec, key, text) && config::parseLeadingInt(text, out);
    consoleLog("_read1l ( sec=%s key=%s, param=%d ) = %s", sec, key, out, outcome(ok));
    return ok ? 1 : 0;
}

int GlobalParam::_read1f(const char* sec, const char* key, float& out)
{
    char text[kValueSize];
    bool ok = readRaw(sec, key, text) && config::scanFloats(text, &out, 1) == 1;
    consoleLog("_read1f ( sec=%s key=%s, param=%f ) = %s", sec, key, static_cast<double>(out), outcome(ok));
    return ok ? 1 : 0;
}

int GlobalParam::_read1d(const char* sec, const char* key, double& out)
{
    char text[kValueSize];
    bool ok = readRaw(sec, key, text) && config::scanDoubles(text, &out, 1) == 1;
    consoleLog("_read1d ( sec=%s key=%s, param=%f ) = %s", sec, key, out, outcome(ok));
    return ok ? 1 : 0;
}

int GlobalParam::_read3i(const char* sec, const char* key, int32_t* out)
{
    return globalparam_detail::readColourList("_read3i", sec, key, out, 3) == 3 ? 1 : 0;
}

int GlobalParam::_read4i(const char* sec, const char* key, int32_t* out)
{
    return globalparam_detail::readColourList("_read4i", sec, key, out, 4) == 4 ? 1 : 0;
}

int GlobalParam::_read3fl(const char* sec, const char* key, float* out)
{
    char text[kValueSize];
    bool ok = readRaw(sec, key, text) && config::scanFloats(text, out, 3) == 3;
    consoleLog("_read3fl (sec=%s key=%s, param=%s) = %s", sec, key, text, outcome(ok));
    return ok ? 1 : 0;
}

int GlobalParam::_read4fl(const char* sec, const char* key, float* out)
{
    char text[kValueSize];
    bool ok = readRaw(sec, key, text) && config::scanFloats(text, out, 4) == 4;
    consoleLog("_read4fl ( sec=%s key=%s, param=%s) = %s", sec, key, text, outcome(ok));
    return ok ? 1 : 0;
}

// Checks and logs, but stores nothing: length_color is read as 0..255 integers scaled to 0..1
// first and then once more here, and storing would put the raw integers back over the colours.
int GlobalParam::_read3d(const char* sec, const char* key, double* out)
{
    (void)out;
    char text[kValueSize];
    double probe[3] {};
    bool ok = readRaw(sec, key, text) && config::scanDoubles(text, probe, 3) == 3;
    consoleLog("_read3d ( sec=%s key=%s, param=%s) = %s", sec, key, text, outcome(ok));
    return ok ? 1 : 0;
}

int GlobalParam::_readString(const char* sec, const char* key, std::string& out, size_t size)
{
    std::string text;
    bool ok = readIniString(globalParam.iniPath, sec, key, text) == 1 && !text.empty();
    if (ok) {
        if (size > 0)
            config::cutUtf8(text, size - 1);
        out = text;
    }
    consoleLog("_readString ( sec=%s key=%s, param=%s ) = %s", sec, key, out.c_str(), outcome(ok));
    return ok ? 1 : 0;
}

} // namespace kelvra
