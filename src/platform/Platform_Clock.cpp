/*
 * Gives microsecond time from the steady clock or, in virtual mode, from a counter that sleeps and
 * AdvanceClock move forward; the tick helpers work on whichever clock is active.
 */
#include "platform/Platform_Clock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>

namespace {

bool g_virtual = false;
int64_t g_virtualNow = 0;

}  // namespace

int64_t RealClockMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t ClockMicros()
{
    return g_virtual ? g_virtualNow : RealClockMicros();
}

void SleepMicros(int64_t micros)
{
    if (micros <= 0) return;
    if (g_virtual) {
        g_virtualNow += micros;
        return;
    }
    timespec t{static_cast<time_t>(micros / 1000000), static_cast<long>((micros % 1000000) * 1000)};
    // When a signal cuts the sleep short, nanosleep writes the time left into t, so the loop
    // sleeps on for only the remainder.
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

void SetVirtualClock(bool on)
{
    g_virtual = on;
    g_virtualNow = 0;
}

bool VirtualClock()
{
    return g_virtual;
}

void AdvanceClock(int64_t micros)
{
    if (g_virtual && micros > 0) g_virtualNow += micros;
}

int64_t NextTickMicros(int64_t now, int32_t hz)
{
    const int64_t rate = std::clamp<int64_t>(hz, 1, 1000);
    if (now < 0) return 0;
    // The smallest k with floor(k × 1000000 / rate) > now.
    const int64_t k = ((now + 1) * rate + 999999) / 1000000;
    // At 60 Hz, now 0 gives k = 1 and tick 16666; now 16666 gives k = 2 and tick 33333.
    return k * 1000000 / rate;
}

void SleepUntilNextTick(int32_t hz)
{
    const int64_t now = ClockMicros();
    SleepMicros(NextTickMicros(now, hz) - now);
}
