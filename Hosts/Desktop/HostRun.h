#pragma once
#include "HostOptions.h"

// Sets up files, the store and the platform answers, starts the game and runs frames until the
// game ends or the frame limit is reached. Returns the process exit code.
int runHost(const HostOptions& options, const char* argv0);
