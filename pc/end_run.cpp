#include "pc/end_run.h"

#include <unistd.h>

#include <cstdlib>

#include "pc/machine.h"
#include "pc/write_all.h"

namespace pc {
namespace {

// Writes of its own, not stdio's or std::string's, which the page's program would carry for
// this line only. A failure has nowhere left to be told.
void write_error(std::string_view text) { write_all(STDERR_FILENO, text); }

}  // namespace

void end_run(int status, std::string_view reason) {
    release_device();
    if (!reason.empty()) {
        write_error(program_name);
        write_error(": ");
        write_error(reason);
        write_error("\n");
    }
    std::exit(status);
}

}  // namespace pc
