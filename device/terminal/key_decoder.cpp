#include "device/terminal/key_decoder.h"

#include <cctype>
#include <cstring>

#include "pc/cp437.h"
#include "pc/scan_codes.h"
#include "view/utf8.h"

namespace display {
namespace {

constexpr char esc = 0x1B;
constexpr char bel = 0x07;

// What the bytes at the front of the buffer are: a key, bytes to drop, or a start that needs
// more bytes. `length` is how many bytes it takes.
struct Step {
    enum Kind { key, dropped, report, need_more } kind;
    size_t length = 0;
    Key value{};
};

Step make_key(int code, size_t length) { return {Step::key, length, Key{code}}; }
Step make_extended(int scan_code, size_t length) { return {Step::key, length, Key{scan_code, true}}; }
Step drop(size_t length) { return {Step::dropped, length}; }
Step more() { return {Step::need_more, 0}; }
Step report(size_t length) { return {Step::report, length}; }

// The first number of a parameter list such as "5;3" (0 when there is none).
int first_parameter(std::string_view parameters) {
    int value = 0;
    for (const char ch : parameters) {
        if (ch < '0' || ch > '9') break;
        value = value * 10 + (ch - '0');
    }
    return value;
}

// "ESC [ n ~" and rxvt's "ESC [ n ^", "ESC [ n $", "ESC [ n @" (the same keys with Ctrl, Shift).
std::optional<int> tilde_key(int number) {
    switch (number) {
        case 1: case 7: return scan::home;
        case 2: return scan::insert;
        case 3: return scan::del;
        case 4: case 8: return scan::end;
        case 5: return scan::page_up;
        case 6: return scan::page_down;
        case 11: case 12: case 13: case 14: case 15: return scan::function_key(number - 10);
        case 17: case 18: case 19: case 20: case 21: return scan::function_key(number - 11);
        case 23: case 24: return scan::function_key(number - 12);
        default: return std::nullopt;
    }
}

// Final letters that mean the same key after CSI and after SS3.
std::optional<int> letter_key(char final) {
    switch (final) {
        case 'A': case 'a': return scan::up;
        case 'B': case 'b': return scan::down;
        case 'C': case 'c': return scan::right;
        case 'D': case 'd': return scan::left;
        case 'H': return scan::home;
        case 'F': return scan::end;
        case 'P': case 'Q': case 'R': case 'S': return scan::function_key(final - 'P' + 1);
        default: return std::nullopt;
    }
}

// Characters of the keypad in application mode, "ESC O j" to "ESC O y", and Enter, "ESC O M".
std::optional<int> keypad_char(char final) {
    constexpr const char* keypad = "*+,-./0123456789";
    if (final >= 'j' && final <= 'y') return keypad[final - 'j'];
    if (final == 'M') return '\r';
    if (final == 'X') return '=';
    return std::nullopt;
}

Step csi_key(std::string_view parameters, char final, size_t length) {
    std::optional<int> scan_code;
    if (final == '~' || final == '^' || final == '$' || final == '@') {
        scan_code = tilde_key(first_parameter(parameters));
    } else if (final == 'Z') {
        scan_code = scan::shift_tab;
    } else {
        scan_code = letter_key(final);
    }
    return scan_code ? make_extended(*scan_code, length) : drop(length);
}

// After "ESC [": parameters (0x30-0x3F), intermediates (0x20-0x2F), a final byte (0x40-0x7E).
// A sequence that starts with one of "?<>=" is a terminal's report, never a key.
Step decode_csi(std::string_view b, bool settled) {
    if (b.size() < 3) return settled ? drop(b.size()) : more();
    if (b[2] == '[') {  // the Linux console's F1 to F5: "ESC [ [ A" to "ESC [ [ E"
        if (b.size() < 4) return settled ? drop(b.size()) : more();
        return b[3] >= 'A' && b[3] <= 'E' ? make_extended(scan::function_key(b[3] - 'A' + 1), 4) : drop(4);
    }
    const bool is_report = std::strchr("?<>=", b[2]) != nullptr;
    size_t at = 2;
    while (at < b.size() && b[at] >= 0x30 && b[at] <= 0x3F) ++at;
    const size_t parameters_end = at;
    // rxvt ends its Shift+key sequences with '$', otherwise an intermediate byte.
    while (at < b.size() && b[at] >= 0x20 && b[at] <= 0x2F && !(b[at] == '$' && !is_report)) ++at;
    if (at == b.size()) return settled ? drop(b.size()) : more();
    const char final = b[at];
    const bool is_final = (final >= 0x40 && final <= 0x7E) || final == '$';
    if (!is_final) return drop(at);  // a stray byte cuts the sequence off; it is read afresh
    if (is_report) return report(at + 1);
    return csi_key(b.substr(2, parameters_end - 2), final, at + 1);
}

// After "ESC O": one letter, with xterm's old form allowing modifiers first ("ESC O 5 A").
Step decode_ss3(std::string_view b, bool settled) {
    if (b.size() < 3) return settled ? make_extended(scan::letters['o' - 'a'], 2) : more();
    size_t at = 2;
    while (at < b.size() && ((b[at] >= '0' && b[at] <= '9') || b[at] == ';')) ++at;
    if (at == b.size()) return settled ? drop(b.size()) : more();
    const char final = b[at];
    if (const auto scan_code = letter_key(final)) return make_extended(*scan_code, at + 1);
    if (const auto ch = keypad_char(final)) return make_key(*ch, at + 1);
    return drop(at + 1);
}

// A string sequence ("ESC ]" OSC, "ESC _" APC) runs to BEL or to "ESC \".
Step decode_string_sequence(std::string_view b, bool settled) {
    for (size_t at = 2; at < b.size(); ++at) {
        if (b[at] == bel) return report(at + 1);
        if (b[at] == esc && at + 1 < b.size() && b[at + 1] == '\\') return report(at + 2);
    }
    return settled ? drop(b.size()) : more();
}

Step decode_alt(std::string_view b) {
    const char ch = b[1];
    if (std::isalpha(static_cast<unsigned char>(ch))) {
        return make_extended(scan::letters[std::tolower(static_cast<unsigned char>(ch)) - 'a'], 2);
    }
    if (ch >= '1' && ch <= '9') return make_extended(scan::alt_1 + ch - '1', 2);
    if (ch == '0') return make_extended(scan::alt_1 + 9, 2);
    if (static_cast<unsigned char>(ch) >= 0x80) {  // Alt with a non-ASCII character: no PC key
        const auto decoded = decode_utf8(b.substr(1));
        return drop(1 + (decoded ? decoded->length : 1));
    }
    return drop(2);
}

Step decode_escape(std::string_view b, bool settled) {
    if (b.size() == 1) return settled ? make_key(27, 1) : more();
    switch (b[1]) {
        case '[': return decode_csi(b, settled);
        case 'O': return decode_ss3(b, settled);
        case ']': case '_': return decode_string_sequence(b, settled);
        case esc: return make_key(27, 1);  // Escape, then whatever the second one starts
        default: return decode_alt(b);
    }
}

// A character of more than one byte; a cut-off or broken one is dropped a byte at a time.
Step decode_multibyte(std::string_view b, bool settled) {
    if (const auto decoded = decode_utf8(b)) {
        const auto code = cp437_from_unicode(decoded->ch);
        return code ? make_key(*code, decoded->length) : drop(decoded->length);
    }
    const auto lead = static_cast<unsigned char>(b[0]);
    const size_t wanted = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    const bool could_complete = lead >= 0xC2 && lead <= 0xF4 && b.size() < wanted;
    return could_complete && !settled ? more() : drop(1);
}

Step decode(std::string_view b, bool settled) {
    const auto first = static_cast<unsigned char>(b[0]);
    if (first == esc) return decode_escape(b, settled);
    if (first == 0x7F || first == 0x08) return make_key(8, 1);
    if (first < 0x80) return make_key(first, 1);
    return decode_multibyte(b, settled);
}

}  // namespace

std::optional<Key> KeyDecoder::take(bool settled) {
    while (!buffer_.empty()) {
        const Step step = decode(buffer_, settled);
        if (step.kind == Step::need_more) return std::nullopt;
        if (step.kind == Step::report) reports_.push_back(buffer_.substr(0, step.length));
        buffer_.erase(0, step.length);
        if (step.kind == Step::key) return step.value;
        if (settled) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Key> KeyDecoder::next() { return take(false); }

std::optional<Key> KeyDecoder::settle() { return take(true); }

std::optional<std::string> KeyDecoder::next_report() {
    if (reports_.empty()) return std::nullopt;
    std::string report = std::move(reports_.front());
    reports_.pop_front();
    return report;
}

}  // namespace display
