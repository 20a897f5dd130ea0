// Reads a PNG back for tests: its pixels as RGB bytes, through libpng's simplified reader.
#pragma once

#include <png.h>

#include <string>
#include <vector>

struct PngPixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // three bytes a pixel, row by row
};

// The pixels of the PNG file held in `bytes`; none when it cannot be read.
inline PngPixels png_pixels(const std::string& bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return {};
    png.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) return {};
    return PngPixels{static_cast<int>(png.width), static_cast<int>(png.height), std::move(rgb)};
}
