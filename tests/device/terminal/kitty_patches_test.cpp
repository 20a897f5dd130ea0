// What a terminal that answers the kitty query but shows no frame edits (Konsole) is sent: the
// picture once, then patches over it, which rebuild each frame on the terminal's pixels.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "device/terminal/pixel_renderer.h"
#include "dos/line.h"
#include "tests/device/terminal/shown_through.h"
#include "tests/view/pixel_decoding.h"

namespace {

using namespace pixel_decoding;

// What a terminal that shows no frame edits (Konsole) is sent, replayed onto a model of it: the
// picture (image 1, placement 1) at the cursor, patches (image 2) over it at the cursor each
// under its placement id, a later patch there replacing the earlier, and patches gone on d=i.
struct PlacedPictures {
    int width, cell_width, cell_height;
    std::vector<int> picture;
    std::map<int, std::pair<std::pair<int, int>, std::pair<int, std::vector<int>>>> patches;  // p: ((x, y), (w, px))

    std::vector<int> shown() const {
        std::vector<int> out = picture;
        for (const auto& [placement, patch] : patches) {
            const auto& [at, image] = patch;
            const int w = image.first;
            for (size_t i = 0; i < image.second.size(); ++i) {
                const int x = at.first + static_cast<int>(i) % w, y = at.second + static_cast<int>(i) / w;
                out[static_cast<size_t>(y * width + x)] = image.second[i];
            }
        }
        return out;
    }

    // Plays `bytes`; the number of whole pictures and of patches among them.
    std::pair<int, int> play(const std::string& bytes) {
        std::pair<int, int> counts{0, 0};
        for (const KittyCommand& command : kitty_commands(bytes)) {
            const std::string& keys = command.keys;
            if (keys.rfind("a=d,d=i", 0) == 0 && kitty_key(keys, "i") == 2) patches.clear();
            if (keys.rfind("a=T", 0) != 0) continue;
            int w = 0, h = 0;
            std::vector<int> image = decode_png(base64_decode(command.payload), w, h);
            EXPECT_NE(keys.find("C=1"), std::string::npos) << "no picture moves the cursor";
            EXPECT_NE(keys.find("q=2"), std::string::npos) << "no reply reaches the keys";
            if (kitty_key(keys, "i") == 1) {
                EXPECT_EQ(kitty_key(keys, "p"), 1);
                picture = image;
                ++counts.first;
            } else {
                EXPECT_EQ(kitty_key(keys, "i"), 2);
                EXPECT_EQ(kitty_key(keys, "z"), 1) << "a patch stands above the picture";
                patches[kitty_key(keys, "p")] = {{command.column * cell_width, command.row * cell_height},
                                                 {w, std::move(image)}};
                ++counts.second;
            }
        }
        return counts;
    }
};

TEST(KittyRenderer, WithoutFrameEditsPatchesOverThePictureRebuildEachFrame) {
    const device::terminal::TerminalGeometry terminal{100, 30, 1000, 600};  // cells of 10 x 20 pixels
    device::terminal::PixelRenderer renderer(device::terminal::Drawing::kitty, false);
    device::ScreenKeeper keeper;
    PlacedPictures shown{640, 10, 20, {}, {}};
    auto screen = busy_screen();
    for (int frame = 0; frame < 5; ++frame) {
        if (frame > 0) {
            pc::draw_char(*screen, frame, 1, static_cast<std::uint8_t>('0' + frame), 4);
            dos::draw_line(*screen, 159 + 11 * frame, 300, 170 + 11 * frame, 272 - frame, 5);
            pc::draw_char(*screen, 3, 1, static_cast<std::uint8_t>('a' + frame), 2);  // the same cell again
        }
        const std::string bytes = shown_through(keeper, renderer, *screen, terminal);
        screen->damage.clear();
        const auto [whole, patches] = shown.play(bytes);
        EXPECT_EQ(whole, frame == 0 ? 1 : 0) << "frame " << frame;
        if (frame > 0) {
            EXPECT_GE(patches, 2) << "the log and the curve stand apart";
        }
        EXPECT_EQ(bytes.find("a=f"), std::string::npos) << "no frame edit";
        EXPECT_EQ(first_difference(view::scaled_region(*screen, 1, Region{0, 0, 640, 350}), shown.shown()), "")
            << "frame " << frame;
    }
    EXPECT_LE(shown.patches.size(), 40u) << "patches at one cell replace each other";
    renderer.invalidate();  // a resize: the picture again, and the patches go
    keeper.forget();
    shown.play(shown_through(keeper, renderer, *screen, terminal));
    EXPECT_TRUE(shown.patches.empty());
    EXPECT_EQ(first_difference(view::scaled_region(*screen, 1, Region{0, 0, 640, 350}), shown.shown()), "");
}

}  // namespace
