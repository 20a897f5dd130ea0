#include "pc/video.h"

namespace display {

// On the heap, made at the first use: as a static object its 234 KB of screens, which start
// with glyphs and colours set, would be data in the program's file, read at every start.
Video& video() {
    static Video* const the_video = new Video;
    return *the_video;
}

void attach(Device& device) {
    Video& v = video();
    v = Video{};
    v.device = &device;
}

void detach() { video().device = nullptr; }

void release_device() {
    bring_screen_up_to_date();
    if (video().device) video().device->release();
    detach();
}

void bring_screen_up_to_date() {
    if (video().finish_drawing) video().finish_drawing();
}

Frame current_frame() {
    const Video& v = video();
    return Frame{v.mode, v.pixels, v.text};
}

}  // namespace display
