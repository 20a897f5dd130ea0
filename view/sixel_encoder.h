// Sixel: pixels as a terminal escape sequence, encoded by libsixel.
#pragma once

#include <string>

#include "view/pixel_image.h"

namespace display {

// The image as one sixel sequence in the fixed 16-colour palette, each pixel its own index: no
// dithering, no resampling, so that decoding it gives back every pixel. Empty if libsixel fails.
std::string encode_sixel(const IndexedImage& image);

// Whether this build encodes sixel at all (it needs libsixel); without it encode_sixel always
// gives nothing.
bool has_sixel_encoder();

}  // namespace display
