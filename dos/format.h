// printf-style formatting for the console and the window kit.
#pragma once

#include <cstdarg>
#include <cstddef>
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

// Appends `value` as format's "%.<precision>f" writes it (the halves of no decimals away from
// zero too), without the cost of reading a format: the table of days writes one a day.
void append_fixed(std::string& out, double value, int precision);

// Takes the trailing zeros of the decimals, then a trailing point, off the number that starts at
// `start` of `text`, and writes "-0" as "0": "72.900000" is "72.9", "-0.00" is "0". A number
// with no point is left as it is.
void drop_trailing_zeros(std::string& text, size_t start);
std::string without_trailing_zeros(std::string fixed);

}  // namespace dos
