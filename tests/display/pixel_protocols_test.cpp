// What the terminal is sent in pixel modes decodes back to the screen's own pixels.
#include <gtest/gtest.h>
#include <sixel.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "../png_pixels.h"
#include "display/kitty_encoder.h"
#include "display/line.h"
#include "display/palette.h"
#include "display/pixel_image.h"
#include "display/pixel_renderer.h"
#include "display/sixel_encoder.h"

namespace {

using display::IndexedImage;
using display::Region;

// A screen with every colour on it: glyphs, lines and single pixels.
std::unique_ptr<display::PixelScreen> busy_screen() {
    auto screen = std::make_unique<display::PixelScreen>();
    for (int colour = 0; colour < 16; ++colour) {
        display::draw_char(*screen, colour, colour * 3, static_cast<std::uint8_t>('A' + colour), colour);
        display::draw_line(*screen, 159, 300 - colour * 7, 639, 20 + colour * 11, colour);
    }
    // Opposite corners of the 640 x 350 screen, so an image that loses its first or last row or
    // column shows up as a difference.
    screen->set(639, 349, 13);
    screen->set(0, 0, 9);
    return screen;
}

// Only an exact match counts, as PNG keeps colours unchanged. The -1 for a colour outside the
// palette equals no index from 0 to 15, so the comparison fails at that pixel.
int palette_index(unsigned char r, unsigned char g, unsigned char b) {
    for (int i = 0; i < 16; ++i) {
        const display::Rgb& c = display::ega_palette[i];
        if (c.r == r && c.g == g && c.b == b) return i;
    }
    return -1;
}

// Sixel gives colours in whole percent, so 0x55 comes back as 0x54: the palette colour within
// that rounding.
int nearest_palette_index(const unsigned char* rgb) {
    for (int i = 0; i < 16; ++i) {
        const display::Rgb& c = display::ega_palette[i];
        if (std::abs(c.r - rgb[0]) <= 2 && std::abs(c.g - rgb[1]) <= 2 && std::abs(c.b - rgb[2]) <= 2) return i;
    }
    return -1;
}

// Gives an empty string for equal images, so that a failed EXPECT_EQ prints the place instead of
// two whole vectors. Sizes go first, as the loop indexes both by the same i; at width 640, i = 645
// is named x=5, y=1.
std::string first_difference(const IndexedImage& want, const std::vector<int>& got) {
    if (got.size() != want.indices.size()) return "sizes differ";
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] != want.indices[i]) {
            return "first difference at x=" + std::to_string(i % want.width) + ", y=" +
                   std::to_string(i / want.width) + ": got " + std::to_string(got[i]) + ", want " +
                   std::to_string(want.indices[i]);
        }
    }
    return "";
}

std::vector<int> decode_sixel(const std::string& sixel, int& width, int& height) {
    unsigned char* pixels = nullptr;
    unsigned char* palette = nullptr;
    int colours = 0;
    std::vector<int> out;
    std::string bytes = sixel;
    if (SIXEL_FAILED(sixel_decode_raw(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                                      &pixels, &width, &height, &palette, &colours, nullptr))) {
        return out;
    }
    for (int i = 0; i < width * height; ++i) {
        // The decoder numbers colours in its own palette of three bytes each, so pixel value 4 is
        // looked up at bytes 12 to 14 and matched by colour to the EGA index.
        out.push_back(nearest_palette_index(palette + pixels[i] * 3));
    }
    free(pixels);
    free(palette);
    return out;
}

TEST(Sixel, DecodesBackToEveryPixel) {
    const auto screen = busy_screen();
    // Regions are in pixels of the scaled image, hence 1280 x 700 at scale 2. A sixel band is 6
    // pixels high and none of the heights 350, 700 and 28 divides by 6, so the height check fails
    // if the last band is counted whole, as 354, 702 or 30.
    const Region cases[] = {{0, 0, 640, 350}, {0, 0, 1280, 700}, {152, 280, 40, 28}};
    const int scales[] = {1, 2, 2};
    for (int i = 0; i < 3; ++i) {
        const IndexedImage image = display::scaled_region(*screen, scales[i], cases[i]);
        int width = 0, height = 0;
        const std::vector<int> decoded = decode_sixel(display::encode_sixel(image), width, height);
        EXPECT_EQ(width, image.width);
        EXPECT_EQ(height, image.height);
        EXPECT_EQ(first_difference(image, decoded), "") << "case " << i;
    }
}

