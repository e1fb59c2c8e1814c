/*
 * Expands one seed into four state words and steps them for each number drawn. Callers share that
 * one state, so the order of their calls decides who gets which number.
 */
#include "core/table/RandomId.h"

#include <sys/random.h>

namespace kelvra {

namespace {
uint64_t g_state[4];
bool g_seeded = false;

uint64_t rotl(uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

uint64_t splitmix(uint64_t& x)
{
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}

void setRandomSeed(uint64_t seed)
{
    // splitmix advances seed through its reference, so the four words differ. The state must not
    // be all zero, since the generator would then return 0 for ever.
    for (uint64_t& s : g_state)
        s = splitmix(seed);
    g_seeded = true;
}

void seedRandomOnce()
{
    if (g_seeded)
        return;
    uint64_t seed = 0;
    if (getrandom(&seed, sizeof seed, 0) != ssize_t(sizeof seed)) {
        // No kernel randomness (very early boot): the address of the state still differs per run.
        seed = reinterpret_cast<uintptr_t>(&g_state) ^ 0x6A09E667F3BCC908ull;
    }
    setRandomSeed(seed);
}

uint64_t nextRandom()
{
    seedRandomOnce();
    uint64_t result = rotl(g_state[1] * 5, 7) * 9;
    // Taken before g_state[1] changes; the steps below depend on their order.
    uint64_t t = g_state[1] << 17;
    g_state[2] ^= g_state[0];
    g_state[3] ^= g_state[1];
    g_state[1] ^= g_state[2];
    g_state[0] ^= g_state[3];
    g_state[2] ^= t;
    g_state[3] = rotl(g_state[3], 45);
    return result;
}

} // namespace kelvra
