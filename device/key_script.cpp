#include "device/key_script.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pc/cp437.h"
#include "view/utf8.h"

namespace display {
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
    if (code == 27) {
        out += "\\e";
    } else if (code == 13) {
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

}  // namespace

std::optional<std::vector<Key>> parse_key_script(std::string_view script, std::string& error, bool line_ends_are_keys) {
    std::vector<Key> keys;
    size_t character = 1;  // the position of script[at], counted in characters
    for (size_t at = 0; at < script.size();) {
        if (!line_ends_are_keys && (script.substr(at, 1) == "\n" || script.substr(at, 2) == "\r\n")) {
            const size_t length = script[at] == '\n' ? 1 : 2;
            at += length;
            character += length;
            continue;
        }
        if (script[at] == '\\') {
            const auto escape = parse_escape(script.substr(at + 1));
            if (!escape) {
                error = "bad escape at character " + std::to_string(character) +
                        " of the keys (use \\e, \\r, \\xHH or \\\\)";
                return std::nullopt;
            }
            keys.push_back(Key{escape->first});
            at += 1 + escape->second;
            character += 1 + escape->second;
            continue;
        }
        const auto decoded = decode_utf8(script.substr(at));
        const auto code = decoded ? cp437_from_unicode(decoded->ch) : std::nullopt;
        if (!code && !(decoded && decoded->ch < 0x20)) {
            error = "character " + std::to_string(character) + " of the keys is no key of the PC keyboard";
            return std::nullopt;
        }
        keys.push_back(Key{code ? *code : static_cast<int>(decoded->ch)});
        at += decoded->length;
        character += 1;
    }
    return keys;
}

std::string key_script_text(const std::vector<Key>& keys) {
    std::string out;
    for (const Key& key : keys) {
        if (key.extended) append_code(out, 0);
        append_code(out, key.code);
    }
    return out;
}

std::optional<std::vector<Key>> read_key_script(const std::string& path, std::string& error) {
    std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot read " + printable(path) + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string script;
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) script.append(buffer, got);
    const bool failed = std::ferror(file);
    const int saved_errno = errno;
    if (file != stdin) std::fclose(file);
    if (failed) {
        error = "cannot read " + printable(path) + ": " + std::strerror(saved_errno);
        return std::nullopt;
    }
    auto keys = parse_key_script(script, error, false);
    if (!keys) error = printable(path) + ": " + error;
    return keys;
}

std::string printable(std::string_view text) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const auto decoded = decode_utf8(text.substr(at));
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

}  // namespace display
