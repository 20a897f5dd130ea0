// The program's screens drawn two ways over the same keys: with the window kit's glyphs owed to
// the screen until they are read or drawn over (as the program draws), and drawn at once (the
// reference). A device that reads the pixels only at some of its frames reads the same pixels
// either way.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "device/headless.h"
#include "device/run_on.h"
#include "dos/pending_drawing.h"
#include "pc/machine.h"

namespace drawing_comparison {

// A 64-bit fingerprint of a frame's pixels, eight at a time: frames are compared by it, and
// only a pair that differs is kept whole, so that a plan of many frames costs no copies.
inline std::uint64_t fingerprint(const pc::PixelScreen& screen) {
    std::uint64_t hash = 0x9E3779B97F4A7C15u;
    const auto& pixels = screen.pixels;
    size_t i = 0;
    for (; i + 8 <= pixels.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, pixels.data() + i, 8);
        hash = (hash ^ word) * 0x100000001B3u;
        hash ^= hash >> 29;
    }
    for (; i < pixels.size(); ++i) hash = (hash ^ pixels[i]) * 0x100000001B3u;
    return hash;
}

// A headless device that keeps the fingerprints of the frames that the pattern picks (by their
// number), and the whole pixels of frame `kept` (none: -1).
class SamplingDevice : public device::HeadlessDevice {
public:
    SamplingDevice(std::vector<pc::Key> keys, std::uint32_t pattern, long kept)
        : HeadlessDevice(std::move(keys)), pattern_(pattern), kept_(kept) {}

    void present(const pc::Frame& frame, pc::Settler settle) override {
        HeadlessDevice::present(frame, settle);
        const std::uint32_t number = presented_++;
        // Some frames in a row, some far apart: the pattern's bits choose, one a frame.
        if (!((pattern_ >> (number % 32)) & 1u) && number % 97 != 0) return;
        settle.settle();
        sample(frame.pixels, frame.mode);
    }
    void sample(const pc::PixelScreen& pixels, pc::Mode mode) {
        if (static_cast<long>(prints.size()) == kept_) kept = std::make_unique<pc::PixelScreen>(pixels);
        prints.push_back(fingerprint(pixels));
        modes.push_back(mode);
    }

    std::vector<std::uint64_t> prints;
    std::vector<pc::Mode> modes;
    std::unique_ptr<pc::PixelScreen> kept;

private:
    std::uint32_t pattern_;
    long kept_;
    std::uint32_t presented_ = 0;
};

inline std::unique_ptr<SamplingDevice> play(const std::vector<pc::Key>& keys, std::uint32_t pattern, bool deferred,
                                            long kept = -1) {
    auto device = std::make_unique<SamplingDevice>(keys, pattern, kept);
    dos::defer_window_pixels = deferred;
    device::run_on(*device, app::run_program);
    pc::screen_settler().settle();
    device->sample(pc::current_frame().pixels, pc::machine().mode);
    dos::defer_window_pixels = true;
    return device;
}

// Where two frames first differ.
inline std::string where_they_differ(size_t frame, const pc::PixelScreen& got, const pc::PixelScreen& want) {
    for (size_t p = 0; p < got.pixels.size(); ++p) {
        if (got.pixels[p] != want.pixels[p]) {
            return "frame " + std::to_string(frame) + ", x=" + std::to_string(p % pc::screen_width) +
                   ", y=" + std::to_string(p / pc::screen_width) + ": got " + std::to_string(got.pixels[p]) +
                   ", want " + std::to_string(want.pixels[p]);
        }
    }
    return "frame " + std::to_string(frame) + ": another fingerprint of the same pixels";
}

// "" when both drawings hand the sampled frames the same pixels, else where they first differ.
inline std::string first_difference(const std::vector<pc::Key>& keys, std::uint32_t pattern) {
    const auto pending = play(keys, pattern, true), at_once = play(keys, pattern, false);
    if (pending->prints.size() != at_once->prints.size()) return "a different number of frames";
    for (size_t i = 0; i < pending->prints.size(); ++i) {
        if (pending->modes[i] != at_once->modes[i]) return "frame " + std::to_string(i) + ": another mode";
        if (pending->prints[i] == at_once->prints[i]) continue;
        // The two frames again, whole, to say where.
        const long frame = static_cast<long>(i);
        return where_they_differ(i, *play(keys, pattern, true, frame)->kept, *play(keys, pattern, false, frame)->kept);
    }
    return "";
}

}  // namespace drawing_comparison
