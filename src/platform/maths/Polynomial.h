// Horner's rule over a table of coefficients, lowest power first: the one way
// every series in this folder is summed, so its rounding is the same everywhere.
#pragma once

#include <array>
#include <cstddef>

namespace busline::maths {

template <std::size_t N>
constexpr double horner(double x, const std::array<double, N>& coefficients) {
    double sum = coefficients[N - 1];
    for (std::size_t i = N - 1; i-- > 0;) sum = sum * x + coefficients[i];
    return sum;
}

// 1/n! for n = first, first + step, ..., the second, fourth... negated when
// `alternate`:
// the Taylor coefficients of sin, cos and exp, computed by the compiler in
// double (every n! here is exact in a double, so each entry is one rounding).
template <std::size_t N>
constexpr std::array<double, N> inverseFactorials(int first, int step, bool alternate) {
    std::array<double, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        const int n = first + int(i) * step;
        double factorial = 1.0;
        for (int k = 2; k <= n; ++k) factorial *= double(k);
        out[i] = (alternate && i % 2 == 1 ? -1.0 : 1.0) / factorial;
    }
    return out;
}

}  // namespace busline::maths
