// A display attached to a headless device, for tests that drive the old verbs and read the screen.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "device/headless.h"
#include "device/last_wait.h"
#include "dos/dos.h"
#include "pc/machine.h"
#include "tests/failure_pictures.h"

class DosTest : public ::testing::Test {
protected:
    void SetUp() override { pc::attach(last_wait); }
    void TearDown() override { pc::detach(); }

    void enter_graphics() { ASSERT_EQ(dos::_setvideomode(dos::graphics_mode), 25); }

    // The pixel screen as a device reads it: every glyph it owes drawn.
    const pc::PixelScreen& pixels() const {
        pc::screen_settler().settle();
        return pc::machine().pixels;
    }
    int pixel(int x, int y) const { return pixels().at(x, y); }

    // Number of pixels of any colour but 0.
    int lit_pixels() const {
        int count = 0;
        for (auto p : pixels().pixels) count += p != 0;
        return count;
    }

    device::HeadlessDevice device;
    // What the machine is attached to: the device, the screen kept before an Escape.
    device::ScreenAtLastWait last_wait{device, [](const pc::Key& key) { return key == pc::Key{27}; }};
};

// "" when equal, else where the two screens first differ (and the pictures of both).
inline std::string first_difference(const pc::PixelScreen& got, const pc::PixelScreen& want) {
    for (int y = 0; y < pc::screen_height; ++y) {
        for (int x = 0; x < pc::screen_width; ++x) {
            if (got.at(x, y) != want.at(x, y)) {
                return failure_pictures::with_pictures(
                    "first difference at x=" + std::to_string(x) + ", y=" + std::to_string(y) + ": got " +
                        std::to_string(got.at(x, y)) + ", want " + std::to_string(want.at(x, y)),
                    failure_pictures::of(got), failure_pictures::of(want));
            }
        }
    }
    return "";
}
