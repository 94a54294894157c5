#include "platform/maths/Maths.h"

#include <cmath>

#include "platform/maths/Polynomial.h"

namespace busline::maths {
namespace {

constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kHalfPiTail = 0x1.1a62633145c07p-54;  // pi/2 - kHalfPi
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kQuarterPiTail = 0x1.1a62633145c07p-55;
constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kPiTail = 0x1.1a62633145c07p-53;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kTanEighthPi = 0x1.a827999fcef32p-2;  // sqrt(2) - 1

// pi/2 in three pieces of at most 32 significant bits: k times a piece is
// exact for |k| < 2^21, so x - k*pi/2 loses nothing to rounding there.
constexpr double kHalfPiPieces[] = {0x1.921fb544p+0, 0x1.0b4611a6p-34, 0x1.3198a2ep-69};

// Taylor series on |r| <= pi/4; the first omitted term is below 1e-19.
constexpr auto kSinSeries = inverseFactorials<8>(3, 2, true);   // 1/3!, -1/5!, ... up to r^17
constexpr auto kCosSeries = inverseFactorials<8>(4, 2, true);   // 1/4!, -1/6!, ... up to r^18

// -1/3, 1/5, -1/7, ... : atan's series after its first term, to h^25.
constexpr std::array<double, 12> kAtanSeries = [] {
    std::array<double, 12> out{};
    for (int n = 1; n <= 12; ++n) out[n - 1] = (n % 2 == 1 ? -1.0 : 1.0) / double(2 * n + 1);
    return out;
}();

struct Reduced {
    double r;       // x - quadrant * pi/2, in [-pi/4, pi/4] give or take a rounding
    int quadrant;   // 0..3
};

Reduced reduce(double x) {
    const double k = std::nearbyint(x * kTwoOverPi);
    if (k == 0.0) return {x, 0};  // x itself, -0 kept
    double r = x;
    for (double piece : kHalfPiPieces) r -= k * piece;
    const long long turns = static_cast<long long>(std::fmod(k, 4.0));
    return {r, int((turns + 4) % 4)};
}

// Below 2^-26, r^3/6 is under half a unit in r's last place: sin r is r,
// -0 included.
double sinKernel(double r) {
    if (std::fabs(r) < 0x1p-26) return r;
    const double r2 = r * r;
    return r - r * r2 * horner(r2, kSinSeries);
}

double cosKernel(double r) {
    const double r2 = r * r;
    return (1.0 - 0.5 * r2) + r2 * r2 * horner(r2, kCosSeries);
}

// atan on |t| <= tan(pi/8) after one halving, |h| <= 0.2: the series
// h - h^3/3 + h^5/5 ... to h^25 leaves less than 1e-20.
double atanKernel(double t) {
    const double h = t / (1.0 + std::sqrt(1.0 + t * t));
    const double h2 = h * h;
    return 2.0 * (h + h * h2 * horner(h2, kAtanSeries));
}

// atan of a non-negative x, inf included.
double atanOfNonNegative(double x) {
    if (x > 1.0) return kHalfPi - (atanOfNonNegative(1.0 / x) - kHalfPiTail);
    if (x > kTanEighthPi) return kQuarterPi + (atanKernel((x - 1.0) / (x + 1.0)) + kQuarterPiTail);
    return atanKernel(x);
}

}  // namespace

double sin(double x) {
    if (!std::isfinite(x)) return x - x;
    const Reduced a = reduce(x);
    switch (a.quadrant) {
        case 0: return sinKernel(a.r);
        case 1: return cosKernel(a.r);
        case 2: return -sinKernel(a.r);
        default: return -cosKernel(a.r);
    }
}

double cos(double x) {
    if (!std::isfinite(x)) return x - x;
    const Reduced a = reduce(x);
    switch (a.quadrant) {
        case 0: return cosKernel(a.r);
        case 1: return -sinKernel(a.r);
        case 2: return -cosKernel(a.r);
        default: return sinKernel(a.r);
    }
}

double tan(double x) {
    if (!std::isfinite(x)) return x - x;
    const Reduced a = reduce(x);
    const double s = sinKernel(a.r);
    const double c = cosKernel(a.r);
    return a.quadrant % 2 == 0 ? s / c : -c / s;
}

double atan(double x) {
    if (std::isnan(x)) return x;
    return std::copysign(atanOfNonNegative(std::fabs(x)), x);
}

// The signs and limits are C's: atan2(+-0, +0) = +-0, atan2(+-0, -0) = +-pi,
// infinities give the multiples of pi/4.
double atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const bool left = std::signbit(x);
    double angle;
    if (y == 0.0) {
        angle = left ? kPi : 0.0;
    } else if (x == 0.0) {
        angle = kHalfPi;
    } else if (std::isinf(x)) {
        if (std::isinf(y)) angle = left ? 3.0 * kQuarterPi : kQuarterPi;
        else angle = left ? kPi : 0.0;
    } else if (std::isinf(y)) {
        angle = kHalfPi;
    } else {
        const double a = atanOfNonNegative(std::fabs(y) / std::fabs(x));
        angle = left ? kPi - (a - kPiTail) : a;
    }
    return std::copysign(angle, y);
}

double asin(double x) {
    if (!(std::fabs(x) <= 1.0)) return (x - x) / (x - x);
    return atan2(x, std::sqrt((1.0 - x) * (1.0 + x)));
}

double acos(double x) {
    if (!(std::fabs(x) <= 1.0)) return (x - x) / (x - x);
    return atan2(std::sqrt((1.0 - x) * (1.0 + x)), x);
}

// Scaled by a power of two first, so squares neither overflow nor underflow.
double hypot(double x, double y) {
    if (std::isinf(x) || std::isinf(y)) return HUGE_VAL;
    if (std::isnan(x) || std::isnan(y)) return x + y;
    x = std::fabs(x);
    y = std::fabs(y);
    const double larger = x > y ? x : y;
    if (larger == 0.0) return 0.0;
    int exponent;
    std::frexp(larger, &exponent);
    const double a = std::ldexp(x, -exponent);
    const double b = std::ldexp(y, -exponent);
    return std::ldexp(std::sqrt(a * a + b * b), exponent);
}

}  // namespace busline::maths
