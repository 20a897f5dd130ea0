#include "app/options.h"

#include <cstring>
#include <string_view>

#include "device/headless.h"
#include "device/key_script.h"
#include "device/window/window_device.h"

namespace app {
namespace {

// The value of option `name` at argv[i], given as "--name VALUE" or "--name=VALUE"; moves i
// past what it used. Nothing when argv[i] is not this option.
std::optional<std::string> option_value(std::string_view name, int argc, char** argv, int& i,
                                        std::string& error) {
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
    if (scale < 1 || scale > display::largest_window_scale) {
        error = "--scale takes a whole number from 1 to 8, not '" + display::printable(text) + "'";
        return std::nullopt;
    }
    return scale;
}

bool check(const Options& options, std::string& error) {
    if (options.window && options.keys) {
        error = "--window and --keys exclude each other";
        return false;
    }
    if (options.scale && !options.window) {
        error = "--scale needs --window";
        return false;
    }
    if (options.screenshot && !options.keys) {
        error = "--screenshot needs --keys";
        return false;
    }
    if (options.screenshot && !display::HeadlessDevice::can_save_as(*options.screenshot)) {
        error = "screenshot file '" + display::printable(*options.screenshot) + "' must end in .png or .txt";
        return false;
    }
    return true;
}

}  // namespace

const char* usage_text() {
    return "usage: quentorvallium [--graphics MODE | --window [--scale N] |\n"
           "                      --keys KEYS [--screenshot FILE.png|FILE.txt]]\n"
           "\n"
           "Charts, day by day, how much THC the body's fat holds. Keys on the chart:\n"
           "1 got high today, 2 no smoke today, 3 a fresh screen, Esc quits.\n"
           "\n"
           "  --keys KEYS        run without a terminal, taking the keys from KEYS: each\n"
           "                     character is one key; \\e is Escape, \\r Enter, \\xHH any\n"
           "                     code (\\x00H is the Up arrow), \\\\ a backslash\n"
           "  --screenshot FILE  with --keys: when the keys run out (or the program ends),\n"
           "                     write the screen to FILE.png (640 x 350 pixels) or\n"
           "                     FILE.txt (80 x 25 characters) and exit\n"
           "  --graphics MODE    how the terminal shows the chart: kitty or sixel (exact\n"
           "                     pixels), braille (characters), ascii (ASCII characters\n"
           "                     only), or auto (the default: ascii where the locale is\n"
           "                     not UTF-8, else ask the terminal)\n"
           "  --window           run in a desktop window instead of the terminal\n"
           "  --scale N          with --window: its first size, N times 640 x 350 (1 to 8, 2)\n"
           "  --help             show this and exit\n"
           "  --version          show the version and exit\n";
}

std::optional<Options> parse_options(int argc, char** argv, std::string& error) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (auto keys = option_value("--keys", argc, argv, i, error)) {
            options.keys = display::parse_key_script(*keys, error);
            if (!options.keys) return std::nullopt;
        } else if (auto file = option_value("--screenshot", argc, argv, i, error)) {
            options.screenshot = *file;
        } else if (arg == "--window") {
            options.window = true;
        } else if (auto word = option_value("--graphics", argc, argv, i, error)) {
            const auto choice = display::parse_graphics_choice(*word);
            if (!choice) {
                error = "--graphics takes braille, ascii, sixel, kitty or auto, not '" + display::printable(*word) + "'";
                return std::nullopt;
            }
            options.graphics = *choice;
        } else if (auto scale = option_value("--scale", argc, argv, i, error)) {
            options.scale = parse_scale(*scale, error);
            if (!options.scale) return std::nullopt;
        } else {
            if (error.empty()) error = "unknown option '" + display::printable(arg) + "' (see --help)";
            return std::nullopt;
        }
    }
    if (!check(options, error)) return std::nullopt;
    return options;
}

}  // namespace app
