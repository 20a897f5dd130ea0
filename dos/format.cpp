#include "dos/format.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace display {
namespace {

constexpr const char* flag_chars = "-+ #0";

// One conversion directive, e.g. "%-4.0f", parsed out of the format string.
struct Directive {
    std::string text;     // the whole directive, "%" to conversion character
    char conversion = 0;  // 0 when the directive is incomplete
    bool has_precision = false;
    int precision = 0;
    bool is_long = false;
};

Directive parse_directive(const char*& p) {
    Directive directive;
    const char* const start = p++;  // the '%'
    while (*p && std::strchr(flag_chars, *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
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

template <typename Value>
void append_formatted(std::string& out, const std::string& directive, Value value) {
    const int length = std::snprintf(nullptr, 0, directive.c_str(), value);
    if (length <= 0) return;
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(length) + 1);
    std::snprintf(out.data() + at, static_cast<size_t>(length) + 1, directive.c_str(), value);
    out.resize(at + static_cast<size_t>(length));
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

// A whole number with no decimals prints as the integer it is, which is far cheaper to format;
// "#" (which keeps the point), a negative zero ("-0") and numbers past exact integers keep the
// floating-point path.
void append_real(std::string& out, const Directive& directive, double value) {
    const bool whole = has_no_decimals(directive) && value == std::floor(value) && std::fabs(value) < 9.0e15 &&
                       !(value == 0 && std::signbit(value)) && directive.text.find('#') == std::string::npos;
    if (!whole) return append_formatted(out, directive.text, value);
    const std::string as_integer = directive.text.substr(0, directive.text.find('.')) + "lld";
    append_formatted(out, as_integer, static_cast<long long>(value));
}

void append_conversion(std::string& out, const Directive& directive, va_list& args) {
    switch (directive.conversion) {
        case '%':
            out += '%';
            break;
        case 'd':
        case 'i':
        case 'c':
            if (directive.is_long) {
                append_formatted(out, directive.text, va_arg(args, long));
            } else {
                append_formatted(out, directive.text, va_arg(args, int));
            }
            break;
        case 'u':
        case 'x':
        case 'X':
            if (directive.is_long) {
                append_formatted(out, directive.text, va_arg(args, unsigned long));
            } else {
                append_formatted(out, directive.text, va_arg(args, unsigned));
            }
            break;
        case 's':
            append_formatted(out, directive.text, va_arg(args, const char*));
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

}  // namespace display
