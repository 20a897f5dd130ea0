#include "app/outputs.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "app/option_table.h"
#include "device/key_script.h"
#include "device/output_file.h"
#include "device/output_node.h"

namespace app {
namespace {

using device::OutputNode;

// Output `i`'s option, and its rules.
const OptionSpec& option_of(size_t i) { return output_option(static_cast<OutputId>(i)); }
const OutputSpec& output_of(size_t i) { return *option_of(i).output; }

std::string cannot_write(const std::string& path, const std::string& why) {
    return "cannot write " + device::printable(path) + ": " + why;
}

// What each output's name leads to ("-" is standard output's); nothing for an output not given.
struct Nodes {
    std::optional<OutputNode> of[output_count];
};

// Standard output's rule for `dash` where standard output is `file`'s file: it cannot be both.
std::optional<std::string> standard_output_shared(const Options& options, const OutputSpec& dash,
                                                  const OutputSpec& file) {
    const auto &dash_path = options.*dash.path, &file_path = options.*file.path;
    if (*dash_path != "-" || *file_path == "-" || !device::is_standard_output(*file_path)) return std::nullopt;
    return "cannot write " + std::string(dash.holds) + " to standard output: it is " + std::string(file.file) + " too";
}

// Two outputs that are one file, or one that is "-" where standard output is the other's file.
std::optional<std::string> shared_file(const Options& options) {
    for (size_t later = 1; later < output_count; ++later) {
        for (size_t earlier = 0; earlier < later; ++earlier) {
            const OutputSpec &one = output_of(later), &other = output_of(earlier);
            const auto &one_path = options.*one.path, &other_path = options.*other.path;
            if (!one_path || !other_path) continue;
            if (*one_path != "-" && *other_path != "-" && device::names_same_file(*one_path, *other_path)) {
                return cannot_write(*one_path, "it is " + std::string(other.file) + " too");
            }
            if (auto fault = standard_output_shared(options, one, other)) return fault;
            if (auto fault = standard_output_shared(options, other, one)) return fault;
        }
    }
    return std::nullopt;
}

// The node each given name leads to; a stream of standard output's is "-" in `options` from
// here on, where the option takes "-". The fault of a node that takes no output, or nothing.
std::optional<std::string> find_nodes(Options& options, Nodes& nodes) {
    std::string error;
    for (size_t i = 0; i < output_count; ++i) {
        auto& path = options.*output_of(i).path;
        if (!path) continue;
        if (*path == "-") {
            nodes.of[i] = OutputNode::standard_output;
            continue;
        }
        nodes.of[i] = device::output_node(*path, error);
        if (!nodes.of[i]) return cannot_write(*path, error);
        if (nodes.of[i] == OutputNode::standard_output) {
            // The screenshot keeps its name, whose ending is its format. (A new string, not one
            // assigned over the name: g++ 12 warns falsely of overlap at -O2 for that.)
            if (output_of(i).one_format)
                path.emplace("-");
            else
                nodes.of[i] = OutputNode::stream;
        }
    }
    return std::nullopt;
}

}  // namespace

Outputs::Outputs() {
    for (int& stream : fd) stream = -1;
}

Outputs::~Outputs() {
    for (const int stream : fd) {
        if (stream >= 0) close(stream);
    }
}

std::optional<std::string> check_outputs(Options& options, Outputs& outputs) {
    Nodes nodes;
    if (auto fault = find_nodes(options, nodes)) return fault;
    for (size_t i = 0; i < output_count; ++i) outputs.stream[i] = nodes.of[i] == OutputNode::stream;
    if (auto fault = standard_output_conflict(options)) return fault;
    // A format's ending is asked of a regular file's name only: a stream's name is not the file's.
    for (size_t i = 0; i < output_count; ++i) {
        const OutputSpec& output = output_of(i);
        const auto& path = options.*output.path;
        std::string ending(1, '.');  // not "." + ...: g++ 12 warns falsely of an overlap for it at -O2
        ending += option_of(i).ending;
        if (!output.one_format || nodes.of[i] != OutputNode::file || path->ends_with(ending)) continue;
        return std::string(option_of(i).name.substr(2)) + " file '" + device::printable(*path) + "' must end in " +
               ending;
    }
    std::string error;
    for (size_t i = 0; i < output_count; ++i) {
        const auto& path = options.*output_of(i).path;
        if (!path || *path == "-") continue;
        if (nodes.of[i] == OutputNode::file && !device::can_replace_file(*path, error))
            return cannot_write(*path, error);
        if (device::is_key_script(*path, options.keys_file))
            return cannot_write(*path, "it is the key script (input file is output file)");
        if (options.plan && device::names_same_file(*path, *options.plan))
            return cannot_write(*path, "it is the plan's file (--plan)");
    }
    return shared_file(options);
}

std::optional<std::string> open_streams(const Options& options, Outputs& outputs) {
    for (size_t i = 0; i < output_count; ++i) {
        if (!outputs.stream[i]) continue;
        const std::string& path = *(options.*output_of(i).path);
        outputs.fd[i] = device::open_stream(path);
        if (outputs.fd[i] < 0) return cannot_write(path, std::strerror(errno));
    }
    return std::nullopt;
}

void add_to_output(const Options& options, Outputs& outputs, OutputId id, std::string_view bytes) {
    const auto index = static_cast<size_t>(id);
    device::HeldOutput& held = outputs.held[index];
    if (!held.started()) {
        const std::string& path = *(options.*output_of(index).path);
        if (path == "-" || outputs.stream[index])
            held.hold_for_stream();
        else
            held.hold_for_file(path);
    }
    held.add(bytes);
}

std::optional<std::string> write_output(const Options& options, Outputs& outputs, OutputId id,
                                        std::string_view contents) {
    const auto index = static_cast<size_t>(id);
    const std::string& path = *(options.*output_of(index).path);
    device::HeldOutput& held = outputs.held[index];
    if (held.started()) held.add(contents);
    if (path == "-") {
        const int failure =
            held.started() ? device::write_standard_output(held) : device::write_standard_output(contents);
        if (failure) return std::string("cannot write to standard output: ") + std::strerror(failure);
        return std::nullopt;
    }
    if (outputs.fd[index] >= 0) {
        const int stream = std::exchange(outputs.fd[index], -1);
        const int failure = held.started() ? held.write_and_close(stream) : device::write_and_close(stream, contents);
        if (failure) return cannot_write(path, std::strerror(failure));
        return std::nullopt;
    }
    std::string error;
    if (held.started() ? held.replace(path, error) : device::replace_file(path, contents, error)) return std::nullopt;
    return cannot_write(path, error);
}

}  // namespace app
