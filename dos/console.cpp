// The console's calls: formatted output at the console cursor, and one key at a time.

#include <cstdarg>
#include <string>

#include "dos/dos.h"
#include "dos/format.h"
#include "dos/text_output.h"
#include "pc/key_codes.h"
#include "pc/machine.h"
#include "pc/palette.h"
#include "sys/process.h"

namespace dos {
int printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    write_text(pc::machine().pens.console_cursor, text, pc::light_grey);
    // Counts every character of the formatted text, newlines included, so "ab\n" gives 3.
    return static_cast<int>(text.size());
}

int getch() {
    pc::Machine& machine = pc::machine();
    // The second half of an extended key is handed out first, with no new frame and no wait.
    if (machine.pending_key) {
        const int code = *machine.pending_key;
        machine.pending_key.reset();
        return code;
    }
    if (!machine.device) return pc::key::escape;
    // The frame must go out before the read, since a device may draw it only once it has to wait
    // for a key.
    machine.device->present(pc::take_frame(), pc::Settler{&machine.pixels});
    const std::optional<pc::Key> key = machine.device->read_key();
    if (!key) return pc::key::escape;
    if (!key->extended) return key->code;
    // F1, extended with scan code 59, returns 0 now and 59 on the next call.
    machine.pending_key = key->code;
    return 0;
}

void end_program(int status, const char* reason) { sys::end_run(status, reason); }

}  // namespace dos