// Plays the renderer's sixel output onto a canvas of the terminal's pixels: each image at the
// cell its cursor move names.
void paint(std::vector<int>& canvas, int canvas_width, const std::string& bytes, int cell_width, int cell_height) {
    size_t at = 0;
    while ((at = bytes.find("\x1b[", at)) != std::string::npos) {
        int row = 0, column = 0;
        char final = 0;
        // Only a sequence with two numbers and a final H is a cursor move; for any other the
        // search resumes one byte later.
        if (std::sscanf(bytes.c_str() + at, "\x1b[%d;%d%c", &row, &column, &final) != 3 || final != 'H') {
            ++at;
            continue;
        }
        const size_t start = bytes.find("\x1bP", at);
        const size_t end = bytes.find("\x1b\\", start);
        // ASSERT returns from this function alone, which must be void for it. It also catches a
        // move with no image after it: start is then npos, and so is end.
        ASSERT_NE(end, std::string::npos);
        int width = 0, height = 0;
        const std::vector<int> image = decode_sixel(bytes.substr(start, end + 2 - start), width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Cursor positions count from 1. With cells of 10 x 20 and a canvas 1280 wide, row
                // 2, column 3 puts the image's first pixel at x 20, y 20, index 20 * 1280 + 20 =
                // 25620. The index is not checked, so each image must lie inside the canvas.
                canvas[static_cast<size_t>(((row - 1) * cell_height + y) * canvas_width + (column - 1) * cell_width + x)] =
                    image[static_cast<size_t>(y * width + x)];
            }
        }
        at = end;
    }
}

TEST(Sixel, ChangedRectanglesRebuildEachFrameOnTheTerminal) {
    const display::TerminalGeometry terminal{160, 50, 1600, 1000};  // cells of 10 x 20, scale 2
    display::PixelRenderer renderer(display::PixelProtocol::sixel);
    // Canvas and renderer live through all three frames, as later output holds just the changes
    // and needs the earlier pixels beneath it. The -1 is no colour, so a pixel the first frame
    // leaves out is noticed.
    std::vector<int> canvas(1280 * 700, -1);
    auto screen = busy_screen();
    for (int frame = 0; frame < 3; ++frame) {
        if (frame > 0) {
            display::draw_char(*screen, frame, 1, static_cast<std::uint8_t>('0' + frame), 4);
            display::draw_line(*screen, 159 + 11 * frame, 300, 170 + 11 * frame, 272 - frame, 5);
        }
        const std::string bytes = renderer.render(*screen, terminal);
        paint(canvas, 1280, bytes, 10, 20);
        EXPECT_EQ(first_difference(display::scaled_region(*screen, 2, Region{0, 0, 1280, 700}), canvas), "")
            << "frame " << frame;
        if (frame > 0) {
            // The canvas would match after a full redraw too; only the size of the output tells
            // the two apart.
            EXPECT_LT(bytes.size(), 20000u) << "frame " << frame << " sends only what changed";
        }
    }
    EXPECT_EQ(renderer.render(*screen, terminal), "");
}

std::string base64_decode(const std::string& text) {
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (const char ch : text) {
        const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        // strchr also finds the terminating zero, so a NUL character would pass as digit 64
        // without this test.
        const char* at = ch ? std::strchr(digits, ch) : nullptr;
        if (!at) continue;  // padding
        bits = bits << 6 | static_cast<unsigned>(at - digits);
        count += 6;
        // Each digit adds 6 bits and a byte leaves once 8 are waiting. For "Zg==", Z is 25 and g
        // is 32: 25 * 64 + 32 = 1632 with 12 bits, and 1632 >> 4 is 102, 'f'. The 4 bits left over
        // are dropped at the end.
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>(bits >> count & 0xFF);
        }
    }
    return out;
}

// The PNG's pixels as palette indices, read back through their RGB colours.
std::vector<int> decode_png(const std::string& bytes, int& width, int& height) {
    const PngPixels png = png_pixels(bytes);
    width = png.width;
    height = png.height;
    std::vector<int> decoded;
    for (size_t i = 0; i + 2 < png.rgb.size(); i += 3) decoded.push_back(palette_index(png.rgb[i], png.rgb[i + 1], png.rgb[i + 2]));
    return decoded;
}

