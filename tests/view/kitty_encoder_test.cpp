// What the kitty encoder writes decodes back to the screen's own pixels.
#include "view/kitty_encoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "tests/view/pixel_decoding.h"
#include "view/pixel_image.h"

namespace {

using namespace pixel_decoding;

TEST(Kitty, ChunksCarryThePixelsAsPng) {
    const auto screen = busy_screen();
    const IndexedImage image = view::scaled_region(*screen, 1, Region{0, 0, 640, 350});
    const std::string sent = view::encode_kitty(image);
    std::string payload;
    size_t at = 0, chunks = 0;
    while (at < sent.size()) {
        // A chunk must start exactly where the previous one ended, so stray bytes between chunks
        // fail here. The assertion stops the test, since the slicing below relies on this prefix.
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
        EXPECT_LE(data.size(), view::kitty_chunk_size);
        // Four base64 digits hold three whole bytes, so a chunk before the last must not split
        // such a group.
        if (!last) {
            EXPECT_EQ(data.size() % 4, 0u);
        }
        payload += data;
        at = end + 2;
        ++chunks;
    }
    // With a single chunk the m=1 and multiple-of-four checks above would never run.
    EXPECT_GT(chunks, 1u);
    int width = 0, height = 0;
    // Only the joined payload is a complete PNG. A colour outside the palette decodes to -1 and
    // shows up as a difference.
    const std::vector<int> decoded = decode_png(base64_decode(payload), width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 350);
    EXPECT_EQ(first_difference(image, decoded), "");
    EXPECT_EQ(view::kitty_delete(), "\x1b_Ga=d,d=I,q=2,i=1\x1b\\");
}

TEST(Base64, PadsAsTheProtocolWants) {
    EXPECT_EQ(view::base64(""), "");
    EXPECT_EQ(view::base64("f"), "Zg==");
    EXPECT_EQ(view::base64("fo"), "Zm8=");
    EXPECT_EQ(view::base64("foo"), "Zm9v");
    // The explicit length keeps the zero bytes, which a plain literal would lose; 24 zero bits
    // make four 'A' digits.
    EXPECT_EQ(view::base64(std::string("\0\0\0", 3)), "AAAA");
}

}  // namespace
