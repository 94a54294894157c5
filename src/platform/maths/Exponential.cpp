#include <cmath>

#include "platform/maths/Maths.h"
#include "platform/maths/Polynomial.h"

namespace busline::maths {
namespace {

// ln 2 as a 32-bit head and its tail: k times the head is exact for any
// exponent a double has.
constexpr double kLn2Head = 0x1.62e42feep-1;
constexpr double kLn2Tail = 0x1.a39ef35793c76p-33;
constexpr double kLog2E = 0x1.71547652b82fep+0;
constexpr double kSqrtHalf = 0x1.6a09e667f3bcdp-1;
constexpr double kLargestExpArgument = 0x1.62e42fefa39efp+9;   // ln(DBL_MAX)
constexpr double kSmallestExpArgument = -0x1.74910d52d3052p+9; // ln(smallest subnormal / 2)

// exp on |r| <= ln2/2: 1 + r + r^2/2! ... to r^14, the rest below 1e-17.
constexpr auto kExpSeries = inverseFactorials<15>(0, 1, false);
// expm1 on |x| <= 1, where e^x - 1 would cancel: the series of e^x less
// its 1, divided by x, to x^20.
constexpr auto kExpm1Series = inverseFactorials<20>(1, 1, false);
// Whole powers up to this are taken by squaring: exact when the result is.
constexpr double kLargestSquaredPower = 64.0;

// 1, 1/3, 1/5, ...: 2 atanh(s)/(2s) for |s| <= 0.172, to s^22.
constexpr std::array<double, 12> kAtanhSeries = [] {
    std::array<double, 12> out{};
    for (int n = 0; n < 12; ++n) out[n] = 1.0 / double(2 * n + 1);
    return out;
}();

// x = k ln2 + r with |r| <= ln2/2, k whole.
struct Reduced {
    double r;
    int k;
};

Reduced reduce(double x) {
    const double k = std::nearbyint(x * kLog2E);
    return {(x - k * kLn2Head) - k * kLn2Tail, int(k)};
}

bool isOddWhole(double y) {
    return std::fabs(y) < 0x1p53 && std::fmod(y, 2.0) != 0.0 && y == std::trunc(y);
}

bool isWhole(double y) { return std::isfinite(y) && y == std::trunc(y); }

// x^n for a whole n, |n| <= kLargestSquaredPower, by repeated squaring.
double wholePower(double x, double n) {
    double result = 1.0;
    double square = x;
    for (long long bits = (long long)std::fabs(n); bits > 0; bits >>= 1) {
        if (bits & 1) result *= square;
        square *= square;
    }
    return n < 0.0 ? 1.0 / result : result;
}

// pow's limits for an infinite y, x not +-1 (C's table).
double powOfInfinity(double x, double y) {
    const bool shrinks = std::fabs(x) < 1.0;
    return (shrinks == (y > 0.0)) ? 0.0 : HUGE_VAL;
}

// pow of +-0 and of +-inf, where only y's sign and oddness matter.
double powOfZeroOrInfinity(double x, double y) {
    const bool odd = isOddWhole(y);
    const bool large = (x == 0.0) == (y < 0.0);
    const double magnitude = large ? HUGE_VAL : 0.0;
    return odd && std::signbit(x) ? -magnitude : magnitude;
}

}  // namespace

double exp(double x) {
    if (std::isnan(x)) return x;
    if (x > kLargestExpArgument) return HUGE_VAL;
    if (x < kSmallestExpArgument) return 0.0;
    const Reduced a = reduce(x);
    return std::ldexp(horner(a.r, kExpSeries), a.k);
}

double expm1(double x) {
    if (std::isnan(x)) return x;
    if (std::fabs(x) <= 1.0) return x * horner(x, kExpm1Series);
    if (x < -40.0) return -1.0;
    return exp(x) - 1.0;
}

// log(m 2^e) = e ln2 + 2 atanh((m - 1)/(m + 1)), m in [sqrt(1/2), sqrt(2)).
double log(double x) {
    if (std::isnan(x) || x == HUGE_VAL) return x;
    if (x == 0.0) return -HUGE_VAL;
    if (x < 0.0) return (x - x) / (x - x);
    int e;
    double m = std::frexp(x, &e);
    if (m < kSqrtHalf) {
        m *= 2.0;
        --e;
    }
    const double f = m - 1.0;
    const double s = f / (2.0 + f);
    const double logM = 2.0 * s * horner(s * s, kAtanhSeries);
    return double(e) * kLn2Head + (double(e) * kLn2Tail + logM);
}

// C's special cases first; small whole powers by squaring; then
// x^y = e^(y ln x), a negative x allowed for a whole y.
double pow(double x, double y) {
    if (y == 0.0 || x == 1.0) return 1.0;
    if (std::isnan(x) || std::isnan(y)) return x + y;
    if (std::isinf(y)) return x == -1.0 ? 1.0 : powOfInfinity(x, y);
    if (x == 0.0 || std::isinf(x)) return powOfZeroOrInfinity(x, y);
    if (x < 0.0 && !isWhole(y)) return (x - x) / (x - x);
    if (isWhole(y) && std::fabs(y) <= kLargestSquaredPower) return wholePower(x, y);
    const double magnitude = exp(y * log(std::fabs(x)));
    return x < 0.0 && isOddWhole(y) ? -magnitude : magnitude;
}

double tanh(double x) {
    if (std::isnan(x)) return x;
    const double a = std::fabs(x);
    if (a > 22.0) return std::copysign(1.0, x);
    const double t = expm1(2.0 * a);
    return std::copysign(t / (t + 2.0), x);
}

}  // namespace busline::maths
