#pragma once
// The first passing position of a range whose positions pass from some position on: the
// position a binary search finds, found with fewer trials by guessing each next trial from
// how far the trials so far fell short or went over. A trial of a fit configures the pump,
// so the count of trials is the cost of a fit.

#include <boost/optional.hpp>

#include <cstdint>

namespace tdr {
namespace pump_catalog {
namespace configuration {

// One trial: whether the position passes and, when the trial could tell, the ratio of what it
// reached to what it had to reach, less one (a head 10 % over the duty head: 0.1).
struct closing_trial {
    bool passes = false;
    boost::optional<double> margin;
};

// Searches positions [first, last] for the first that passes. `x(i)` is a position's
// coordinate, rising with i, in which the reached value grows about in proportion (a trim
// squared, a speed squared); `trial(i)` evaluates a position. `at_last` is the trial of `last`,
// and `guess`, when given, the position to try first. None when `last` fails. An answer is
// always proven by its own passing trial and a failing one just before it (or the start).
template <class X, class Trial>
boost::optional<std::int64_t> close_in(std::int64_t first, std::int64_t last, const closing_trial& at_last,
                                       boost::optional<std::int64_t> guess, X x, Trial trial)
{
    if (!at_last.passes) return boost::none;
    // Bracket: lo fails (first - 1 stands for "nothing known to fail"), hi passes.
    std::int64_t lo = first - 1, hi = last;
    boost::optional<double> lo_margin, hi_margin = at_last.margin;
    // The first position at or above coordinate x0 inside the bracket.
    const auto position_of = [&](double x0) {
        std::int64_t a = lo + 1, b = hi;
        while (a < b) {
            const std::int64_t m = a + (b - a) / 2;
            if (x(m) >= x0)
                b = m;
            else
                a = m + 1;
        }
        return a;
    };
    // Guesses that leave much of the bracket three times fall back to halving, so that a fit
    // never costs much more than a binary search would.
    int poor_guesses = 0;
    bool last_passed = true;
    while (hi - lo > 1) {
        std::int64_t next = lo + (hi - lo) / 2;
        const bool guessing = poor_guesses < 3;
        if (guessing) {
            if (guess) {
                next = *guess;
            } else if (lo >= first && lo_margin && hi_margin && *hi_margin > *lo_margin) {
                // Where the straight line between the bracket's ends crosses zero.
                next = position_of(x(lo) + (x(hi) - x(lo)) * -*lo_margin / (*hi_margin - *lo_margin));
            } else if (last_passed && hi_margin && *hi_margin > -1.0) {
                next = position_of(x(hi) / (1.0 + *hi_margin));
            } else if (!last_passed && lo >= first && lo_margin && *lo_margin > -1.0) {
                next = position_of(x(lo) / (1.0 + *lo_margin));
            }
            // A guess at a passing end means the boundary is just below it.
            if (next >= hi) next = hi - 1;
            if (next <= lo) next = lo + 1;
        }
        guess = boost::none;
        const std::int64_t width = hi - lo;
        const closing_trial t = trial(next);
        last_passed = t.passes;
        if (t.passes) {
            hi = next;
            hi_margin = t.margin;
        } else {
            lo = next;
            lo_margin = t.margin;
        }
        if (guessing && 2 * (hi - lo) > width && hi - lo > 1) ++poor_guesses;
    }
    return hi;
}

} // namespace configuration
} // namespace pump_catalog
} // namespace tdr
