// The kitty graphics protocol: pixels sent as a palette PNG in base64 chunks.
#pragma once

#include <string>

#include "view/pixel_image.h"

namespace view {

inline constexpr int kitty_image_id = 1;
inline constexpr int kitty_patch_id = 2;          // the patches over the picture, where frame edits are not shown
inline constexpr size_t kitty_chunk_size = 4096;  // base64 bytes per escape sequence, at most

// Transmits and shows `image` at the cursor under `id` (replacing an image of that id), without
// moving the cursor and without asking for a reply: a 4-bit palette PNG (a sixth of the bytes
// that 24-bit RGB would be before compression, so far faster to compress), base64, in chunks
// of at most 4096 bytes, every chunk but the last with m=1. A `placement` id (0: none) makes it
// replace that placement of the image in place; `z` stacks it over placements of lower z.
std::string encode_kitty(const IndexedImage& image, int id = kitty_image_id, int placement = 0, int z = 0);

// Writes `image` into the shown image `id` at (x, y) of its pixels, replacing what is there (an
// edit of its root frame, in the same PNG chunks), without showing it yet.
std::string encode_kitty_edit(const IndexedImage& image, int x, int y, int id = kitty_image_id);

// Shows image `id` again with the edits made to it.
std::string kitty_show_edits(int id = kitty_image_id);

// Deletes image `id` and its placements.
std::string kitty_delete(int id = kitty_image_id);

// Deletes the placements of image `id` (d=i), not the pictures of other ids.
std::string kitty_delete_placements(int id);

// Base64 with padding, as the protocol wants it.
std::string base64(const std::string& bytes);

}  // namespace view
