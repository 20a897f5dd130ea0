// Reading sixel back, through libsixel: images as palette indices, and a terminal's canvas that
// the sixel images of a frame are painted on.
#pragma once

#include <gtest/gtest.h>
#include <sixel.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc/palette.h"
#include "tests/view/pixel_decoding.h"

namespace pixel_decoding {

// Sixel gives colours in whole percent, so 0x55 comes back as 0x54: the palette colour within
// that rounding.
inline int nearest_palette_index(const unsigned char* rgb) {
    for (int i = 0; i < 16; ++i) {
        const pc::Rgb& c = pc::ega_palette[i];
        if (std::abs(c.r - rgb[0]) <= 2 && std::abs(c.g - rgb[1]) <= 2 && std::abs(c.b - rgb[2]) <= 2) return i;
    }
    return -1;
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
inline void paint(std::vector<int>& canvas, int canvas_width, const std::string& bytes, int cell_width,
                  int cell_height) {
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
                canvas[static_cast<size_t>(((row - 1) * cell_height + y) * canvas_width + (column - 1) * cell_width +
                                           x)] = image[static_cast<size_t>(y * width + x)];
            }
        }
        at = end;
    }
}

}  // namespace pixel_decoding
