#pragma once
// Helpers shared by GlobalParam's reader files; not for other subsystems.

#include "core/GlobalParam.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace kelvra {

namespace globalparam_detail {

// The colour-list reader behind _read3i and _read4i ("reader" names it in the log line): answers
// how many components it stored (n when the whole value was read).
int readColourList(const char* reader, const char* sec, const char* key, int32_t* out, int n);

// An integer of the user settings file; false when the key is missing, empty or holds no number.
bool readSettingNumber(const char* sec, const char* key, int32_t& out);

// One configuration key of the record: the typed reader that reads it, its name, its member.
// Readers walk tables of these in order (the debug log lists the keys in that order); the
// defaults are the members' own initial values.
enum class KeyKind { Int1, Long1, Float1, Double1, Int3, Int4, Float3, Float4, Double3, String };

struct ParamKey {
    KeyKind kind;
    const char* key;
    std::variant<int32_t GlobalParam::*, int32_t (GlobalParam::*)[3], int32_t (GlobalParam::*)[4],
        float GlobalParam::*, float (GlobalParam::*)[3], float (GlobalParam::*)[4], double GlobalParam::*,
        double (GlobalParam::*)[3], std::string GlobalParam::*>
        member;
    // Strings only: the longest value kept (0: no limit).
    size_t limit { 0 };
};

#define GP_KEY(kind, member) globalparam_detail::ParamKey { globalparam_detail::KeyKind::kind, "GlobalParam." #member, &GlobalParam::member }
#define GP_KEY_STRING(member, limit) globalparam_detail::ParamKey { globalparam_detail::KeyKind::String, "GlobalParam." #member, &GlobalParam::member, limit }

void readParamKey(GlobalParam& g, const char* section, const ParamKey& key);

} // namespace globalparam_detail

} // namespace kelvra
