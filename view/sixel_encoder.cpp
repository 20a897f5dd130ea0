#include "view/sixel_encoder.h"

#include <array>

#include "pc/palette.h"

namespace view {
namespace {

// Colour register of palette colour c: c + 1, so that register 0, which some terminals paint
// the rows past an image's last band with (Konsole, whatever P2 says), is the background's.
constexpr int register_of(int colour) { return colour + 1; }

void append_number(std::string& out, int value) { out += std::to_string(value); }

// "#r;2;R;G;B": register r in percent of full intensity, as sixel has colours.
void define_register(std::string& out, int reg, const pc::Rgb& colour) {
    const auto percent = [](int value) { return (value * 100 + 127) / 255; };
    out += '#';
    append_number(out, reg);
    out += ";2;";
    append_number(out, percent(colour.r));
    out += ';';
    append_number(out, percent(colour.g));
    out += ';';
    append_number(out, percent(colour.b));
}

// A run of `count` sixels `ch`: "!count" first where that is shorter.
void append_run(std::string& out, char ch, int count) {
    if (count > 3) {
        out += '!';
        append_number(out, count);
        out += ch;
    } else {
        out.append(static_cast<size_t>(count), ch);
    }
}

// One band of six pixel rows from `top`: for each colour in it, the register and its sixels
// (a "$" back to the band's start between colours). Every pixel of the image is set in its own
// colour, black too, so the image paints over whatever was there.
void append_band(std::string& out, const IndexedImage& image, int top) {
    const int rows = std::min(6, image.height - top);
    std::array<bool, 16> present{};
    for (int y = top; y < top + rows; ++y) {
        for (int x = 0; x < image.width; ++x)
            present[image.indices[static_cast<size_t>(y * image.width + x)] & 0x0F] = true;
    }
    bool first = true;
    for (int colour = 0; colour < 16; ++colour) {
        if (!present[colour]) continue;
        if (!first) out += '$';
        first = false;
        out += '#';
        append_number(out, register_of(colour));
        char run_char = 0;
        int run = 0;
        for (int x = 0; x < image.width; ++x) {
            int bits = 0;
            for (int dy = 0; dy < rows; ++dy) {
                if ((image.indices[static_cast<size_t>((top + dy) * image.width + x)] & 0x0F) == colour)
                    bits |= 1 << dy;
            }
            const char ch = static_cast<char>('?' + bits);
            if (ch == run_char) {
                ++run;
                continue;
            }
            if (run) append_run(out, run_char, run);
            run_char = ch, run = 1;
        }
        if (run_char != '?') append_run(out, run_char, run);  // trailing empty sixels say nothing
    }
}

}  // namespace

std::string encode_sixel(const IndexedImage& image, const std::optional<pc::Rgb>& background) {
    // P2=1: positions the image leaves unset keep what was there, in terminals that honour it;
    // raster attributes: square pixels and the image's own size.
    std::string out = "\x1bP0;1;0q\"1;1;";
    append_number(out, image.width);
    out += ';';
    append_number(out, image.height);
    if (background) define_register(out, 0, *background);
    for (int colour = 0; colour < 16; ++colour) define_register(out, register_of(colour), pc::ega_palette[colour]);
    for (int top = 0; top < image.height; top += 6) {
        if (top > 0) out += '-';
        append_band(out, image, top);
    }
    out += "\x1b\\";
    return out;
}

bool has_sixel_encoder() { return true; }

}  // namespace view
