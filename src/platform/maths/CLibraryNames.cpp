// The C library's names for the functions of Maths.h, defined here so that
// they take the C library's place at link time: Bullet's btSin and btAtan2,
// glm's rotations and the standard library's std::sin all call these by
// name, in the desktop build and the WebAssembly build alike. The float forms
// work in double and round once. The build stops the compilers from treating
// these names as built-ins (-fno-builtin-*), which would let them evaluate a
// call with their own library instead; sincos is here because a compiler may
// fuse a sin and a cos of one argument into it.
//
// No C header is included: their declarations of these names differ between
// C libraries in whether they are marked noexcept.
#include "platform/maths/Maths.h"

namespace m = busline::maths;

extern "C" {

double sin(double x) { return m::sin(x); }
double cos(double x) { return m::cos(x); }
double tan(double x) { return m::tan(x); }
double asin(double x) { return m::asin(x); }
double acos(double x) { return m::acos(x); }
double atan(double x) { return m::atan(x); }
double atan2(double y, double x) { return m::atan2(y, x); }
double hypot(double x, double y) { return m::hypot(x, y); }
double exp(double x) { return m::exp(x); }
double expm1(double x) { return m::expm1(x); }
double log(double x) { return m::log(x); }
double pow(double x, double y) { return m::pow(x, y); }
double tanh(double x) { return m::tanh(x); }
double fmod(double x, double y) { return m::fmod(x, y); }
void sincos(double x, double* s, double* c) {
    *s = m::sin(x);
    *c = m::cos(x);
}

float sinf(float x) { return float(m::sin(x)); }
float cosf(float x) { return float(m::cos(x)); }
float tanf(float x) { return float(m::tan(x)); }
float asinf(float x) { return float(m::asin(x)); }
float acosf(float x) { return float(m::acos(x)); }
float atanf(float x) { return float(m::atan(x)); }
float atan2f(float y, float x) { return float(m::atan2(y, x)); }
float hypotf(float x, float y) { return float(m::hypot(x, y)); }
float expf(float x) { return float(m::exp(x)); }
float expm1f(float x) { return float(m::expm1(x)); }
float logf(float x) { return float(m::log(x)); }
float powf(float x, float y) { return float(m::pow(x, y)); }
float tanhf(float x) { return float(m::tanh(x)); }
float fmodf(float x, float y) { return float(m::fmod(x, y)); }
void sincosf(float x, float* s, float* c) {
    *s = float(m::sin(x));
    *c = float(m::cos(x));
}

}  // extern "C"
