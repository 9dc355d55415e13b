#pragma once
// For the start-up benchmark: when RALLOX2_BENCH_T0_NS holds the CLOCK_MONOTONIC nanoseconds at
// which the process was started (Bench/ProcessMeter sets it), the first frame that shows the main
// menu (the host has finished drawing it) is reported on stderr as
//   "startup: main menu drawn N ms after process start".
// Without the variable this does nothing.
void noteFrameDrawnForStartupClock();
