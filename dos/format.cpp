#include "dos/format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

namespace dos {
namespace {

constexpr const char* flag_chars = "-+ #0";

// How a conversion is laid out: its flags and its field width.
struct Layout {
    bool left = false, plus = false, space = false, alternate = false, zero = false;
    int width = 0;
};

// One conversion directive, e.g. "%-4.0f", parsed out of the format string.
struct Directive {
    std::string text;     // the whole directive, "%" to conversion character
    char conversion = 0;  // 0 when the directive is incomplete
    Layout layout;
    bool has_precision = false;
    int precision = 0;
    bool is_long = false;
};

Directive parse_directive(const char*& p) {
    Directive directive;
    Layout& layout = directive.layout;
    const char* const start = p++;  // the '%'
    for (; *p && std::strchr(flag_chars, *p); ++p) {
        layout.left |= *p == '-', layout.plus |= *p == '+', layout.space |= *p == ' ';
        layout.alternate |= *p == '#', layout.zero |= *p == '0';
    }
    for (; *p >= '0' && *p <= '9'; ++p) layout.width = layout.width * 10 + (*p - '0');
    if (*p == '.') {
        directive.has_precision = true;
        ++p;
        while (*p >= '0' && *p <= '9') directive.precision = directive.precision * 10 + (*p++ - '0');
    }
    if (*p == 'l') {
        directive.is_long = true;
        ++p;
    }
    if (*p && std::strchr("diuxXcsefgEFG%", *p)) directive.conversion = *p++;
    directive.text.assign(start, p);
    return directive;
}

// `digits` with its sign (or prefix) laid out in the directive's width: spaces before it, zeros
// between sign and digits with "0", spaces after it with "-".
void append_laid_out(std::string& out, const Layout& layout, const std::string& sign, const std::string& digits,
                     bool zeros_allowed = true) {
    const int length = static_cast<int>(sign.size() + digits.size());
    const int pad = std::max(layout.width - length, 0);
    if (layout.left) {
        out += sign + digits;
        out.append(static_cast<size_t>(pad), ' ');
    } else if (layout.zero && zeros_allowed) {
        out += sign;
        out.append(static_cast<size_t>(pad), '0');
        out += digits;
    } else {
        out.append(static_cast<size_t>(pad), ' ');
        out += sign + digits;
    }
}

std::string sign_of(bool negative, const Layout& layout) {
    return negative ? "-" : layout.plus ? "+" : layout.space ? " " : "";
}

// `value` in `base`, at least `least` digits (zeros before it).
std::string digits_of(unsigned long long value, unsigned base, const char* digit_chars, int least) {
    char reversed[64];
    int count = 0;
    for (; value > 0 || count < least; value /= base) reversed[count++] = digit_chars[value % base];
    std::string digits;
    while (count > 0) digits += reversed[--count];
    return digits;
}

void append_integer(std::string& out, const Directive& directive, unsigned long long magnitude, bool negative) {
    const Layout& layout = directive.layout;
    const char conversion = directive.conversion;
    const unsigned base = conversion == 'x' || conversion == 'X' ? 16 : 10;
    const char* digit_chars = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    const int least = directive.has_precision ? directive.precision : 1;
    std::string digits = digits_of(magnitude, base, digit_chars, least);
    std::string sign = base == 10 && conversion != 'u' ? sign_of(negative, layout) : "";
    if (base == 16 && layout.alternate && magnitude != 0) sign = conversion == 'X' ? "0X" : "0x";
    append_laid_out(out, layout, sign, digits, !directive.has_precision);
}

void append_string(std::string& out, const Directive& directive, const char* text) {
    std::string shown = text ? text : "(null)";
    if (directive.has_precision && static_cast<int>(shown.size()) > directive.precision) {
        shown.resize(static_cast<size_t>(directive.precision));
    }
    append_laid_out(out, directive.layout, "", shown, false);
}

// Wide enough for a 53-bit mantissa times 10^18 (a compiler extension, hence __extension__).
__extension__ typedef unsigned __int128 Wide;

// |value| times 10^precision, rounded to the nearest integer, halves to even: exactly, from the
// double's own binary value, as C's printf rounds. Nothing when it does not fit 64 bits.
std::optional<unsigned long long> scaled_exactly(double magnitude, int precision) {
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);  // magnitude = fraction * 2^exponent
    const auto mantissa = static_cast<Wide>(std::ldexp(fraction, 53));
    const int shift = exponent - 53;  // magnitude = mantissa * 2^shift, exactly
    Wide scaled = mantissa;
    for (int i = 0; i < precision; ++i) scaled *= 10;
    if (shift >= 0) {
        if (shift > 40) return std::nullopt;
        scaled <<= shift;
    } else if (-shift >= 127) {
        scaled = 0;  // under half a unit of the last place: rounds to 0
    } else {
        const Wide unit = static_cast<Wide>(1) << -shift;
        const Wide rest = scaled & (unit - 1), half = unit >> 1;
        scaled >>= -shift;
        if (rest > half || (rest == half && (scaled & 1))) ++scaled;
    }
    if (scaled > std::numeric_limits<unsigned long long>::max()) return std::nullopt;
    return static_cast<unsigned long long>(scaled);
}

// Fixed notation of our own, exactly as C's printf writes it, for the precisions and magnitudes
// that 64 bits hold; false where they do not, for the caller to fall back. Its digits are made in
// a buffer of its own: a table of a million days writes a million levels.
bool append_fixed(std::string& out, const Layout& layout, int precision, double value) {
    if (!std::isfinite(value) || precision > 18) return false;
    const auto scaled = scaled_exactly(std::fabs(value), precision);
    if (!scaled) return false;
    char digits[48];  // 20 digits, a point and 18 decimals at most, written from the end
    char* const end = digits + sizeof digits;
    char* p = end;
    unsigned long long rest = *scaled;
    for (int i = 0; i < precision; ++i, rest /= 10) *--p = static_cast<char>('0' + rest % 10);
    if (precision > 0 || layout.alternate) *--p = '.';
    do {
        *--p = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    const std::string_view sign = std::signbit(value) ? "-" : layout.plus ? "+" : layout.space ? " " : "";
    const auto length = static_cast<int>(sign.size() + static_cast<size_t>(end - p));
    if (layout.width <= length) {  // the usual case: no padding to lay out
        out += sign;
        out.append(p, end);
        return true;
    }
    append_laid_out(out, layout, std::string(sign), std::string(p, end));
    return true;
}

// "%.0f" and the like: fixed notation without decimals.
bool has_no_decimals(const Directive& directive) {
    const bool fixed = directive.conversion == 'f' || directive.conversion == 'F';
    return fixed && directive.has_precision && directive.precision == 0;
}

// Halves away from zero: std::round does that; printf itself rounds a binary half to even.
double round_for_no_decimals(const Directive& directive, double value) {
    return has_no_decimals(directive) ? std::round(value) : value;
}

void append_real(std::string& out, const Directive& directive, double value) {
    const bool fixed = directive.conversion == 'f' || directive.conversion == 'F';
    if (fixed && append_fixed(out, directive.layout, directive.has_precision ? directive.precision : 6, value)) return;
#if defined(QV_SMALL_FORMAT)
    // A build without C's printf (the web page, whose program writes no e or g): fixed notation.
    Directive as_fixed = directive;
    as_fixed.conversion = 'f';
    if (!append_fixed(out, as_fixed.layout, as_fixed.has_precision ? as_fixed.precision : 6, value))
        out += std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
#else
    const int length = std::snprintf(nullptr, 0, directive.text.c_str(), value);
    if (length <= 0) return;
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(length) + 1);
    std::snprintf(out.data() + at, static_cast<size_t>(length) + 1, directive.text.c_str(), value);
    out.resize(at + static_cast<size_t>(length));
#endif
}

template <typename Signed>
void append_signed(std::string& out, const Directive& directive, Signed value) {
    const bool negative = value < 0;
    const auto magnitude =
        negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    append_integer(out, directive, magnitude, negative);
}

void append_conversion(std::string& out, const Directive& directive, va_list& args) {
    switch (directive.conversion) {
        case '%':
            out += '%';
            break;
        case 'd':
        case 'i':
            if (directive.is_long) {
                append_signed(out, directive, va_arg(args, long));
            } else {
                append_signed(out, directive, va_arg(args, int));
            }
            break;
        case 'c':
            append_laid_out(out, directive.layout, "", std::string(1, static_cast<char>(va_arg(args, int))), false);
            break;
        case 'u':
        case 'x':
        case 'X':
            if (directive.is_long) {
                append_integer(out, directive, va_arg(args, unsigned long), false);
            } else {
                append_integer(out, directive, va_arg(args, unsigned), false);
            }
            break;
        case 's':
            append_string(out, directive, va_arg(args, const char*));
            break;
        case 0:
            out += directive.text;
            break;
        default:  // e, f, g and their capitals
            append_real(out, directive, round_for_no_decimals(directive, va_arg(args, double)));
            break;
    }
}

}  // namespace

