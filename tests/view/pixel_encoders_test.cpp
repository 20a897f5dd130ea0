// What the pixel encoders write decodes back to the screen's own pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "tests/png_pixels.h"
#include "tests/view/pixel_decoding.h"
#include "view/kitty_encoder.h"
#include "view/pixel_image.h"
#include "view/sixel_encoder.h"

namespace {

using namespace pixel_decoding;

TEST(Sixel, DecodesBackToEveryPixel) {
    const auto screen = busy_screen();
    // Regions are in scaled pixels: at scale 2 the whole screen is 1280 x 700, and the last case
    // covers screen pixels x 76-95, y 140-153. Sixel bands are six rows high, so heights 350, 700
    // and 28 each end in a partial band.
    const Region cases[] = {{0, 0, 640, 350}, {0, 0, 1280, 700}, {152, 280, 40, 28}};
    const int scales[] = {1, 2, 2};
    for (int i = 0; i < 3; ++i) {
        const IndexedImage image = display::scaled_region(*screen, scales[i], cases[i]);
        int width = 0, height = 0;
        const std::vector<int> decoded = decode_sixel(display::encode_sixel(image), width, height);
        EXPECT_EQ(width, image.width);
        EXPECT_EQ(height, image.height);
        // An image of the wrong size is reported as "sizes differ" before pixels are compared.
        EXPECT_EQ(first_difference(image, decoded), "") << "case " << i;
    }
}

// Collects six bits a digit and emits a byte once eight are waiting. For "Zg==", Z (25) and g (32)
// give 1632 in 12 bits; shifted right by 4 that is 102, 'f', and the 4 bits left over are dropped.
std::string base64_decode(const std::string& text) {
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (const char ch : text) {
        const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        // strchr would match a zero character to the string's terminator and yield 64, which is no
        // digit, so zero is ruled out first.
        const char* at = ch ? std::strchr(digits, ch) : nullptr;
        if (!at) continue;  // padding
        bits = bits << 6 | static_cast<unsigned>(at - digits);
        count += 6;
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
    // Writing i + 2 on the left keeps the unsigned arithmetic from wrapping when rgb is empty, as
    // it is for an unreadable PNG; the result is then empty too.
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
        // Whether a chunk is last is judged by its position in the output, independently of the m
        // key that is checked against it.
        const bool last = end + 2 == sent.size();
        if (chunks == 0) {
            EXPECT_EQ(keys.rfind("a=T,f=100,q=2,C=1,i=1,", 0), 0u) << keys;
        }
        EXPECT_NE(keys.find(last ? "m=0" : "m=1"), std::string::npos) << "chunk " << chunks;
        EXPECT_LE(data.size(), display::kitty_chunk_size);
        if (!last) {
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
    // The deletion names i=1, the same image id that the first chunk's keys carry.
    EXPECT_EQ(display::kitty_delete(), "\x1b_Ga=d,d=I,q=2,i=1\x1b\\");
}

TEST(Base64, PadsAsTheProtocolWants) {
    EXPECT_EQ(display::base64(""), "");
    EXPECT_EQ(display::base64("f"), "Zg==");
    EXPECT_EQ(display::base64("fo"), "Zm8=");
    EXPECT_EQ(display::base64("foo"), "Zm9v");
    EXPECT_EQ(display::base64(std::string("\0\0\0", 3)), "AAAA");
}

TEST(PixelImage, ChangedRegionsAreWholeTerminalCells) {
    using Regions = std::vector<Region>;
    auto before = std::make_unique<display::PixelScreen>();
    auto after = std::make_unique<display::PixelScreen>(*before);
    EXPECT_EQ(display::changed_regions(*before, *after, 1, 10, 20), Regions{});
    // The two pixels are ten unchanged columns apart, yet share one rectangle. Widened to whole
    // cells, x 318-341 becomes 310-349 and y 544-601 becomes 540-619, hence 40 x 80.
    after->set(159, 300, 5);
    after->set(170, 272, 5);
    // Pixels x 159-170, y 272-300; at scale 2, x 318-341, y 544-601; cells of 10 x 20.
    EXPECT_EQ(display::changed_regions(*before, *after, 2, 10, 20), (Regions{{310, 540, 40, 80}}));
    // A change far to the left gets its own rectangle; one at the edge is cut there.
    after->set(8, 14, 4);
    after->set(639, 349, 1);
    // With cells of 9 x 20, x 159-170 widens to 153-170 and y 272-300 to 260-319. The cell at
    // (639, 340) would reach past the 640 x 350 image, so only 1 x 10 of it remains.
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
    // Height allows 2, as 3 would need 1050 px; width allows 2 as well, since 1600 is less than 3
    // x 640.
    EXPECT_EQ(display::image_scale({160, 50, 1600, 1000}), 2);    // 980 px above the last row
    EXPECT_EQ(display::image_scale({160, 40, 1600, 720}), 2);     // 702 px: just room for 700
    // The row height 700 / 40 is rounded down to 17, and 39 rows of 17 give the 663.
    EXPECT_EQ(display::image_scale({160, 40, 1600, 700}), 1);     // 663 px: not quite 2
    // Here the width decides: 1475 px above the last row would hold four times 350, but 2400 holds
    // 640 only three times.
    EXPECT_EQ(display::image_scale({200, 60, 2400, 1500}), 3);
}

}  // namespace

