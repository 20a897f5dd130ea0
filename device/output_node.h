// What an output's name leads to, and how bytes reach a node that is not a regular file. A FIFO
// or a character device (a pipe through /dev/fd/N or >(...), a terminal, a device node) is
// written through, never replaced: removing or renaming over it would destroy it for every
// later user.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "device/output_file.h"

namespace device {

enum class OutputNode {
    file,             // a regular file, or none yet: replaced whole at the end (replace_file)
    stream,           // a FIFO or a character device: opened before the first key, written through
    standard_output,  // a stream that standard output writes to, or the program's own terminal
};

// What `path` leads to, by stat() of the name as given, so that the kernel follows every link
// (those of /proc included). A name that does not resolve is a file: replace_file and
// can_replace_file then say why it cannot be written. Nothing, with what the node is in `error`
// ("it is a socket"), for a node that takes no output: a socket, a block device, a folder (for
// which `error` holds the system's "Is a directory").
std::optional<OutputNode> output_node(const std::string& path, std::string& error);

// Opens the stream at `path` for writing, as the shell's `>` would (a FIFO waits for its
// reader), but never truncates it and never takes a terminal as the controlling one. -1, with
// errno set, on failure.
int open_stream(const std::string& path);

// Writes `contents` to `fd`, then closes it. 0 once all went, else the errno of the call that
// failed (the write, or the close that reports a write the system had deferred).
int write_and_close(int fd, std::string_view contents);

// Writes `contents` to standard output after whatever stdio holds for it, then closes it: for
// "-" and for --help. 0, or the errno of the call that failed (stdio's flush, the write, the
// close).
int write_standard_output(std::string_view contents);
int write_standard_output(HeldOutput& held);  // the same with what `held` holds

}  // namespace device