void append_fixed(std::string& out, double value, int precision) {
    if (precision == 0) value = std::round(value);  // halves away from zero, as "%.0f" is here
    if (append_fixed(out, Layout{}, precision, value)) return;
    Directive directive;  // past 64 bits, or not finite: as the format "%.<precision>f" writes it
    directive.conversion = 'f';
    directive.has_precision = true;
    directive.precision = precision;
    directive.text = "%.";
    if (precision >= 10) directive.text += static_cast<char>('0' + precision / 10);
    directive.text += static_cast<char>('0' + precision % 10);
    directive.text += 'f';
    append_real(out, directive, value);
}

void drop_trailing_zeros(std::string& text, size_t start) {
    if (text.find('.', start) == std::string::npos) return;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    if (text.compare(start, std::string::npos, "-0") == 0) {
        text.resize(start);  // not replace(): g++ 12 warns falsely of an overlap for it at -O2
        text += '0';
    }
}

std::string without_trailing_zeros(std::string fixed) {
    drop_trailing_zeros(fixed, 0);
    return fixed;
}

std::string vformat(const char* format, va_list args) {
    std::string out;
    va_list own;
    va_copy(own, args);
    for (const char* p = format; *p;) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        append_conversion(out, parse_directive(p), own);
    }
    va_end(own);
    return out;
}

std::string format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = vformat(format, args);
    va_end(args);
    return out;
}

}  // namespace dos
