// The files a run writes when it ends (a screenshot, the table of days): refused before the
// first key when they cannot be written, and then written whole or not at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace device {

// Whether `path` could be written now (see can_replace_file) without replacing the key script,
// read from `keys_file` ("-" for standard input; none for keys given otherwise). On failure
// returns false and says why in `error`.
bool can_write_output(const std::string& path, const std::optional<std::string>& keys_file, std::string& error);

// Whether `path` and `other` name one file, existing or not, once links are followed.
bool names_same_file(const std::string& path, const std::string& other);

// Whether `path` is the file that standard output writes to.
bool is_standard_output(const std::string& path);

// Writes `contents` to `path` (see replace_file). On failure returns false with the system's
// reason in `error`.
bool write_output(const std::string& path, std::string_view contents, std::string& error);

}  // namespace device
