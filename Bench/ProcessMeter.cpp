// Runs one command and reports what the whole process cost: user + system CPU seconds of it and
// every thread it ran (the GL driver's included), wall seconds, and its peak resident set.
//   ProcessMeter [--quiet] -- COMMAND ARGS...
// prints "process cpu_s C wall_s W maxrss_kb M exit E" on stdout after the command's own output.
// The command finds the moment it was started in RALLOX2_BENCH_T0_NS (CLOCK_MONOTONIC, shared by
// every process of the machine), so it can tell how long it took to reach a point of its own.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

long long nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

double seconds(const timeval& tv) { return tv.tv_sec + tv.tv_usec / 1e6; }

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    bool quiet = false;
    if (first < argc && std::strcmp(argv[first], "--quiet") == 0) quiet = true, ++first;
    if (first < argc && std::strcmp(argv[first], "--") == 0) ++first;
    if (first >= argc) {
        std::fprintf(stderr, "usage: ProcessMeter [--quiet] -- COMMAND ARGS...\n");
        return 2;
    }
    std::fflush(stdout);
    const long long t0 = nowNs();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return 2;
    }
    if (pid == 0) {
        setenv("RALLOX2_BENCH_T0_NS", std::to_string(t0).c_str(), 1);
        if (quiet) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, STDOUT_FILENO), dup2(null, STDERR_FILENO);
        }
        execvp(argv[first], argv + first);
        std::perror("exec");
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) < 0) {
        std::perror("wait4");
        return 2;
    }
    const double wall = (nowNs() - t0) / 1e9;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("process cpu_s %.3f wall_s %.3f maxrss_kb %ld exit %d\n", seconds(usage.ru_utime) + seconds(usage.ru_stime),
                wall, usage.ru_maxrss, code);
    return 0;
}
