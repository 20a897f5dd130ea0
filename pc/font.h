// The 8 x 14 character font of the screen, one glyph per code page 437 code.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "pc/screen.h"

namespace pc {

// One glyph, a text cell's pixels: a byte per pixel row, top row first; bit 7 is the leftmost
// pixel.
using Glyph = std::array<std::uint8_t, cell_height>;
static_assert(cell_width == 8, "a glyph row is one byte");

// The glyph of code page 437 code `code`. Codes the font file lacks show a replacement glyph
// (a hollow box), so that they stay visible.
const Glyph& glyph_of(std::uint8_t code);

// The code page 437 code whose glyph is exactly `glyph`, if any. Where several codes share a
// glyph, the lowest printable one wins (a blank is the space, 0x20).
std::optional<std::uint8_t> code_of_glyph(const Glyph& glyph);

// The glyph table that the build converts from the console font file.
extern const std::array<Glyph, 256> font_glyphs;

}  // namespace pc
