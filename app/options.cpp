#include "app/options.h"

#include <set>
#include <string_view>

#include "device/headless.h"
#include "device/key_script.h"
#include "device/scale.h"
#include "device/window/open_window.h"

namespace app {
namespace {

// The value of option `name` at argv[i], given as "--name VALUE" or "--name=VALUE"; moves i
// past what it used. Nothing when argv[i] is not this option.
std::optional<std::string> option_value(std::string_view name, int argc, char** argv, int& i, std::string& error) {
    const std::string_view arg = argv[i];
    if (arg == name) {
        if (i + 1 >= argc) {
            error = std::string(name) + " needs a value";
            return std::nullopt;
        }
        return std::string(argv[++i]);
    }
    if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
        return std::string(arg.substr(name.size() + 1));
    }
    return std::nullopt;
}

std::optional<int> parse_scale(const std::string& text, std::string& error) {
    const bool digits = !text.empty() && text.size() <= 2 && text.find_first_not_of("0123456789") == std::string::npos;
    const int scale = digits ? std::stoi(text) : 0;
    if (scale < 1 || scale > device::largest_scale) {
        error = "--scale takes a whole number from 1 to " + std::to_string(device::largest_scale) + ", not '" +
                device::printable(text) + "'";
        return std::nullopt;
    }
    return scale;
}

// The rule that `--name -` breaks, or nothing: standard output shows the program unless a script
// plays it. `holds` is what it writes, `extension` the ending of a file to give instead.
std::optional<std::string> dash_conflict(const std::optional<std::string>& file, const std::string& name,
                                         const std::string& holds, const std::string& extension, bool scripted) {
    if (file != "-" || scripted) return std::nullopt;
    return "--" + name + " - writes the " + holds +
           " to standard output, which shows the program here: give it a FILE." + extension + ", or run with --keys";
}

}  // namespace

std::optional<std::string> standard_output_conflict(const Options& options) {
    if (auto fault = dash_conflict(options.days, "days", "table", "csv", options.scripted())) return fault;
    if (auto fault = dash_conflict(options.plot, "plot", "picture", "svg", options.scripted())) return fault;
    if (options.plot == "-" && options.days == "-") return "--plot - and --days - cannot both write standard output";
    return std::nullopt;
}

namespace {

// The first rule that `options` breaks, or nothing.
std::optional<std::string> first_conflict(const Options& options) {
    if (options.keys && options.keys_file) return "--keys and --keys-file exclude each other";
    if (options.window && options.screenshot) return "--window and --screenshot exclude each other";
    if (options.graphics && options.window) return "--graphics is for the terminal, not for --window";
    if (options.graphics && options.screenshot) return "--graphics is for the terminal, not for --screenshot";
    if (options.graphics && options.keys_file == "-") return "--graphics is for the terminal, not for --keys-file -";
    if (options.scale && !options.window) return "--scale needs --window";
    if (options.aspect && !options.window) return "--aspect needs --window";
    if (options.screenshot && !options.scripted()) return "--screenshot needs --keys or --keys-file";
    if (auto fault = standard_output_conflict(options)) return fault;
    if (options.screenshot && !device::HeadlessDevice::can_save_as(*options.screenshot)) {
        return "screenshot file '" + device::printable(*options.screenshot) + "' must end in .png or .txt";
    }
    return std::nullopt;
}

// The option's name as the user wrote it, without "=VALUE".
std::string name_of(std::string_view arg) { return std::string(arg.substr(0, arg.find('='))); }

// Takes argv[i] (and its value) into `options`. False, with the reason in `error`, for an
// unknown option or a bad value.
bool take_option(Options& options, int argc, char** argv, int& i, std::string& error) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
        options.help = true;
    } else if (arg == "--version" || arg == "-V") {
        options.version = true;
    } else if (arg == "--window") {
        options.window = true;
    } else if (auto keys = option_value("--keys", argc, argv, i, error)) {
        options.keys = device::parse_key_script(*keys, error);
        return options.keys.has_value();
    } else if (auto file = option_value("--keys-file", argc, argv, i, error)) {
        options.keys_file = *file;
    } else if (auto shot = option_value("--screenshot", argc, argv, i, error)) {
        options.screenshot = *shot;
    } else if (auto days = option_value("--days", argc, argv, i, error)) {
        options.days = *days;
    } else if (auto plot = option_value("--plot", argc, argv, i, error)) {
        options.plot = *plot;
    } else if (auto word = option_value("--graphics", argc, argv, i, error)) {
        options.graphics = device::terminal::parse_graphics_choice(*word);
        if (!options.graphics) {
            error = "--graphics takes braille, ascii, sixel, kitty or auto, not '" + device::printable(*word) + "'";
            return false;
        }
    } else if (auto shape = option_value("--aspect", argc, argv, i, error)) {
        if (*shape != "4:3" && *shape != "1:1") {
            error = "--aspect takes 4:3 or 1:1, not '" + device::printable(*shape) + "'";
            return false;
        }
        options.aspect = *shape == "4:3" ? device::window::Aspect::four_to_three : device::window::Aspect::square;
    } else if (auto scale = option_value("--scale", argc, argv, i, error)) {
        options.scale = parse_scale(*scale, error);
        return options.scale.has_value();
    } else {
        if (error.empty()) error = "unknown option '" + device::printable(arg) + "' (see --help)";
        return false;
    }
    return true;
}

