// printf-style formatting for the console and the window kit.
#pragma once

#include <cstdarg>
#include <string>

namespace dos {

// Formats like C's printf for the conversions d, i, u, x, X, c, s, e, f, g and %%, with flags,
// width, precision and the l modifier, with one difference: a floating-point value written with
// no decimals is rounded to the nearest integer with halves away from zero ("%3.0f" of 2.5 is
// "  3"; glibc's printf gives "  2"). A value wider than its field is written in full. An
// unknown conversion is copied as it stands. Integers, strings and fixed notation are our own
// code; e and g (and fixed notation past 64 bits) are C's, except in a build without it
// (QV_SMALL_FORMAT, the web page), which writes them in fixed notation.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char* format, va_list args);

}  // namespace dos
