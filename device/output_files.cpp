/*
 * Checks and writes a run's output paths, telling files apart by identity rather than by spelling,
 * and leaves links and replacement to the view functions.
 */
#include "device/output_files.h"

#include <unistd.h>

#include "view/output_file.h"

namespace device {

bool can_write_output(const std::string& path, const std::optional<std::string>& keys_file, std::string& error) {
    if (!view::can_replace_file(path, error)) return false;
    const bool from_stdin = keys_file == "-";
    // With keys from "-" there is no script path to compare, so descriptor 0 stands for it;
    // without a keys file this test is skipped.
    if (keys_file && (from_stdin ? view::is_same_file(path, STDIN_FILENO) : view::is_same_file(path, *keys_file))) {
        error = "it is the key script (input file is output file)";
        return false;
    }
    return true;
}

bool names_same_file(const std::string& path, const std::string& other) {
    if (view::is_same_file(path, other)) return true;  // hard links too
    const auto a = view::resolved_path(path), b = view::resolved_path(other);
    // Two spellings of one file not there yet still match here; a path that cannot be resolved
    // matches nothing.
    return a && b && *a == *b;
}

bool is_standard_output(const std::string& path) { return view::is_same_file(path, STDOUT_FILENO); }

bool write_output(const std::string& path, std::string_view contents, std::string& error) {
    return view::replace_file(path, contents, error);
}

}  // namespace device
