#pragma once
// Timing for the benchmarks: the best of several runs, since the machine is shared and other
// work only ever adds time.

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

// Milliseconds of the fastest of the rounds, each one call.
template <class F>
double fastest_ms(int rounds, F&& f)
{
    double best = 0.0;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (i == 0 || ms < best) best = ms;
    }
    return best;
}

// Microseconds per call, the best of ten batches of the rounds.
template <class F>
double microseconds_per_call(int rounds, F&& f)
{
    double best = 0.0;
    for (int batch = 0; batch < 10; ++batch) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i) f();
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / rounds;
        if (batch == 0 || us < best) best = us;
    }
    return best;
}

// The cores the program sees and the host's load averages, read through Wine's drive of the
// whole file system: the figures of a shared machine mean little without them.
inline std::string machine_note()
{
    std::string load = "unknown";
    std::ifstream in("Z:\\proc\\loadavg");
    if (in) {
        std::string one, five, fifteen;
        in >> one >> five >> fifteen;
        load = one + " " + five + " " + fifteen;
    }
    return std::to_string(std::thread::hardware_concurrency()) + " cores, load averages " + load;
}
