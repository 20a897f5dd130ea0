// The command line's options, each once: its names, its value, how a shell completes it, its
// text for --help and for the manual page, and how it is taken. The parser, --help, the manual
// page's OPTIONS and the shells' completions are all made from this table, and the rules of what
// does not go together from the list beside it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/options.h"

namespace app {

// How a shell completes an option's value.
enum class ValueCompletion {
    none,              // anything: keys typed by hand
    file,              // any file
    file_with_ending,  // a file of one of `words`' endings, or a folder on the way to one
    words,             // one of `words`
    scale,             // a whole number from 1 to device::largest_scale
};

// The options that name an output, in the order of the table.
enum class OutputId { screenshot, days, plot };
inline constexpr std::size_t output_count = static_cast<std::size_t>(OutputId::plot) + 1;  // the last, plus one

// What an output option writes, for its rules and its messages.
struct OutputSpec {
    OutputId id;
    std::optional<std::string> Options::*path;  // its name, in the options
    std::string_view file;                      // "the days' file", as its messages call its file
    std::string_view holds;                     // "the days", as they call what it writes
    std::string_view dash_holds;                // "table", for "--days - writes the table to standard output"; empty
                                                // where "-" is no name it takes
    bool one_format;                            // a regular file's name must end in the option's ending; not the
                                                // screenshot's, whose ending chooses its format
};

struct OptionSpec {
    std::string_view name;   // "--graphics"
    char short_name;         // 'h' for -h; 0 for none
    std::string_view value;  // what --help and the manual call its value ("MODE"); empty for none
    ValueCompletion completion;
    std::string_view words;    // the words or file endings it takes, space-separated
    std::string_view ending;   // the ending a regular file's name needs, for an output of one format
    std::string_view summary;  // a few words, for the completions' descriptions
    std::string_view help;     // --help's paragraph, on one line (see filled_in)
    std::string_view manual;   // the manual page's paragraph, in roff (see filled_in)
    // Takes the option's value (empty for one without) into `options`. False, with the reason
    // in `error`, for a bad value.
    bool (*take)(Options& options, const OptionSpec& option, const std::string& value, std::string& error);
    const OutputSpec* output = nullptr;  // for an option that names an output
};

// Every option, in the order --help and the manual page give them.
std::span<const OptionSpec> all_options();

// The option of output `id`.
const OptionSpec& output_option(OutputId id);

// The option named `name` ("--days", "-h"), or null.
const OptionSpec* find_option(std::string_view name);

// The option that `word` (an unknown option, without "=VALUE") was most likely meant to be: the
// one option that it begins, else the one option within two edits (a letter put in, left out or
// changed) of it. Nothing where none or several are.
const OptionSpec* near_miss(std::string_view word);

// `text` with the figures it names filled in: @LARGEST_SCALE@ and @DEFAULT_SCALE@.
std::string filled_in(std::string_view text);

// The first rule of the options' list of what does not go together that `options` breaks, as
// its one-line message; or nothing.
std::optional<std::string> first_conflict(const Options& options);

// What the manual page says after the options, in roff.
extern const std::string_view manual_after_options;

}  // namespace app