// The same option in its long and short spelling counts as one.
std::string canonical(const std::string& name) {
    if (name == "-h") return "--help";
    if (name == "-V") return "--version";
    return name;
}

}  // namespace

const std::string& usage_text() {
    static const std::string text =
        "usage: quentorvallium [--graphics MODE | --window [--scale N] [--aspect A]]\n"
        "                      [--keys KEYS | --keys-file FILE] [--screenshot FILE]\n"
        "                      [--days FILE.csv] [--plot FILE.svg]\n"
        "\n"
        "Charts, day by day, how much THC the body's fat holds. Keys on the chart:\n"
        "1 got high today, 2 no smoke today, 3 starts the plan again at 0, Esc quits.\n"
        "Without options it runs in this terminal.\n"
        "\n"
        "  --keys KEYS        play the keys of KEYS first: each character is one key;\n"
        "                     \\e is Escape, \\r Enter, \\xHH any code (\\x00H is the Up\n"
        "                     arrow), \\\\ a backslash. In a terminal (or --window) the\n"
        "                     program then goes on with the keys typed; with\n"
        "                     --screenshot, or without a terminal, it runs unseen, and\n"
        "                     needs --screenshot, --days or --plot to keep what it plays\n"
        "  --keys-file FILE   the same with the keys read from FILE as they play, - for\n"
        "                     standard input (then unseen); its line ends are no keys\n"
        "  --screenshot FILE  with --keys or --keys-file: write the screen of the\n"
        "                     program's last wait for a key (when the keys ran out, or\n"
        "                     before the Escape that ended it) to FILE.png (640 x 350\n"
        "                     pixels) or FILE.txt (80 x 25 characters) and exit; the\n"
        "                     file is replaced whole, keeping its mode and links\n"
        "  --days FILE.csv    when the program ends (status 0), write every day entered\n"
        "                     to FILE.csv: run,day,high,level; - for standard output,\n"
        "                     with --keys or --keys-file\n"
        "  --plot FILE.svg    when the program ends (status 0), write the whole plan as\n"
        "                     one picture to FILE.svg: every day of every run, never\n"
        "                     folded at 41 days, the red line, and the days without\n"
        "                     smoke after the last day until it is under the red line\n"
        "                     (the program's rule of thumb, not a test's result); - for\n"
        "                     standard output, with --keys or --keys-file\n"
        "  --graphics MODE    in the terminal, how it shows the chart: kitty or sixel\n"
        "                     (exact pixels), braille (characters), ascii (ASCII\n"
        "                     characters only), or auto, by default: ascii where the\n"
        "                     locale is not UTF-8, else what the terminal answers\n"
        "  --window           run in a desktop window instead of the terminal\n"
        "  --scale N          with --window: its first size, N times 640 x 480 (at 4:3)\n"
        "                     or 640 x 350 (at 1:1), from 1 to " +
        std::to_string(device::largest_scale) + ", " + std::to_string(device::window::default_window_scale) +
        " by default; at\n"
        "                     most what the display has room for\n"
        "  --aspect A         with --window: the picture's shape, 4:3 (by default, as\n"
        "                     the monitor showed it) or 1:1 (square pixels); F11 or\n"
        "                     Alt+Enter switch fullscreen\n"
        "  -h, --help         show this and exit\n"
        "  -V, --version      show the version and exit\n";
    return text;
}

std::optional<Options> parse_options(int argc, char** argv, std::string& error) {
    Options options;
    std::set<std::string> given;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--" && i + 1 == argc) break;  // ends the options; nothing may follow
        if (arg == "--" || !arg.starts_with("-") || arg == "-") {
            error = "unexpected operand '" + device::printable(arg == "--" ? argv[i + 1] : arg) +
                    "': the program takes options only (see --help)";
            return std::nullopt;
        }
        const std::string name = canonical(name_of(argv[i]));
        if (!take_option(options, argc, argv, i, error)) return std::nullopt;
        if (!given.insert(name).second) {
            error = name + " is given twice";
            return std::nullopt;
        }
    }
    if (const auto fault = first_conflict(options)) {
        error = *fault;
        return std::nullopt;
    }
    return options;
}

}  // namespace app
