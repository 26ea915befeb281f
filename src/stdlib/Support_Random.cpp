#include "stdlib/Support_Random.h"

#include <optional>

#include "platform/Platform_Clock.h"

namespace {

uint32_t g_seed = 0;

// Set while a run uses a fixed seed; counts the Randomize calls since then so
// that each one gives a different, but repeatable, seed.
struct RFixedSeed {
    uint32_t base;
    uint32_t calls;
};
std::optional<RFixedSeed> g_fixed;

}  // namespace

uint32_t RandomSeed()
{
    return g_seed;
}

void SetRandomSeed(uint32_t seed)
{
    g_seed = seed;
}

uint32_t RandomNext()
{
    g_seed = g_seed * 134775813u + 1u;
    return g_seed;
}

double RandomReal()
{
    return double(RandomNext()) / 4294967296.0;
}

uint32_t RandomBelowUnsigned(uint32_t n)
{
    if (n == 0) return 0;
    return uint32_t((uint64_t(n) * RandomNext()) >> 32);
}

int32_t RandomBelow(int32_t n)
{
    return n <= 0 ? 0 : int32_t(RandomBelowUnsigned(uint32_t(n)));
}

void Randomize()
{
    if (g_fixed) {
        // An odd multiplier keeps the derived seeds distinct for 2^32 calls.
        g_seed = g_fixed->base + 0x9E3779B9u * ++g_fixed->calls;
        return;
    }
    // The real clock even under --fast: a run without a fixed seed need not repeat.
    g_seed = uint32_t(RealClockMicros());
}

void UseFixedRandomSeed(uint32_t seed)
{
    g_fixed = RFixedSeed{seed, 0};
    g_seed = seed;
}

void UseClockRandomSeed()
{
    g_fixed.reset();
}
