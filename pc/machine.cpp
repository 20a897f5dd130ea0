#include "pc/machine.h"

#include "sys/process.h"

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
    Machine& machine = pc::machine();
    machine.pens = Pens{};
    machine.mode = Mode::text;
    machine.pixels.pixels.fill(0);
    machine.pixels.damage = Damage{};
    machine.pixels.shapes.fill(CellShape{});
    machine.pixels.may_owe = false;
    clear(machine.text);
    machine.pending_key.reset();
    machine.device = &device;
    sys::on_end_run(release_device);  // a run ended at once gives the device back first
}

void detach() { machine().device = nullptr; }

void release_device() {
    if (machine().device) machine().device->release();
    detach();
}

Frame current_frame() {
    Machine& machine = pc::machine();
    return Frame{machine.mode, machine.pixels, machine.text};
}

Frame take_frame() {
    Machine& machine = pc::machine();
    Frame frame{machine.mode, machine.pixels, machine.text, machine.pixels.damage};
    machine.pixels.damage.clear();
    return frame;
}

}  // namespace pc
