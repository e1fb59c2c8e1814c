#pragma once
// The engine's pseudo-random generator (xoshiro256**), source of record and field ids. It is
// seeded once per process from getrandom(), so two processes started in the same second do not
// repeat each other's ids; tests fix the seed to get a known sequence.

#include <cstdint>

namespace kelvra {

// Seeds from the kernel unless already seeded (by an earlier call or by setRandomSeed).
void seedRandomOnce();
// Test seam: restarts the sequence from a fixed seed.
void setRandomSeed(uint64_t seed);
// The next 64 bits of the sequence (seeding first when needed).
uint64_t nextRandom();

} // namespace kelvra
