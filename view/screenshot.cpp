#include "view/screenshot.h"

#include <cstring>
#include <memory>

#include "view/frame_view.h"
#include "view/pixel_image.h"
#include "view/png_encoder.h"

namespace view {
namespace {

// A name is its suffix and anything before it: ".png" alone is a file name like any other.
bool ends_with(const std::string& text, const char* ending) {
    const size_t length = std::strlen(ending);
    return text.size() >= length && text.compare(text.size() - length, length, ending) == 0;
}

}  // namespace

std::string screenshot_bytes(const pc::Frame& frame, const std::string& path) {
    if (ends_with(path, ".png")) {
        const auto pixels = std::make_unique<pc::PixelScreen>();
        draw_frame_pixels(frame, *pixels);
        return encode_png(scaled_region(*pixels, 1, Region{0, 0, pc::screen_width, pc::screen_height}));
    }
    return frame_text(frame);
}

bool is_screenshot_name(const std::string& path) { return ends_with(path, ".png") || ends_with(path, ".txt"); }

}  // namespace view
