#include "device/key_script.h"

#include "pc/cp437.h"
#include "pc/key_codes.h"
#include "pc/utf8.h"

namespace device {
namespace {

int hex_digit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// The escape at the start of `rest` (just after its backslash): its code and length.
std::optional<std::pair<int, size_t>> parse_escape(std::string_view rest) {
    if (rest.empty()) return std::nullopt;
    switch (rest[0]) {
        case 'e':
            return std::pair{27, size_t{1}};
        case 'r':
            return std::pair{13, size_t{1}};
        case '\\':
            return std::pair{'\\', size_t{1}};
        case 'x': {
            if (rest.size() < 3) return std::nullopt;
            const int high = hex_digit(rest[1]), low = hex_digit(rest[2]);
            if (high < 0 || low < 0) return std::nullopt;
            return std::pair{high * 16 + low, size_t{3}};
        }
        default:
            return std::nullopt;
    }
}

constexpr const char* hex_digits = "0123456789abcdef";

void append_hex(std::string& out, unsigned byte) {
    out += "\\x";
    out += hex_digits[(byte >> 4) & 0x0F];
    out += hex_digits[byte & 0x0F];
}

void append_code(std::string& out, int code) {
    if (code == pc::key::escape) {
        out += "\\e";
    } else if (code == pc::key::enter) {
        out += "\\r";
    } else if (code == '\\') {
        out += "\\\\";
    } else if (code >= 0x20 && code < 0x7F) {
        out += static_cast<char>(code);
    } else {
        append_hex(out, static_cast<unsigned>(code));
    }
}

bool is_control(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch < 0xA0); }

// One piece of a script: a key, a line end that is no key, or a fault.
struct Token {
    enum Kind { key, line_end, bad_escape, no_key } kind;
    pc::Key value;
    size_t bytes;       // how many bytes of the script it takes
    size_t characters;  // and how many characters, for the positions in messages
};

// How many bytes the token that starts `rest` may look at (at most four: "\\xHH" and a
// four-byte UTF-8 character), so that a key is taken as soon as its bytes are in: a plain
// character at once, an escape once its letter shows which it is.
size_t bytes_to_see(std::string_view rest, bool line_ends_are_keys) {
    const auto lead = static_cast<unsigned char>(rest[0]);
    if (lead == '\\') return rest.size() >= 2 && rest[1] != 'x' ? 2 : 4;
    if (lead == '\r' && !line_ends_are_keys) return 2;
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    return lead >= 0xC0 ? 2 : 1;
}

// The first token of `rest`, which holds the bytes that bytes_to_see asks for or the rest of the
// script, so that the result never depends on where the script was cut into pieces.
Token parse_token(std::string_view rest, bool line_ends_are_keys) {
    if (!line_ends_are_keys && (rest.substr(0, 1) == "\n" || rest.substr(0, 2) == "\r\n")) {
        const size_t length = rest[0] == '\n' ? 1 : 2;
        return Token{Token::line_end, {}, length, length};
    }
    if (rest[0] == '\\') {
        const auto escape = parse_escape(rest.substr(1));
        if (!escape) return Token{Token::bad_escape, {}, 0, 0};
        return Token{Token::key, pc::Key{escape->first}, 1 + escape->second, 1 + escape->second};
    }
    const auto decoded = pc::decode_utf8(rest);
    const auto code = decoded ? pc::cp437_from_unicode(decoded->ch) : std::nullopt;
    if (!code && !(decoded && decoded->ch < 0x20)) return Token{Token::no_key, {}, 0, 0};
    return Token{Token::key, pc::Key{code ? *code : static_cast<int>(decoded->ch)}, decoded->length, 1};
}

// `number` in decimal (std::to_string would bring a formatter of its own into the page).
std::string decimal(size_t number) {
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + number % 10));
        number /= 10;
    } while (number > 0);
    return digits;
}

// The fault's words, of `whole` ("the keys", "the address"), and `no_key` for a character that is
// no key.
std::string fault_text(const ScriptFault& fault, const char* whole, const char* no_key) {
    if (fault.kind == ScriptFault::bad_escape)
        return "bad escape at character " + decimal(fault.character) + " of " + whole;
    return "character " + decimal(fault.character) + " of " + whole + " is " + no_key;
}

}  // namespace

std::string fault_words(const ScriptFault& fault) {
    return fault_text(fault, "the keys", "no key of the PC keyboard") +
           (fault.kind == ScriptFault::bad_escape ? " (use \\e, \\r, \\xHH or \\\\)" : "");
}

std::string address_fault_words(const ScriptFault& fault) { return fault_text(fault, "the address", "no PC key"); }

std::optional<std::vector<pc::Key>> parse_key_script(std::string_view script, std::string& error,
                                                     bool line_ends_are_keys, ScriptFault* fault) {
    KeyScriptReader reader(line_ends_are_keys);
    reader.add(script);
    reader.finish();
    std::vector<pc::Key> keys;
    while (const auto key = reader.next()) keys.push_back(*key);
    if (reader.fault()) {
        error = *reader.fault();
        if (fault) *fault = *reader.fault_found();
        return std::nullopt;
    }
    return keys;
}

void KeyScriptReader::add(std::string_view piece) {
    pending_.erase(0, at_);
    at_ = 0;
    pending_.append(piece);
}

bool KeyScriptReader::has_whole_token() const {
    const std::string_view rest = std::string_view(pending_).substr(at_);
    return !rest.empty() && (finished_ || rest.size() >= bytes_to_see(rest, line_ends_are_keys_));
}

std::optional<pc::Key> KeyScriptReader::next() {
    while (!fault_ && has_whole_token()) {
        const Token token = parse_token(std::string_view(pending_).substr(at_), line_ends_are_keys_);
        if (token.kind == Token::bad_escape || token.kind == Token::no_key) {
            found_ = ScriptFault{token.kind == Token::bad_escape ? ScriptFault::bad_escape : ScriptFault::no_key,
                                 character_};
            fault_ = fault_words(*found_);
            break;
        }
        at_ += token.bytes;
        character_ += token.characters;
        if (token.kind == Token::key) return token.value;
    }
    return std::nullopt;
}

bool KeyScriptReader::needs_more() const { return !fault_ && !finished_ && !has_whole_token(); }

void append_key_script(std::string& out, const pc::Key& key) {
    if (key.extended) append_code(out, 0);
    append_code(out, key.code);
}

std::string key_script_text(const std::vector<pc::Key>& keys) {
    std::string out;
    for (const pc::Key& key : keys) append_key_script(out, key);
    return out;
}

std::string printable(std::string_view text) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const auto decoded = pc::decode_utf8(text.substr(at));
        if (decoded && !is_control(decoded->ch)) {
            out += text.substr(at, decoded->length);
            at += decoded->length;
            continue;
        }
        // A control character is escaped byte by byte, as is a byte that starts no character.
        const size_t length = decoded ? decoded->length : 1;
        for (size_t i = 0; i < length; ++i) append_hex(out, static_cast<unsigned char>(text[at + i]));
        at += length;
    }
    return out;
}

}  // namespace device
