// The window kit leaves its interiors' glyphs owed to the pixel screen (see pc::owe_char): a
// line of the log scrolled or recoloured costs its cells, and the pixels follow when a frame's
// pixels are read or other drawing reaches them. The pixels are then exactly those that drawing
// at once would have made.
#pragma once

namespace dos {

// Whether the kit leaves its interiors' glyphs owed (true), or draws them at once: the drawing
// that tests hold the owed one to.
extern bool defer_window_pixels;

}  // namespace dos
