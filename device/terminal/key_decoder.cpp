#include "device/terminal/key_decoder.h"

#include <cctype>
#include <cstring>

#include "pc/cp437.h"
#include "pc/key_codes.h"
#include "pc/scan_codes.h"
#include "pc/utf8.h"

namespace device::terminal {
namespace {

constexpr unsigned char esc = 0x1B;
constexpr unsigned char bel = 0x07;
constexpr unsigned char can = 0x18;  // cancels a sequence
constexpr unsigned char sub = 0x1A;  // cancels a sequence
constexpr unsigned char del = 0x7F;

// Numbers in a sequence stop growing here: far above any key's number, and never an overflow.
constexpr int largest_parameter = 1'000'000;

bool is_parameter(unsigned char byte) { return byte >= 0x30 && byte <= 0x3F; }
bool is_intermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x2F; }
bool is_final(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool is_continuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }
bool is_utf8_lead(unsigned char byte) { return byte >= 0xC2 && byte <= 0xF4; }
std::size_t utf8_length(unsigned char lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2; }

// The first number of a parameter list such as "5;3" (0 when there is none), saturating.
int first_parameter(std::string_view parameters) {
    int value = 0;
    for (const char ch : parameters) {
        if (ch < '0' || ch > '9') break;
        value = value >= largest_parameter / 10 ? largest_parameter : value * 10 + (ch - '0');
    }
    return value;
}

// "ESC [ n ~" and rxvt's "ESC [ n ^", "ESC [ n $", "ESC [ n @" (the same keys with Ctrl, Shift).
std::optional<int> tilde_key(int number) {
    switch (number) {
        case 1:
        case 7:
            return pc::scan::home;
        case 2:
            return pc::scan::insert;
        case 3:
            return pc::scan::del;
        case 4:
        case 8:
            return pc::scan::end;
        case 5:
            return pc::scan::page_up;
        case 6:
            return pc::scan::page_down;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return pc::scan::function_key(number - 10);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return pc::scan::function_key(number - 11);
        case 23:
        case 24:
            return pc::scan::function_key(number - 12);
        default:
            return std::nullopt;
    }
}

// Final letters that mean the same key after CSI and after SS3.
std::optional<int> letter_key(char final) {
    switch (final) {
        case 'A':
        case 'a':
            return pc::scan::up;
        case 'B':
        case 'b':
            return pc::scan::down;
        case 'C':
        case 'c':
            return pc::scan::right;
        case 'D':
        case 'd':
            return pc::scan::left;
        case 'H':
            return pc::scan::home;
        case 'F':
            return pc::scan::end;
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            return pc::scan::function_key(final - 'P' + 1);
        default:
            return std::nullopt;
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

std::optional<int> csi_key(std::string_view parameters, char final) {
    if (final == '~' || final == '^' || final == '$' || final == '@') return tilde_key(first_parameter(parameters));
    if (final == 'Z') return pc::scan::shift_tab;
    return letter_key(final);
}

std::optional<int> alt_key(unsigned char ch) {
    if (std::isalpha(ch)) return pc::scan::letters[std::tolower(ch) - 'a'];
    if (ch >= '1' && ch <= '9') return pc::scan::alt_1 + ch - '1';
    if (ch == '0') return pc::scan::alt_1 + 9;
    return std::nullopt;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
    for (const char byte : bytes) step(static_cast<unsigned char>(byte));
}

std::optional<pc::Key> KeyDecoder::next() {
    if (keys_.empty()) return std::nullopt;
    const pc::Key key = keys_.front();
    keys_.pop_front();
    return key;
}

std::optional<pc::Key> KeyDecoder::settle() {
    if (state_ == State::escape) {
        emit(pc::Key{pc::key::escape});
    } else if (state_ == State::ss3 && sequence_.size() == 2) {
        emit(pc::Key{pc::scan::letters['o' - 'a'], true});
    }
    reset();
    return next();
}

std::optional<std::string> KeyDecoder::next_report() {
    if (reports_.empty()) return std::nullopt;
    std::string report = std::move(reports_.front());
    reports_.pop_front();
    return report;
}

void KeyDecoder::reset() {
    state_ = State::ground;
    sequence_.clear();
    overlong_ = intermediates_ = out_of_order_ = utf8_discard_ = false;
}

void KeyDecoder::begin(State state, unsigned char byte) {
    reset();
    state_ = state;
    keep(byte);
}

void KeyDecoder::keep(unsigned char byte) {
    if (sequence_.size() < longest_report) {
        sequence_ += static_cast<char>(byte);
    } else {
        overlong_ = true;
    }
}

void KeyDecoder::emit(pc::Key key) { keys_.push_back(key); }

void KeyDecoder::end_report() {
    if (!overlong_) reports_.push_back(sequence_);
    reset();
}

void KeyDecoder::step(unsigned char byte) {
    // Inside any sequence: ESC starts a new one, CAN and SUB cancel it, and another control
    // byte (or a byte of a character) cuts it off and is read afresh. DEL is ignored there.
    const bool in_sequence = state_ != State::ground && state_ != State::escape && state_ != State::control_string &&
                             state_ != State::string_escape && state_ != State::utf8;
    if (in_sequence) {
        if (byte == esc) return begin(State::escape, byte);
        if (byte == can || byte == sub) return reset();
        if (byte == del) return;
        if (byte < 0x20 || byte > del) {
            reset();
            return ground_byte(byte);
        }
    }
    switch (state_) {
        case State::ground:
            return ground_byte(byte);
        case State::escape:
            return escape_byte(byte);
        case State::escape_intermediate:
            if (!is_intermediate(byte)) reset();  // its final byte: a sequence no key sends
            return;
        case State::csi:
            return csi_byte(byte);
        case State::linux_function:
            if (byte >= 'A' && byte <= 'E') emit(pc::Key{pc::scan::function_key(byte - 'A' + 1), true});
            return reset();
        case State::ss3:
            return ss3_byte(byte);
        case State::control_string:
        case State::string_escape:
            return string_byte(byte);
        case State::utf8:
            return utf8_byte(byte);
    }
}

void KeyDecoder::ground_byte(unsigned char byte) {
    if (byte == esc) return begin(State::escape, byte);
    if (byte == del || byte == pc::key::backspace) return emit(pc::Key{pc::key::backspace});
    if (byte < 0x80) return emit(pc::Key{byte});
    if (is_utf8_lead(byte)) {
        begin(State::utf8, byte);
        utf8_wanted_ = utf8_length(byte);
    }
    // Any other byte cannot start a character: dropped.
}

void KeyDecoder::escape_byte(unsigned char byte) {
    switch (byte) {
        case '[':
            state_ = State::csi;
            return keep(byte);
        case 'O':
            state_ = State::ss3;
            return keep(byte);
        case 'P':
        case 'X':
        case ']':
        case '^':
        case '_':
            state_ = State::control_string;
            return keep(byte);
        case esc:
            return emit(pc::Key{pc::key::escape});  // Escape, then whatever the second one starts
        default:
            break;
    }
    if (is_intermediate(byte)) {
        state_ = State::escape_intermediate;
        return;
    }
    if (const auto scan_code = alt_key(byte)) {
        emit(pc::Key{*scan_code, true});
        return reset();
    }
    if (is_utf8_lead(byte)) {  // Alt with a non-ASCII character: no PC key
        begin(State::utf8, byte);
        utf8_wanted_ = utf8_length(byte);
        utf8_discard_ = true;
        return;
    }
    reset();  // Alt with a control or punctuation character: no PC key
}

// After "ESC [": parameter bytes (0x30-0x3F), then intermediate bytes (0x20-0x2F), then a final
// byte (0x40-0x7E). rxvt ends its Shift+key sequences with "$", otherwise an intermediate byte.
void KeyDecoder::csi_byte(unsigned char byte) {
    const bool is_report = sequence_.size() > 2 && std::strchr("?<>=", sequence_[2]) != nullptr;
    if (sequence_.size() == 2 && byte == '[') {
        state_ = State::linux_function;
    } else if (is_parameter(byte)) {
        out_of_order_ = out_of_order_ || intermediates_;
        keep(byte);
    } else if (byte == '$' && !is_report && !intermediates_) {
        finish_csi('$');
    } else if (is_intermediate(byte)) {
        intermediates_ = true;
        keep(byte);
    } else if (is_final(byte)) {
        finish_csi(static_cast<char>(byte));
    }
}

void KeyDecoder::finish_csi(char final) {
    keep(static_cast<unsigned char>(final));
    const bool is_report = sequence_.size() > 3 && std::strchr("?<>=", sequence_[2]) != nullptr;
    if (is_report) return end_report();
    if (!overlong_ && !intermediates_ && !out_of_order_) {
        const std::string_view parameters(sequence_.data() + 2, sequence_.size() - 3);
        if (const auto scan_code = csi_key(parameters, final)) emit(pc::Key{*scan_code, true});
    }
    reset();
}

// After "ESC O": one letter, with xterm's old form allowing modifiers first ("ESC O 5 A").
void KeyDecoder::ss3_byte(unsigned char byte) {
    if ((byte >= '0' && byte <= '9') || byte == ';') return keep(byte);
    if (const auto scan_code = letter_key(static_cast<char>(byte))) {
        emit(pc::Key{*scan_code, true});
    } else if (const auto ch = keypad_char(static_cast<char>(byte))) {
        emit(pc::Key{*ch});
    }
    reset();
}

// A control string runs to BEL or to "ESC \". An ESC followed by anything else cuts it off and
// starts a sequence of its own.
void KeyDecoder::string_byte(unsigned char byte) {
    if (state_ == State::string_escape) {
        if (byte == '\\') {
            keep(byte);
            return end_report();
        }
        begin(State::escape, esc);
        return escape_byte(byte);
    }
    if (byte == bel) {
        keep(byte);
        return end_report();
    }
    if (byte == can || byte == sub) return reset();
    keep(byte);
    if (byte == esc) state_ = State::string_escape;
}

void KeyDecoder::utf8_byte(unsigned char byte) {
    if (!is_continuation(byte)) {  // a cut-off character: dropped, and this byte read afresh
        reset();
        return ground_byte(byte);
    }
    keep(byte);
    if (sequence_.size() < utf8_wanted_) return;
    const auto decoded = pc::decode_utf8(sequence_);
    const auto code = decoded && !utf8_discard_ ? pc::cp437_from_unicode(decoded->ch) : std::nullopt;
    if (code) emit(pc::Key{*code});
    reset();
}

}  // namespace device::terminal
