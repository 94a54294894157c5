// A running sum of time steps that keeps the low bits each addition drops
// (compensated, Kahan summation): after N steps of d it holds N * d to within
// one rounding, so a time that should land on a frame boundary does, however
// many frames it took. Needs strict floating point (no -ffast-math).
#pragma once

namespace busline {

struct ExactSum {
    double value = 0.0;
    double lost = 0.0;

    void add(double x) {
        const double y = x - lost;
        const double t = value + y;
        lost = (t - value) - y;
        value = t;
    }
    void reset(double to = 0.0) {
        value = to;
        lost = 0.0;
    }
};

// Two times that differ by less than this are the same instant: sums of
// frame times may still be one rounding away from the boundary they mean.
inline constexpr double kTimeTolerance = 1e-9;

}  // namespace busline
