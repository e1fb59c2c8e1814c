#pragma once
// Helpers shared by GlobalParam's reader files; not for other subsystems.

#include <cstdint>

namespace globalparam_detail {

// The colour-list reader behind _read3i and _read4i ("reader" names it in the log line): answers
// how many components it stored (n when the whole value was read).
int readColourList(const char* reader, const char* sec, const char* key, int32_t* out, int n);

// An integer of the user settings file; false when the key is missing, empty or holds no number.
bool readSettingNumber(const char* sec, const char* key, int32_t& out);

} // namespace globalparam_detail
