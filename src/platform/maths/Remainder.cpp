#include <cmath>

#include "platform/maths/Maths.h"

namespace busline::maths {

// Long division in binary: each step takes away the largest y 2^k not above
// the rest, and such a difference is exact, so the remainder is too.
double fmod(double x, double y) {
    if (std::isnan(x) || std::isnan(y) || std::isinf(x) || y == 0.0) return (x * y) / (x * y);
    if (std::isinf(y)) return x;
    const double divisor = std::fabs(y);
    double rest = std::fabs(x);
    while (rest >= divisor) {
        int restExponent;
        int divisorExponent;
        std::frexp(rest, &restExponent);
        std::frexp(divisor, &divisorExponent);
        double step = std::ldexp(divisor, restExponent - divisorExponent);
        if (step > rest) step = std::ldexp(step, -1);
        rest -= step;
    }
    return std::copysign(rest, x);
}

}  // namespace busline::maths
