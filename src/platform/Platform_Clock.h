#pragma once

#include <cstdint>

// The microsecond clock and sleeping. In virtual mode (runs with --fast) the
// clock is a counter that moves only when told: by AdvanceClock, or by a
// sleep, which then returns at once. Runs in virtual mode therefore never
// wait and see the same times every time.

// Microseconds since an arbitrary fixed start (real or virtual).
int64_t ClockMicros();

// Sleeps for the given microseconds (nothing for zero or less).
void SleepMicros(int64_t micros);

// Switches virtual mode on or off; switching it on starts the counter at 0.
void SetVirtualClock(bool on);
bool VirtualClock();

// Moves the virtual counter forward; does nothing with the real clock.
void AdvanceClock(int64_t micros);

// Microseconds of the real clock even in virtual mode: for seeding from the
// clock where a run need not repeat (names of temporary folders).
int64_t RealClockMicros();

// The first tick after `now` of a clock that ticks `hz` times a second from
// time 0 (tick k at k × 1000000 / hz microseconds, rounded down). `hz` is
// taken within 1..1000.
int64_t NextTickMicros(int64_t now, int32_t hz);

// Sleeps until that next tick, so never longer than one period. In virtual
// mode the counter moves to the tick at once, as with SleepMicros.
void SleepUntilNextTick(int32_t hz);
