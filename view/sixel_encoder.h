// Sixel: pixels as a terminal escape sequence, in the 16 colours, by an encoder of our own (six
// rows a band, a pass a colour): libsixel writes P2=0 and gives no say over register 0.
#pragma once

#include <optional>
#include <string>

#include "pc/palette.h"
#include "view/pixel_image.h"

namespace view {

// The image as one sixel sequence in the fixed 16-colour palette, each pixel its own index: no
// dithering, no resampling, so that decoding it gives back every pixel. It paints only its own
// pixels: every one set in its colour (black from register 1, colour c from register c + 1),
// raster attributes of its size, and P2=1, so that a terminal that honours P2 leaves the rows
// past its last band as they were. Register 0, which Konsole paints those rows with whatever P2
// says, is set to `background` (the terminal's, where known).
std::string encode_sixel(const IndexedImage& image, const std::optional<pc::Rgb>& background = std::nullopt);

// Whether this build encodes sixel at all (QV_SIXEL); without it encode_sixel always gives
// nothing.
bool has_sixel_encoder();

}  // namespace view
