// Reading pixels back: a busy test screen, palette indices of colours, and where two images
// first differ.
#pragma once

#include <gtest/gtest.h>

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

}  // namespace pixel_decoding