TEST(Kitty, ChunksCarryThePixelsAsPng) {
    const auto screen = busy_screen();
    const IndexedImage image = display::scaled_region(*screen, 1, Region{0, 0, 640, 350});
    const std::string sent = display::encode_kitty(image);
    std::string payload;
    size_t at = 0, chunks = 0;
    while (at < sent.size()) {
        ASSERT_EQ(sent.compare(at, 3, "\x1b_G"), 0) << "chunk " << chunks;
        const size_t end = sent.find("\x1b\\", at);
        ASSERT_NE(end, std::string::npos);
        const std::string chunk = sent.substr(at + 3, end - at - 3);
        const size_t semicolon = chunk.find(';');
        const std::string keys = chunk.substr(0, semicolon), data = chunk.substr(semicolon + 1);
        const bool last = end + 2 == sent.size();
        if (chunks == 0) {
            EXPECT_EQ(keys.rfind("a=T,f=100,q=2,C=1,i=1,", 0), 0u) << keys;
        }
        EXPECT_NE(keys.find(last ? "m=0" : "m=1"), std::string::npos) << "chunk " << chunks;
        EXPECT_LE(data.size(), display::kitty_chunk_size);
        if (!last) {
            // Four base64 digits hold three whole bytes, so a cut at a multiple of 4 lets a chunk
            // be decoded by itself.
            EXPECT_EQ(data.size() % 4, 0u);
        }
        payload += data;
        at = end + 2;
        ++chunks;
    }
    EXPECT_GT(chunks, 1u);
    int width = 0, height = 0;
    const std::vector<int> decoded = decode_png(base64_decode(payload), width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 350);
    EXPECT_EQ(first_difference(image, decoded), "");
    EXPECT_EQ(display::kitty_delete(), "\x1b_Ga=d,d=I,q=2,i=1\x1b\\");
}

TEST(Base64, PadsAsTheProtocolWants) {
    EXPECT_EQ(display::base64(""), "");
    EXPECT_EQ(display::base64("f"), "Zg==");
    EXPECT_EQ(display::base64("fo"), "Zm8=");
    EXPECT_EQ(display::base64("foo"), "Zm9v");
    // The length is given because a string built from the literal alone would stop at the first
    // zero and be empty.
    EXPECT_EQ(display::base64(std::string("\0\0\0", 3)), "AAAA");
}

TEST(PixelImage, ChangedRegionsAreWholeTerminalCells) {
    using Regions = std::vector<Region>;
    auto before = std::make_unique<display::PixelScreen>();
    auto after = std::make_unique<display::PixelScreen>(*before);
    EXPECT_EQ(display::changed_regions(*before, *after, 1, 10, 20), Regions{});
    after->set(159, 300, 5);
    after->set(170, 272, 5);
    // Pixels x 159-170, y 272-300; at scale 2, x 318-341, y 544-601; cells of 10 x 20.
    EXPECT_EQ(display::changed_regions(*before, *after, 2, 10, 20), (Regions{{310, 540, 40, 80}}));
    // A change far to the left gets its own rectangle; one at the edge is cut there.
    after->set(8, 14, 4);
    after->set(639, 349, 1);
    // Cells of 9 x 20 at scale 1: x 159-170 widens to 153-170 and y 272-300 to 260-319. The cell
    // of pixel 639, 349 starts at 639, 340 and would run to 647, 359, but the image ends at 639,
    // 349, which leaves 1 x 10.
    EXPECT_EQ(display::changed_regions(*before, *after, 1, 9, 20),
              (Regions{{0, 0, 9, 20}, {153, 260, 18, 60}, {639, 340, 1, 10}}));
    // Rectangles that widening makes overlap become one.
    auto near = std::make_unique<display::PixelScreen>();
    near->set(81, 0, 1);
    near->set(110, 10, 1);  // 28 unchanged columns between: apart, but in the same 40 x 20 cell
    EXPECT_EQ(display::changed_regions(*before, *near, 1, 40, 20), (Regions{{80, 0, 40, 20}}));
}

TEST(PixelImage, TheScaleIsTheLargestWholeFactorThatFitsAboveTheLastRow) {
    EXPECT_EQ(display::image_scale({80, 25, 0, 0}), 1);           // pixel size unknown
    EXPECT_EQ(display::image_scale({80, 25, 800, 400}), 1);       // 10 x 16 cells
    EXPECT_EQ(display::image_scale({160, 50, 1600, 1000}), 2);    // 980 px above the last row
    EXPECT_EQ(display::image_scale({160, 40, 1600, 720}), 2);     // 702 px: just room for 700
    // The height used is whole cell pixels times the rows above the last: 700 / 40 gives 17, and
    // 17 * 39 = 663, under the 700 that scale 2 needs.
    EXPECT_EQ(display::image_scale({160, 40, 1600, 700}), 1);     // 663 px: not quite 2
    EXPECT_EQ(display::image_scale({200, 60, 2400, 1500}), 3);
}

}  // namespace
