#include "view/png_encoder.h"

#include <png.h>

#include "pc/palette.h"

namespace view {
namespace {

void append_bytes(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

void flush_nothing(png_structp) {}

// libpng reports errors by longjmp, so this function keeps no object with a destructor
// besides `out`, which lives in the caller.
bool write_png(const IndexedImage& image, std::string& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, append_bytes, flush_nothing);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 4,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = {pc::ega_palette[i].r, pc::ega_palette[i].g, pc::ega_palette[i].b};
    png_set_PLTE(png, info, colours, 16);
    png_write_info(png, info);
    png_set_packing(png);  // one index per byte in, two per byte in the file
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, &image.indices[static_cast<size_t>(y) * static_cast<size_t>(image.width)]);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::string encode_png(const IndexedImage& image) {
    std::string out;
    if (!write_png(image, out)) out.clear();
    return out;
}

}  // namespace view
