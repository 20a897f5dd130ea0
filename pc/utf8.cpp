/*
 * Turns a code point into UTF-8 bytes and back, taking the sequence length from the value when
 * writing and from the lead byte when reading; the decoder rejects malformed input, while the
 * encoder checks nothing.
 */
#include "pc/utf8.h"

namespace pc {

void append_utf8(std::string& out, char32_t ch) {
    const auto byte = [&](char32_t bits) { out += static_cast<char>(bits); };
    if (ch < 0x80) {
        byte(ch);
    } else if (ch < 0x800) {
        // Five bits, then six: 0xE9 becomes 0xC3 0xA9.
        byte(0xC0 | ch >> 6);
        byte(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        byte(0xE0 | ch >> 12);
        byte(0x80 | (ch >> 6 & 0x3F));
        byte(0x80 | (ch & 0x3F));
    } else {
        byte(0xF0 | ch >> 18);
        byte(0x80 | (ch >> 12 & 0x3F));
        byte(0x80 | (ch >> 6 & 0x3F));
        byte(0x80 | (ch & 0x3F));
    }
}

std::optional<Decoded> decode_utf8(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return Decoded{lead, 1};
    std::size_t length = 0;
    char32_t ch = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        ch = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        ch = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        ch = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // A sequence cut off by the end of the text gives nothing, just like a wrong one.
    if (text.size() < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        ch = ch << 6 | (next & 0x3F);
    }
    // Indexed by length, the least value that needs so many bytes: 0xC0 0x80 decodes to 0, below
    // 0x80, and is refused.
    constexpr char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (ch < smallest[length] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
    return Decoded{ch, length};
}

}  // namespace pc
