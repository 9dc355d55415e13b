// The rallox2 binary: parses the options, prepares files and the store, and runs a host.
#include <cstdio>
#include <memory>
#include <string>

#include "HostOptions.h"
#include "HostRun.h"

int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    if (!parseHostOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "rallox2: %s\n\n%s", error.c_str(), hostUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(hostUsage(), stdout);
        return 0;
    }
    return runHost(options, argc > 0 ? argv[0] : "rallox2");
}
