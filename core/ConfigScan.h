#pragma once
// Scanning of configuration values: the forms "%d", "%d, %d, %d", "%f, %f, %f"... as Kelvra's
// ini files have always written them, read in the C locale. A list is scanned left to right:
// whitespace before each number is skipped, a comma must follow a number directly, and a
// number that does not scan (or is out of range) ends the list. Values before the failure are
// counted, so the caller can store those and keep its defaults for the rest.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kelvra {

namespace config {

// Colour components: 0..255; when `alphaMayBeOpaque`, the fourth may also be -1 (opaque).
enum class IntRange { Any, Colour };

// Scans up to n integers; answers how many scanned. Garbage after the last one is ignored.
int scanInts(const char* text, int32_t* out, int n, IntRange range = IntRange::Any);
// Scans up to n finite numbers; answers how many scanned.
int scanFloats(const char* text, float* out, int n);
int scanDoubles(const char* text, double* out, int n);

// The leading integer of a text, the way the settings have always read integers (leading blanks
// and a sign, digits, anything after ignored). False when the text holds no digits or the
// number does not fit 32 bits.
bool parseLeadingInt(const char* text, int32_t& out);

// Cuts a text to at most maxBytes bytes without splitting a UTF-8 character.
void cutUtf8(std::string& text, size_t maxBytes);

} // namespace config

} // namespace kelvra
