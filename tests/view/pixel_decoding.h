// Reading pixel protocols back: a busy test screen, sixel decoded through libsixel into palette
// indices, and where two images first differ.
#pragma once

#include <gtest/gtest.h>
#include <sixel.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dos/line.h"
#include "pc/palette.h"
#include "view/pixel_image.h"

namespace pixel_decoding {

using display::IndexedImage;
using display::Region;

// A screen with every colour on it: glyphs, lines and single pixels.
inline std::unique_ptr<display::PixelScreen> busy_screen() {
    auto screen = std::make_unique<display::PixelScreen>();
    for (int colour = 0; colour < 16; ++colour) {
        display::draw_char(*screen, colour, colour * 3, static_cast<std::uint8_t>('A' + colour), colour);
        display::draw_line(*screen, 159, 300 - colour * 7, 639, 20 + colour * 11, colour);
    }
    screen->set(639, 349, 13);
    screen->set(0, 0, 9);
    return screen;
}

inline int palette_index(unsigned char r, unsigned char g, unsigned char b) {
    for (int i = 0; i < 16; ++i) {
        const display::Rgb& c = display::ega_palette[i];
        if (c.r == r && c.g == g && c.b == b) return i;
    }
    return -1;
}

// Sixel gives colours in whole percent, so 0x55 comes back as 0x54: the palette colour within
// that rounding.
inline int nearest_palette_index(const unsigned char* rgb) {
    for (int i = 0; i < 16; ++i) {
        const display::Rgb& c = display::ega_palette[i];
        if (std::abs(c.r - rgb[0]) <= 2 && std::abs(c.g - rgb[1]) <= 2 && std::abs(c.b - rgb[2]) <= 2) return i;
    }
    return -1;
}

inline std::string first_difference(const IndexedImage& want, const std::vector<int>& got) {
    if (got.size() != want.indices.size()) return "sizes differ";
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] != want.indices[i]) {
            return "first difference at x=" + std::to_string(i % want.width) + ", y=" +
                   std::to_string(i / want.width) + ": got " + std::to_string(got[i]) + ", want " +
                   std::to_string(want.indices[i]);
        }
    }
    return "";
}

inline std::vector<int> decode_sixel(const std::string& sixel, int& width, int& height) {
    unsigned char* pixels = nullptr;
    unsigned char* palette = nullptr;
    int colours = 0;
    std::vector<int> out;
    std::string bytes = sixel;
    if (SIXEL_FAILED(sixel_decode_raw(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                                      &pixels, &width, &height, &palette, &colours, nullptr))) {
        return out;
    }
    for (int i = 0; i < width * height; ++i) {
        out.push_back(nearest_palette_index(palette + pixels[i] * 3));
    }
    free(pixels);
    free(palette);
    return out;
}

// Plays the renderer's sixel output onto a canvas of the terminal's pixels: each image at the
// cell its cursor move names.
inline void paint(std::vector<int>& canvas, int canvas_width, const std::string& bytes, int cell_width, int cell_height) {
    size_t at = 0;
    while ((at = bytes.find("\x1b[", at)) != std::string::npos) {
        int row = 0, column = 0;
        char final = 0;
        if (std::sscanf(bytes.c_str() + at, "\x1b[%d;%d%c", &row, &column, &final) != 3 || final != 'H') {
            ++at;
            continue;
        }
        const size_t start = bytes.find("\x1bP", at);
        const size_t end = bytes.find("\x1b\\", start);
        ASSERT_NE(end, std::string::npos);
        int width = 0, height = 0;
        const std::vector<int> image = decode_sixel(bytes.substr(start, end + 2 - start), width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                canvas[static_cast<size_t>(((row - 1) * cell_height + y) * canvas_width + (column - 1) * cell_width + x)] =
                    image[static_cast<size_t>(y * width + x)];
            }
        }
        at = end;
    }
}

}  // namespace pixel_decoding
