// A headless device that keeps every graphics frame the program showed while waiting for a
// key, as cells and, when asked, as pixels: the frames a terminal would have been sent; and with
// each the row where a terminal in characters rests its cursor then.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/day_log.h"
#include "app/program.h"
#include "device/headless.h"
#include "device/run_on.h"
#include "view/cell_view.h"

class RecordingDevice : public device::HeadlessDevice {
public:
    using HeadlessDevice::HeadlessDevice;

    void present(const pc::Frame& frame, pc::Settler settle) override {
        HeadlessDevice::present(frame, settle);
        if (frame.mode != pc::Mode::graphics) return;
        settle.settle();  // read as a device's keeper reads it
        frames.push_back(view::view_cells(frame));
        rest_rows.push_back(app::newest_log_line_row());
        if (!keep_pixels) return;
        // The frame's damage comes with it as its own value: the screen's was cleared as it was taken.
        pixel_frames.push_back(std::make_unique<pc::PixelScreen>(frame.pixels));
        pixel_frames.back()->damage = frame.damage;
    }

    bool keep_pixels = false;
    std::vector<view::CellView> frames;
    std::vector<int> rest_rows;
    std::vector<std::unique_ptr<pc::PixelScreen>> pixel_frames;
};

// The cells of every graphics frame that the program shows for Enter and then `keys`.
inline std::vector<view::CellView> frames_of(const std::string& keys) {
    std::vector<pc::Key> script{pc::Key{'\r'}};
    for (const char ch : keys) script.push_back(pc::Key{static_cast<unsigned char>(ch)});
    RecordingDevice device(script);
    device::run_on(device, app::run_program);
    return device.frames;
}
