// Sixel in a build without it (QV_SIXEL=OFF): nothing to encode with.
#include "view/sixel_encoder.h"

namespace view {

std::string encode_sixel(const IndexedImage&, const std::optional<pc::Rgb>&) { return {}; }

bool has_sixel_encoder() { return false; }

}  // namespace view
