#include "pc/video.h"

namespace display {

Video& video() {
    static Video the_video;
    return the_video;
}

void attach(Device& device) {
    Video& v = video();
    v = Video{};
    v.device = &device;
}

void detach() { video().device = nullptr; }

void release_device() {
    if (video().device) video().device->release();
    detach();
}

Frame current_frame() {
    const Video& v = video();
    return Frame{v.mode, v.pixels, v.text};
}

}  // namespace display
