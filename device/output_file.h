// The files the program writes (a screenshot, the table of days): refused before the first key
// when they cannot be written, then each replaces what was there whole or not at all, keeping
// what the user set on it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace device {

// Replaces the file at `path` by `contents`. Where `path` is a symbolic link, the file that it
// names is replaced and the link stays. The contents go to a temporary file of a short name in
// the same folder, flushed to the disk, which then takes the file's place in one rename (the
// folder is flushed after it): a crash leaves the old file or the new one, never a part. The new
// file gets the old one's mode, and its owner where the program may give it; a file that was not
// there gets the mode that the umask gives. On failure the old file is untouched, no temporary
// file is left, and `error` holds the system's reason.
bool replace_file(const std::string& path, std::string_view contents, std::string& error);

// Whether replace_file could write `path` now: its folder exists, is a folder and takes a new
// file, the system takes the name (no part of it too long), and `path` is no folder. Asked before any work, so that a
// path that cannot be written costs none. On failure returns false with the system's reason in `error`.
bool can_replace_file(const std::string& path, std::string& error);

// The path that `path` names once every symbolic link at its end is followed (the last may name
// a file not there yet): the file that replace_file writes. Nothing when the links go round.
std::optional<std::string> link_target(const std::string& path);

// The file that `path` names once links are followed (see link_target), as an absolute path
// through no link, whether or not it exists yet: one file gives one path however it is spelt.
// Nothing when the links go round or its folder cannot be resolved.
std::optional<std::string> resolved_path(const std::string& path);

// Whether `path` and the file open as `fd` are one file (the same after links are followed).
// False where `path` does not exist.
bool is_same_file(const std::string& path, int fd);

// Whether `path` and `other` name one existing file.
bool is_same_file(const std::string& path, const std::string& other);

// Whether `path` is the key script, read from `keys_file` ("-" for standard input; none for keys
// given otherwise): an output there would destroy the script as it plays.
bool is_key_script(const std::string& path, const std::optional<std::string>& keys_file);

// Whether `path` and `other` name one file, existing or not, once links are followed.
bool names_same_file(const std::string& path, const std::string& other);

// Whether `path` is the file that standard output writes to.
bool is_standard_output(const std::string& path);

// The bytes of an output as they come, held where nobody sees them until the run has ended
// well: in a file with no name in the folder of the regular file they are to replace, or in the
// temporary folder ($TMPDIR, else /tmp) for a stream; in memory where the system has no file
// with no name. A failure, a kill or a crash leaves nothing of them anywhere. A write that fails
// (a full disk) does not stop the run: it is kept, and told by replace or write_and_close.
class HeldOutput {
public:
    HeldOutput() = default;
    HeldOutput(const HeldOutput&) = delete;
    HeldOutput& operator=(const HeldOutput&) = delete;
    ~HeldOutput();

    // Holds the bytes for the regular file at `path` (the file its links lead to), or for a
    // stream. Once, before the first add.
    void hold_for_file(const std::string& path);
    void hold_for_stream();
    bool started() const { return started_; }

    // Adds `bytes`; after a failed write takes no more.
    void add(std::string_view bytes);

    // Gives what was added the place of the file at `path`, as replace_file does. False with the
    // reason (of the first failure, a write's included) in `error`.
    bool replace(const std::string& path, std::string& error);

    // Writes what was added to `fd`, then closes it. 0 once all went, else the errno of the first
    // call that failed.
    int write_and_close(int fd);

private:
    int fd_ = -1;
    std::string target_;  // the file a file with no name replaces
    std::string memory_;  // the bytes, where no file holds them
    int failure_ = 0;
    bool started_ = false;
};

}  // namespace device
