#include "device/output_files.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "view/output_file.h"

namespace device {

bool can_write_output(const std::string& path, const std::optional<std::string>& keys_file, std::string& error) {
    if (!view::can_replace_file(path, error)) return false;
    const bool from_stdin = keys_file == "-";
    if (keys_file && (from_stdin ? view::is_same_file(path, STDIN_FILENO) : view::is_same_file(path, *keys_file))) {
        error = "it is the key script (input file is output file)";
        return false;
    }
    return true;
}

bool names_same_file(const std::string& path, const std::string& other) {
    if (view::is_same_file(path, other)) return true;
    const auto a_target = view::link_target(path), b_target = view::link_target(other);
    if (!a_target || !b_target) return false;
    std::error_code failed;
    const auto a = std::filesystem::weakly_canonical(*a_target, failed);
    if (failed) return false;
    const auto b = std::filesystem::weakly_canonical(*b_target, failed);
    return !failed && a == b;
}

bool write_output(const std::string& path, std::string_view contents, std::string& error) {
    return view::replace_file(path, contents, error);
}

}  // namespace device
