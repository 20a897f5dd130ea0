/*
 * Builds escape sequences as strings and leaves sending them to the caller. Both image encoders
 * run through encode_png, base64 and chunked and differ only in the keys of the first chunk;
 * pixels written by an edit wait for the sequence of kitty_show_edits.
 */
#include "view/kitty_encoder.h"

#include "view/png_encoder.h"

namespace view {

std::string base64(const std::string& bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounds up to whole groups of three: 4 bytes give (4 + 2) / 3 * 4 = 8 characters, the last
    // two of them '='.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        // Through unsigned char, since a negative char would spread its sign bits over the whole
        // group.
        const unsigned a = static_cast<unsigned char>(bytes[i]);
        const unsigned b = left > 1 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const unsigned c = left > 2 ? static_cast<unsigned char>(bytes[i + 2]) : 0;
        const unsigned group = a << 16 | b << 8 | c;
        out += digits[group >> 18 & 63];
        out += digits[group >> 12 & 63];
        out += left > 1 ? digits[group >> 6 & 63] : '=';
        out += left > 2 ? digits[group & 63] : '=';
    }
    return out;
}

namespace {

// The PNG of `image` in base64 chunks, the first carrying `keys`.
std::string chunked(const IndexedImage& image, const std::string& keys) {
    const std::string payload = base64(encode_png(image));
    std::string out;
    // The test for 0 lets an empty payload through once, as a single sequence with m=0. A payload
    // of exactly 4096 bytes is last at once, so no empty chunk follows it.
    for (size_t at = 0; at < payload.size() || at == 0; at += kitty_chunk_size) {
        const bool last = at + kitty_chunk_size >= payload.size();
        out += "\x1b_G";
        if (at == 0) out += keys + ",";
        out += last ? "m=0;" : "m=1;";
        out += payload.substr(at, kitty_chunk_size);
        out += "\x1b\\";
        if (last) break;
    }
    return out;
}

}  // namespace

std::string encode_kitty(const IndexedImage& image, int id, int placement, int z) {
    std::string keys = "a=T,f=100,q=2,C=1,i=" + std::to_string(id);
    if (placement) keys += ",p=" + std::to_string(placement);
    if (z) keys += ",z=" + std::to_string(z);
    return chunked(image, keys);
}

std::string encode_kitty_edit(const IndexedImage& image, int x, int y, int id) {
    return chunked(
        image, "a=f,r=1,X=1,f=100,q=2,i=" + std::to_string(id) + ",x=" + std::to_string(x) + ",y=" + std::to_string(y));
}

std::string kitty_show_edits(int id) { return "\x1b_Ga=a,c=1,q=2,i=" + std::to_string(id) + "\x1b\\"; }

std::string kitty_delete(int id) { return "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(id) + "\x1b\\"; }

std::string kitty_delete_placements(int id) { return "\x1b_Ga=d,d=i,q=2,i=" + std::to_string(id) + "\x1b\\"; }

}  // namespace view
