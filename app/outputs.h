// What a run writes (the screenshot, the table of days, the plot), by what each name leads to:
// a regular file is replaced whole at the end; a FIFO or a character device is opened before the
// first key and written through; standard output ("-", or a name that leads to it) follows the
// rules of "-". Every one is written at status 0 only, and no node is ever removed, renamed over
// or truncated.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/options.h"

namespace app {

enum class OutputId { screenshot, days, plot };

// The streams among a run's outputs: which outputs are streams (check_outputs finds them) and,
// from open_streams until each is written or closed, their descriptors; -1 for none.
struct Streams {
    bool wanted[3] = {};       // by OutputId
    int fd[3] = {-1, -1, -1};  // by OutputId
    Streams() = default;
    Streams(const Streams&) = delete;
    Streams& operator=(const Streams&) = delete;
    ~Streams();  // closes what is still open: its reader gets an end with nothing before it
};

// Checks every output of `options` before the first key: a node that takes no output (a socket,
// a block device, a folder), a file whose name lacks its format's ending, a file that cannot be
// replaced, an output that is the key script or another output's file, or standard output
// where the program shows itself. A name that leads to standard output is "-" in `options`
// afterwards, as if it had been written so; the outputs that are streams are marked in
// `streams`. The first fault's one-line message, or nothing.
std::optional<std::string> check_outputs(Options& options, Streams& streams);

// Opens the outputs that check_outputs found to be streams, as the shell's `>` would: a FIFO
// waits here for its reader. Called once the checks are passed, before the key script is read.
// The fault, or nothing.
std::optional<std::string> open_streams(const Options& options, Streams& streams);

// Writes `contents` to output `id`: through its stream, to standard output for "-", or in
// place of its file. The fault, with the reason of the call that failed, or nothing.
std::optional<std::string> write_output(const Options& options, Streams& streams, OutputId id,
                                        std::string_view contents);

}  // namespace app
