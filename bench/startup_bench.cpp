// Start-up of the calculator against the toolkit's floor: the time from launch until the first
// top-level window is mapped, and the peak resident memory up to then, over alternating runs.
//
//   startup_bench RUNS PROGRAM FLOOR_PROGRAM    (needs an X display, such as Xvfb)
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Run {
    double Milliseconds;
    long PeakKilobytes;
};

// Starts the program, waits for a window of it to be mapped, then ends it.
Run StartOnce(Display* display, const char* program) {
    XSync(display, True); // drop what earlier runs left
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    double milliseconds = -1;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (milliseconds < 0) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify)
                milliseconds =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count();
        }
        if (milliseconds < 0 && poll(&connection, 1, 10000) <= 0) {
            std::fprintf(stderr, "startup_bench: %s mapped no window within 10 s\n", program);
            std::exit(1);
        }
    }
    kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return {milliseconds, usage.ru_maxrss};
}

template <typename Value> Value Median(std::vector<Value> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: startup_bench RUNS PROGRAM FLOOR_PROGRAM\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "startup_bench: no X display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    std::vector<double> programTimes, floorTimes;
    std::vector<long> programPeaks, floorPeaks;
    StartOnce(display, argv[2]); // warm the file cache for both
    StartOnce(display, argv[3]);
    for (int i = 0; i < runs; ++i) {
        const Run program = StartOnce(display, argv[2]);
        const Run floor = StartOnce(display, argv[3]);
        programTimes.push_back(program.Milliseconds);
        programPeaks.push_back(program.PeakKilobytes);
        floorTimes.push_back(floor.Milliseconds);
        floorPeaks.push_back(floor.PeakKilobytes);
    }
    const double programTime = Median(programTimes), floorTime = Median(floorTimes);
    const long programPeak = Median(programPeaks), floorPeak = Median(floorPeaks);
    std::printf("%-12s %14s %16s\n", "", "start-up (ms)", "peak memory (KiB)");
    std::printf("%-12s %14.1f %16ld\n", "program", programTime, programPeak);
    std::printf("%-12s %14.1f %16ld\n", "floor", floorTime, floorPeak);
    std::printf("%-12s %14.3f %16.3f\n", "ratio", programTime / floorTime,
                static_cast<double>(programPeak) / static_cast<double>(floorPeak));
    XCloseDisplay(display);
    return 0;
}
