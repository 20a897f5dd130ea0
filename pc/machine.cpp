#include "pc/machine.h"

namespace pc {

// On the heap, made at the first use: as a static object its 234 KB of screens, which start
// with glyphs and colours set, would be data in the program's file, read at every start.
Machine& machine() {
    static Machine* const the_machine = new Machine;
    return *the_machine;
}

// The machine as it starts, as Machine{} is, set member by member: a temporary of its 234 KB
// would stand on the stack.
void attach(Device& device) {
    Machine& v = machine();
    static_cast<Pens&>(v) = Pens{};
    v.mode = Mode::text;
    v.pixels.pixels.fill(0);
    v.pixels.damage = Damage{};
    v.pixels.shapes.fill(CellShape{});
    v.pixels.may_owe = false;
    clear(v.text);
    v.pending_key.reset();
    v.device = &device;
}

void detach() { machine().device = nullptr; }

void release_device() {
    if (machine().device) machine().device->release();
    detach();
}

Frame current_frame() {
    Machine& v = machine();
    return Frame{v.mode, v.pixels, v.text};
}

Frame take_frame() {
    Machine& v = machine();
    Frame frame{v.mode, v.pixels, v.text, v.pixels.damage};
    v.pixels.damage.clear();
    return frame;
}

}  // namespace pc
