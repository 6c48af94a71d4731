// Wakes a given number of times a second for a given time and does nothing else: what a bare
// wake-up costs on this machine, to read the node's wake-up counts against.
// Usage: wakeup_probe HERTZ SECONDS
#include <time.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: wakeup_probe HERTZ SECONDS\n");
        return 2;
    }
    const double hertz = std::atof(argv[1]);
    const double seconds = std::atof(argv[2]);
    if (!(hertz > 0) || !(seconds > 0)) return 2;
    const long period_ns = static_cast<long>(1e9 / hertz);
    const long wakeups = static_cast<long>(hertz * seconds);
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (long i = 0; i < wakeups; ++i) {
        next.tv_nsec += period_ns;
        while (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    return 0;
}
