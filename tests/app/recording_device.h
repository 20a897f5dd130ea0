// A headless device that keeps the cell view of every frame the program showed while waiting
// for a key: the frames a terminal would have been sent, one per key.
#pragma once

#include <vector>

#include "display/cell_view.h"
#include "display/headless.h"

class RecordingDevice : public display::HeadlessDevice {
public:
    using HeadlessDevice::HeadlessDevice;

    void present(const display::Frame& frame) override {
        HeadlessDevice::present(frame);
        if (frame.mode == display::Mode::graphics) frames.push_back(display::view_cells(frame));
    }

    std::vector<display::CellView> frames;
};
