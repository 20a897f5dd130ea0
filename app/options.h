// The command line. Options choose where the program runs; they change nothing of the program.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "device/key_script.h"
#include "device/terminal/graphics_choice.h"
#include "device/window/picture_fit.h"

namespace app {

struct Options {
    bool help = false;                                         // -h, --help
    bool version = false;                                      // -V, --version
    std::optional<std::vector<pc::Key>> keys;                  // --keys: run headless on these keys
    std::optional<std::string> keys_file;                      // --keys-file: ... on the keys in this file
    std::optional<std::string> plan;                           // --plan: the plan kept in this file, played, added to
    std::optional<std::string> screenshot;                     // --screenshot FILE.png|FILE.txt
    std::optional<std::string> days;                           // --days FILE.csv|-: every day entered, as CSV
    std::optional<std::string> plot;                           // --plot FILE.svg|-: the whole plan as a picture
    bool window = false;                                       // --window: in a desktop window
    std::optional<int> scale;                                  // --scale N: the window's first size
    std::optional<device::window::Aspect> aspect;              // --aspect 4:3|1:1: the shape of the window's picture
    std::optional<device::terminal::GraphicsChoice> graphics;  // --graphics: how the terminal shows pixels

    // Whether the run is headless, on keys from --keys or --keys-file.
    bool scripted() const { return keys || keys_file; }
};

// Parses argv. Options that do not go together, or one given twice, are faults, as is an
// operand (the program takes none): "--" ends the options, and nothing may follow it. On a fault
// returns nothing and puts a one-line description of it in `error`. Reads no file: the caller
// reads --keys-file.
std::optional<Options> parse_options(int argc, char** argv, std::string& error);

// The rule that the outputs given as "-" break, or nothing: standard output shows the program
// unless a script plays it, and takes one output only. parse_options asks it; so does the caller
// once it knows which other names lead to standard output.
std::optional<std::string> standard_output_conflict(const Options& options);

// Whether an output is given as "-".
bool writes_standard_output(const Options& options);

// The text --help prints: the options, then where to report a fault and the project's home,
// where the build sets them.
const std::string& usage_text();

// The text --version prints: the name and version, the copyright, the licence, and the
// project's home where the build sets it.
std::string version_text();

}  // namespace app
