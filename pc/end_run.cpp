#include "pc/end_run.h"

#include <unistd.h>

#include <cstdlib>

#include "pc/machine.h"

namespace pc {
namespace {

// Writes of its own, not stdio's or std::string's, which the page's program would carry for
// this line only.
void write_error(std::string_view text) {
    const char* bytes = text.data();
    for (size_t left = text.size(); left > 0;) {
        const ssize_t wrote = write(STDERR_FILENO, bytes, left);
        if (wrote <= 0) break;
        bytes += wrote;
        left -= static_cast<size_t>(wrote);
    }
}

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
