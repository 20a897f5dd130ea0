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

}  // namespace device
