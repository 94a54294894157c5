// The game's own transcendental functions: within a few units in the last
// place of the long double results of the C library (whose long double forms
// the game leaves alone), C's answers at the edges (zeros, infinities, NaN,
// the signs of atan2 and pow), an exact fmod, and the C library's names
// (std::sin, sinf...) reaching them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/maths/Maths.h"

namespace busline::maths {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The distance from `value` to the exact `reference` in units of the last
// place of the double nearest the reference.
double ulpsFrom(double value, long double reference) {
    const double nearest = double(reference);
    const double ulp = std::nextafter(std::fabs(nearest), kInf) - std::fabs(nearest);
    return double(std::fabs((long double)value - reference) / (long double)ulp);
}

// Arguments spread evenly over [low, high]: a fixed grid, the same every run.
std::vector<double> grid(double low, double high, int count) {
    std::vector<double> out;
    for (int i = 0; i <= count; ++i) out.push_back(low + (high - low) * double(i) / double(count));
    return out;
}

struct OneArgument {
    std::string name;
    double (*ours)(double);
    long double (*reference)(long double);
    double low, high;
    double mostUlps;
};

const OneArgument kOneArgument[] = {
    {"sin", sin, [](long double x) { return std::sin(x); }, -40.0, 40.0, 1.5},
    {"sin far out", sin, [](long double x) { return std::sin(x); }, 1e5, 1e6, 2.5},
    {"cos", cos, [](long double x) { return std::cos(x); }, -40.0, 40.0, 1.5},
    {"tan", tan, [](long double x) { return std::tan(x); }, -1.5, 1.5, 3.0},
    {"asin", asin, [](long double x) { return std::asin(x); }, -1.0, 1.0, 4.0},
    {"acos", acos, [](long double x) { return std::acos(x); }, -1.0, 1.0, 4.0},
    {"atan", atan, [](long double x) { return std::atan(x); }, -50.0, 50.0, 3.0},
    {"exp", exp, [](long double x) { return std::exp(x); }, -700.0, 700.0, 1.5},
    {"exp near 0", exp, [](long double x) { return std::exp(x); }, -1.0, 1.0, 1.5},
    {"expm1", expm1, [](long double x) { return std::expm1(x); }, -2.0, 2.0, 2.0},
    {"log", log, [](long double x) { return std::log(x); }, 1e-3, 1e3, 2.0},
    {"log near 1", log, [](long double x) { return std::log(x); }, 0.5, 2.0, 3.0},
    {"tanh", tanh, [](long double x) { return std::tanh(x); }, -10.0, 10.0, 3.0},
};

TEST(PortableMaths, OneArgumentFunctionsAreWithinAFewUlpsOverTheirRanges) {
    for (const OneArgument& f : kOneArgument) {
        double worst = 0.0, worstAt = 0.0;
        for (double x : grid(f.low, f.high, 20011)) {
            const double e = ulpsFrom(f.ours(x), f.reference(x));
            if (e > worst) worst = e, worstAt = x;
        }
        EXPECT_LE(worst, f.mostUlps) << f.name << " at " << worstAt;
    }
}

TEST(PortableMaths, TwoArgumentFunctionsAreWithinAFewUlps) {
    double atan2Worst = 0.0, powWorst = 0.0, hypotWorst = 0.0;
    for (double y : grid(-30.0, 30.0, 173))
        for (double x : grid(-30.0, 30.0, 181)) {
            atan2Worst = std::max(atan2Worst, ulpsFrom(atan2(y, x), std::atan2((long double)y, x)));
            hypotWorst = std::max(hypotWorst, ulpsFrom(hypot(y, x), std::hypot((long double)y, x)));
        }
    for (double x : grid(0.01, 20.0, 211))
        for (double y : grid(-8.0, 8.0, 199))
            powWorst = std::max(powWorst, ulpsFrom(pow(x, y), std::pow((long double)x, y)));
    EXPECT_LE(atan2Worst, 4.0);
    EXPECT_LE(hypotWorst, 1.5);
    // e^(y ln x): the error of y ln x grows with its size, here up to 24.
    EXPECT_LE(powWorst, 64.0);
}

TEST(PortableMaths, FmodIsExact) {
    for (double x : grid(-1e6, 1e6, 997))
        for (double y : {0.1, -0.7, 1.0, 3.0, 60.0, 360.0, 1e-3, 12345.678})
            EXPECT_EQ(fmod(x, y), double(std::fmod((long double)x, (long double)y)))
                << x << " mod " << y;
    EXPECT_EQ(fmod(1e300, 3.0), double(std::fmod(1e300L, 3.0L)));
    EXPECT_TRUE(std::signbit(fmod(-6.0, 3.0)));
}

struct Edge {
    std::string what;
    double got;
    double expected;  // NaN: a NaN is expected
};

TEST(PortableMaths, EdgesAreCs) {
    const Edge edges[] = {
        {"atan2(+0, +0)", atan2(0.0, 0.0), 0.0},
        {"atan2(-0, +0)", atan2(-0.0, 0.0), -0.0},
        {"atan2(+0, -0)", atan2(0.0, -0.0), M_PI},
        {"atan2(-0, -1)", atan2(-0.0, -1.0), -M_PI},
        {"atan2(1, 0)", atan2(1.0, 0.0), M_PI / 2},
        {"atan2(-1, -0)", atan2(-1.0, -0.0), -M_PI / 2},
        {"atan2(inf, inf)", atan2(kInf, kInf), M_PI / 4},
        {"atan2(inf, -inf)", atan2(kInf, -kInf), 3 * M_PI / 4},
        {"atan2(-1, inf)", atan2(-1.0, kInf), -0.0},
        {"atan2(1, -inf)", atan2(1.0, -kInf), M_PI},
        {"atan2(NaN, 1)", atan2(kNaN, 1.0), kNaN},
        {"atan(inf)", atan(kInf), M_PI / 2},
        {"sin(inf)", sin(kInf), kNaN},
        {"sin(-0)", sin(-0.0), -0.0},
        {"cos(NaN)", cos(kNaN), kNaN},
        {"asin(1.5)", asin(1.5), kNaN},
        {"acos(-1)", acos(-1.0), M_PI},
        {"exp(1000)", exp(1000.0), kInf},
        {"exp(-1000)", exp(-1000.0), 0.0},
        {"exp(-inf)", exp(-kInf), 0.0},
        {"log(0)", log(0.0), -kInf},
        {"log(-1)", log(-1.0), kNaN},
        {"log(inf)", log(kInf), kInf},
        {"log(1)", log(1.0), 0.0},
        {"pow(NaN, 0)", pow(kNaN, 0.0), 1.0},
        {"pow(1, NaN)", pow(1.0, kNaN), 1.0},
        {"pow(-1, inf)", pow(-1.0, kInf), 1.0},
        {"pow(0.5, inf)", pow(0.5, kInf), 0.0},
        {"pow(2, -inf)", pow(2.0, -kInf), 0.0},
        {"pow(0.5, -inf)", pow(0.5, -kInf), kInf},
        {"pow(-0, -3)", pow(-0.0, -3.0), -kInf},
        {"pow(-0, -2)", pow(-0.0, -2.0), kInf},
        {"pow(-0, 3)", pow(-0.0, 3.0), -0.0},
        {"pow(-inf, 3)", pow(-kInf, 3.0), -kInf},
        {"pow(-inf, -3)", pow(-kInf, -3.0), -0.0},
        {"pow(-inf, 2)", pow(-kInf, 2.0), kInf},
        {"pow(-2, 3)", pow(-2.0, 3.0), -8.0},
        {"pow(-2, 0.5)", pow(-2.0, 0.5), kNaN},
        {"pow(2, 10)", pow(2.0, 10.0), 1024.0},
        {"tanh(-inf)", tanh(-kInf), -1.0},
        {"hypot(inf, NaN)", hypot(kInf, kNaN), kInf},
        {"hypot(3e300, 4e300)", hypot(3e300, 4e300), 5e300},
        {"fmod(1, 0)", fmod(1.0, 0.0), kNaN},
        {"fmod(5, inf)", fmod(5.0, kInf), 5.0},
    };
    for (const Edge& e : edges) {
        if (std::isnan(e.expected)) {
            EXPECT_TRUE(std::isnan(e.got)) << e.what << " gave " << e.got;
        } else {
            EXPECT_EQ(e.got, e.expected) << e.what;
            EXPECT_EQ(std::signbit(e.got), std::signbit(e.expected)) << e.what << "'s sign";
        }
    }
}

// The standard library's functions, which Bullet, glm and the scripts call,
// give these functions' bits (architecture.own_maths checks that the
// programs take none of these names from the C library).
TEST(PortableMaths, TheCLibrarysNamesAreOurs) {
    for (double x : grid(-20.0, 20.0, 4001)) {
        const float f = float(x);
        ASSERT_EQ(std::sin(f), float(sin(f))) << x;
        ASSERT_EQ(std::cos(f), float(cos(f))) << x;
        ASSERT_EQ(std::atan2(f, 1.5f), float(atan2(f, 1.5f))) << x;
        ASSERT_EQ(std::exp(f * 0.25f), float(exp(f * 0.25f))) << x;
        ASSERT_EQ(std::pow(2.5f, f), float(pow(2.5f, f))) << x;
        ASSERT_EQ(std::sin(x), sin(x)) << x;
        ASSERT_EQ(std::acos(x / 20.0), acos(x / 20.0)) << x;
    }
}

}  // namespace
}  // namespace busline::maths
