#include "StartupClock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "MainMenu.h"
#include "ui/LoadingScreen.h"
#include "ui/VexaScene.h"

void noteFrameDrawnForStartupClock() {
    static const char* const start = std::getenv("RALLOX2_BENCH_T0_NS");
    static bool decided = false;
    if (!start || decided || !VexaScene::isInitialized()) return;
    // Only the first screen after the loading screen counts; a main menu reached later is no start.
    VexaScreenBase* top = VexaScene::getInstance()->getTopmostVexaScreen();
    if (!top || dynamic_cast<LoadingScreen*>(top)) return;
    decided = true;
    if (!dynamic_cast<MainMenu*>(top)) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec - std::atoll(start);
    std::fprintf(stderr, "startup: main menu drawn %.1f ms after process start\n", ns / 1e6);
}
