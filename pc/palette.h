// The 16 colours of the EGA screen in their standard assignment.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

struct Rgb {
    std::uint8_t r, g, b;
};

// Palette index -> colour, as the EGA's default palette shows it. Index 6 is brown, not dark
// yellow: the adapter halves its green.
inline constexpr std::array<Rgb, 16> ega_palette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

inline constexpr int white = 15;
inline constexpr int light_grey = 7;

// A colour number as the graphics operations take it: anything outside 0-15 is white.
inline constexpr int clamp_colour(int colour) { return colour >= 0 && colour <= 15 ? colour : white; }

}  // namespace pc
