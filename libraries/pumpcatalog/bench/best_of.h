#pragma once
// Timing for the benchmarks: the best of ten batches, since the machine is shared and other
// work only ever adds time.

#include <chrono>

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
