// The game's transcendental functions, computed with IEEE-754 double
// arithmetic alone: additions, multiplications, divisions and square roots,
// which every machine rounds alike. The C libraries of the desktop and of the
// WebAssembly build each round sinf, atan2f, powf... their own way in the last
// bit, and a last bit is enough to set two physics worlds apart within
// seconds. CLibraryNames.cpp defines the C library's names over these, so
// Bullet, glm and std::sin all reach them in every build.
//
// Accuracy: within a few units in the last place of a double over the ranges
// a game uses (trigonometry to |x| < 1e6, where the argument reduction is
// exact); the float forms are these rounded once, so nearly always the
// correctly rounded float. Beyond those ranges the results stay the same
// bits everywhere, which is what the game needs of them.
#pragma once

namespace busline::maths {

double sin(double x);
double cos(double x);
double tan(double x);
double asin(double x);
double acos(double x);
double atan(double x);
double atan2(double y, double x);
double hypot(double x, double y);

double exp(double x);
double expm1(double x);
double log(double x);
double pow(double x, double y);
double tanh(double x);

// The exact remainder x - n*y, n = x/y truncated, as IEEE-754 defines it.
double fmod(double x, double y);

}  // namespace busline::maths
