// A headless device that keeps every graphics frame the program showed while waiting for a
// key, as cells and, when asked, as pixels: the frames a terminal would have been sent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/driver.h"
#include "device/headless.h"
#include "pc/video.h"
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

// The cells of every graphics frame that the program shows for Enter and then `keys`.
inline std::vector<display::CellView> frames_of(const std::string& keys) {
    std::vector<display::Key> script{display::Key{'\r'}};
    for (const char ch : keys) script.push_back(display::Key{static_cast<unsigned char>(ch)});
    RecordingDevice device(script);
    display::attach(device);
    app::run_program();
    display::detach();
    return device.frames;
}
