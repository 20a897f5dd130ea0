#include "view/sixel_encoder.h"

#include <sixel.h>

#include <array>

#include "pc/palette.h"

namespace display {
namespace {

int append_output(char* data, int size, void* out) {
    static_cast<std::string*>(out)->append(data, static_cast<size_t>(size));
    return size;
}

std::array<unsigned char, 16 * 3> palette_bytes() {
    std::array<unsigned char, 16 * 3> bytes{};
    for (size_t i = 0; i < ega_palette.size(); ++i) {
        bytes[i * 3] = ega_palette[i].r;
        bytes[i * 3 + 1] = ega_palette[i].g;
        bytes[i * 3 + 2] = ega_palette[i].b;
    }
    return bytes;
}

}  // namespace

std::string encode_sixel(const IndexedImage& image) {
    std::string out;
    sixel_output_t* output = nullptr;
    sixel_dither_t* dither = nullptr;
    if (SIXEL_FAILED(sixel_output_new(&output, append_output, &out, nullptr))) return {};
    if (SIXEL_FAILED(sixel_dither_new(&dither, 16, nullptr))) {
        sixel_output_unref(output);
        return {};
    }
    auto palette = palette_bytes();
    sixel_dither_set_palette(dither, palette.data());
    sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    sixel_dither_set_diffusion_type(dither, SIXEL_DIFFUSE_NONE);
    sixel_dither_set_optimize_palette(dither, 1);      // 1 keeps all 16 entries, in order
    std::vector<std::uint8_t> pixels = image.indices;  // libsixel takes a mutable buffer
    const bool ok = SIXEL_SUCCEEDED(sixel_encode(pixels.data(), image.width, image.height, 8, dither, output));
    sixel_dither_unref(dither);
    sixel_output_unref(output);
    return ok ? out : std::string();
}

bool has_sixel_encoder() { return true; }

}  // namespace display
