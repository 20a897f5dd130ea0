// The program's screens drawn two ways over the same keys: with the window kit's pixels kept
// pending until a frame is taken (as the program draws), and drawn at once (the reference). A
// device that reads the pixels only at some of its frames is handed the same pixels either way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "device/headless.h"
#include "device/run_on.h"
#include "dos/pending_drawing.h"
#include "pc/machine.h"

namespace drawing_comparison {

// A headless device that keeps the pixels of the frames that `sampled` picks (by their number).
class SamplingDevice : public device::HeadlessDevice {
public:
    SamplingDevice(std::vector<pc::Key> keys, std::uint32_t pattern)
        : HeadlessDevice(std::move(keys)), pattern_(pattern) {}

    bool reads_pixels_rarely() const override { return true; }
    void present(const pc::Frame& frame) override {
        HeadlessDevice::present(frame);
        const std::uint32_t number = presented_++;
        // Some frames in a row, some far apart: the pattern's bits choose, one a frame.
        if (!((pattern_ >> (number % 32)) & 1u) && number % 97 != 0) return;
        pc::bring_screen_up_to_date();
        frames.push_back(std::make_unique<pc::PixelScreen>(frame.pixels));
        modes.push_back(frame.mode);
    }

    std::vector<std::unique_ptr<pc::PixelScreen>> frames;
    std::vector<pc::Mode> modes;

private:
    std::uint32_t pattern_;
    std::uint32_t presented_ = 0;
};

inline std::unique_ptr<SamplingDevice> play(const std::vector<pc::Key>& keys, std::uint32_t pattern, bool deferred) {
    auto device = std::make_unique<SamplingDevice>(keys, pattern);
    dos::defer_window_pixels = deferred;
    device::run_on(*device, app::run_program);
    pc::bring_screen_up_to_date();
    device->frames.push_back(std::make_unique<pc::PixelScreen>(pc::machine().pixels));
    device->modes.push_back(pc::machine().mode);
    dos::defer_window_pixels = true;
    return device;
}

// "" when both drawings hand the sampled frames the same pixels, else where they first differ.
inline std::string first_difference(const std::vector<pc::Key>& keys, std::uint32_t pattern) {
    const auto pending = play(keys, pattern, true), at_once = play(keys, pattern, false);
    if (pending->frames.size() != at_once->frames.size()) return "a different number of frames";
    for (size_t i = 0; i < pending->frames.size(); ++i) {
        if (pending->modes[i] != at_once->modes[i]) return "frame " + std::to_string(i) + ": another mode";
        const auto& a = pending->frames[i]->pixels;
        const auto& b = at_once->frames[i]->pixels;
        for (size_t p = 0; p < a.size(); ++p) {
            if (a[p] != b[p]) {
                return "frame " + std::to_string(i) + ", x=" + std::to_string(p % pc::screen_width) +
                       ", y=" + std::to_string(p / pc::screen_width) + ": got " + std::to_string(a[p]) + ", want " +
                       std::to_string(b[p]);
            }
        }
    }
    return "";
}

}  // namespace drawing_comparison
