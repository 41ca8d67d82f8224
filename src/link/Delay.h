#pragma once
// The program's wait: slices of 20 ms, with the window's events processed after
// each, so the window keeps repainting. With argument n the nominal wait is
// about n/20 ms (not n ms): 1000 -> 60 ms, 10000 -> 500 ms, 15000 -> 760 ms,
// 20000 -> 1000 ms; below 11 it returns at once.
#include <functional>

namespace zb40 {

inline constexpr int kDelaySliceMs = 20;

using SleepSlice = std::function<void(int ms)>;

// Number of 20 ms slices Delay(n) sleeps: m = n/20 rounded half to even, then
// one slice for each counter value 0, 20, 40, ... below m.
int delaySliceCount(int n);

// Processes events, sleeping while there are none, until done() holds; done()
// is asked first. Waits nest: a reaction run from here may wait in turn. Only
// for the thread that runs the application's event loop.
void processEventsUntil(const std::function<bool()> &done);

// Sleeps ms milliseconds waiting for events (precise timer): the window
// repaints and timers run meanwhile.
void sleepSliceInEventLoop(int ms);

void Delay(int n);
// The same with another sleeper for each slice (tests, a faster clock); the
// pending events are still processed after each slice.
void Delay(int n, const SleepSlice &sleepSlice);

} // namespace zb40
