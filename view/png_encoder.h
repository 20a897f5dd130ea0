// Palette images as PNG: the screenshots on disk and the kitty protocol's pictures.
#pragma once

#include <string>

#include "view/pixel_image.h"

namespace view {

// `image` as a PNG of 4-bit indices into the standard 16-colour palette, unfiltered (the best
// choice for palette images, and the fastest); empty if libpng fails.
std::string encode_png(const IndexedImage& image);

}  // namespace view
