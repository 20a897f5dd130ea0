// A headless device that keeps every graphics frame the program showed while waiting for a
// key, as cells and, when asked, as pixels: the frames a terminal would have been sent.
#pragma once

#include <memory>
#include <vector>

#include "device/headless.h"
#include "view/cell_view.h"

class RecordingDevice : public display::HeadlessDevice {
public:
    using HeadlessDevice::HeadlessDevice;

    bool reads_pixels_rarely() const override { return false; }  // every frame's pixels are kept

    void present(const display::Frame& frame) override {
        HeadlessDevice::present(frame);
        if (frame.mode != display::Mode::graphics) return;
        frames.push_back(display::view_cells(frame));
        if (keep_pixels) pixel_frames.push_back(std::make_unique<display::PixelScreen>(frame.pixels));
    }

    bool keep_pixels = false;
    std::vector<display::CellView> frames;
    std::vector<std::unique_ptr<display::PixelScreen>> pixel_frames;
};
