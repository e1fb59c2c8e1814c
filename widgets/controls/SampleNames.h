#pragma once
// The sample forms' data: sixteen invented people, a first name and a surname each.

namespace kelvra {

constexpr int SampleNameCount = 16;
extern const char* const SampleNames[SampleNameCount];

} // namespace kelvra
