// What a run writes (the outputs of the table of options: the screenshot, the table of days, the
// plot), by what each name leads to: a regular file is replaced whole at the end; a FIFO or a
// character device is opened before the first key and written through; standard output ("-", or
// a name that leads to it) follows the rules of "-". What comes day by day is held until then.
// Every one is written at status 0 only, and no node is ever removed, renamed over or truncated.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/option_table.h"
#include "app/options.h"
#include "device/output_file.h"

namespace app {

// Where a run's outputs go, by OutputId: which are streams (check_outputs finds them) and, from
// open_streams until each is written or closed, their descriptors (-1 for none); and the bytes of
// an output written as they come, held until the end.
struct Outputs {
    bool stream[output_count] = {};
    int fd[output_count];
    device::HeldOutput held[output_count];
    Outputs();
    Outputs(const Outputs&) = delete;
    Outputs& operator=(const Outputs&) = delete;
    ~Outputs();  // closes what is still open: its reader gets an end with nothing before it
};

// Checks every output of `options` before the first key: a node that takes no output (a socket,
// a block device, a folder), a file whose name lacks its format's ending, a file that cannot be
// replaced, an output that is the key script or another output's file, or standard output
// where the program shows itself. A name that leads to standard output is "-" in `options`
// afterwards, as if it had been written so; the outputs that are streams are marked in
// `streams`. The first fault's one-line message, or nothing.
std::optional<std::string> check_outputs(Options& options, Outputs& outputs);

// Opens the outputs that check_outputs found to be streams, as the shell's `>` would: a FIFO
// waits here for its reader. Called once the checks are passed, before the key script is read.
// The fault, or nothing.
std::optional<std::string> open_streams(const Options& options, Outputs& outputs);

// Adds `bytes` to output `id` as they come: held, for a regular file in a file with no name
// beside it, else in the temporary folder, until write_output. A write that fails is told there.
void add_to_output(const Options& options, Outputs& outputs, OutputId id, std::string_view bytes);

// Writes what was added to output `id`, then `contents`: through its stream, to standard output
// for "-", or in place of its file. The fault, with the reason of the call that failed (an
// earlier add's included), or nothing.
std::optional<std::string> write_output(const Options& options, Outputs& outputs, OutputId id,
                                        std::string_view contents);

}  // namespace app
