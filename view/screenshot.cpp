#include "view/screenshot.h"

#include <cstring>
#include <memory>

#include "view/frame_view.h"
#include "view/output_file.h"
#include "view/pixel_image.h"
#include "view/png_encoder.h"

namespace view {
namespace {

// A name is its suffix and anything before it: ".png" alone is a file name like any other.
bool ends_with(const std::string& text, const char* ending) {
    const size_t length = std::strlen(ending);
    return text.size() >= length && text.compare(text.size() - length, length, ending) == 0;
}

std::string contents_of(const pc::Frame& frame, const std::string& path) {
    if (ends_with(path, ".png")) {
        const auto pixels = std::make_unique<pc::PixelScreen>();
        draw_frame_pixels(frame, *pixels);
        return encode_png(scaled_region(*pixels, 1, Region{0, 0, pc::screen_width, pc::screen_height}));
    }
    return frame_text(frame);
}

}  // namespace

bool is_screenshot_name(const std::string& path) { return ends_with(path, ".png") || ends_with(path, ".txt"); }

bool write_screenshot(const pc::Frame& frame, const std::string& path, std::string& error) {
    const std::string contents = contents_of(frame, path);
    if (contents.empty()) {
        error = "the picture could not be encoded";
        return false;
    }
    return replace_file(path, contents, error);
}

}  // namespace view
