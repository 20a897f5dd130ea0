/*
 * Turns the command line into an Options value and builds the help, version and refusal texts.
 * parse_options walks argv once; for an argument that may be an option, take_option looks the name
 * up in the option table and hands the value to that entry's own take function, which fills
 * Options. Rules between options are judged after the walk, by first_conflict. A failure travels
 * as text in `error`, with a null or empty result as the signal. The help text is laid out from
 * table entries too, so it keeps no list of its own.
 */
#include "app/options.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "app/option_table.h"
#include "device/key_script.h"

namespace app {

// Works in two passes: first each output alone, then pairs. Only the first pass is lifted by a
// scripted run; two outputs on "-" clash even then.
std::optional<std::string> standard_output_conflict(const Options& options) {
    for (size_t id = 0; id < output_count; ++id) {
        const OptionSpec& option = output_option(static_cast<OutputId>(id));
        // An output that was not given is an empty optional, which compares unequal to "-", so it
        // is skipped here and in the loops below without a separate test.
        if (option.output->dash_holds.empty() || options.*(option.output->path) != "-" || options.scripted()) continue;
        return std::string(option.name) + " - writes the " + std::string(option.output->dash_holds) +
               " to standard output, which shows the program here: give it a FILE." + std::string(option.ending) +
               ", or run with --keys";
    }
    // Starting at 1 with `earlier` below `later` visits each pair once and never pairs an output
    // with itself: for three outputs (1,0), (2,0), (2,1).
    for (size_t later = 1; later < output_count; ++later) {
        for (size_t earlier = 0; earlier < later; ++earlier) {
            const OptionSpec &one = output_option(static_cast<OutputId>(later)),
                             &other = output_option(static_cast<OutputId>(earlier));
            if (options.*(one.output->path) != "-" || options.*(other.output->path) != "-") continue;
            return std::string(one.name) + " - and " + std::string(other.name) + " - cannot both write standard output";
        }
    }
    return std::nullopt;
}

bool writes_standard_output(const Options& options) {
    for (size_t id = 0; id < output_count; ++id) {
        if (options.*(output_option(static_cast<OutputId>(id)).output->path) == "-") return true;
    }
    return false;
}

namespace {

// The option's name as the user wrote it, without "=VALUE".
std::string_view name_of(std::string_view arg) { return arg.substr(0, arg.find('=')); }

// "unknown option '--graphic' (did you mean --graphics?)", or with "(see --help)" where no option
// is near.
std::string unknown(std::string_view arg) {
    const OptionSpec* meant = near_miss(name_of(arg));
    return "unknown option '" + device::printable(arg) + "' (" +
           (meant ? std::string("did you mean ") + std::string(meant->name) + "?" : std::string("see --help")) + ")";
}

// Takes argv[i] (and its value, "--name VALUE" or "--name=VALUE") into `options`, moving i past
// what it used. The option taken, or null with the reason in `error`.
const OptionSpec* take_option(Options& options, int argc, char** argv, int& i, std::string& error) {
    const std::string_view arg = argv[i];
    const OptionSpec* option = find_option(name_of(arg));
    // The name is shorter than the argument only where there is an "=": "--scale=2" has a name of
    // 7 characters out of 9. A short option joined this way, such as "-h=x", is refused as
    // unknown.
    const bool joined = option && name_of(arg).size() < arg.size();
    if (!option || (joined && !arg.starts_with("--"))) {
        error = unknown(arg);
        return nullptr;
    }
    if (joined && option->value.empty()) {
        error = std::string(option->name) + " takes no value, not '" + device::printable(arg) + "'";
        return nullptr;
    }
    std::string value;
    if (joined) {
        // Skips the name and its "=": for "--scale=2" substr(8) leaves "2". Later "=" signs stay
        // in the value, and "--scale=" hands on an empty one.
        value = arg.substr(option->name.size() + 1);
    } else if (!option->value.empty()) {
        if (i + 1 >= argc) {
            error = std::string(option->name) + " needs a value";
            return nullptr;
        }
        // The next argument is taken whatever it looks like, so "--plot -" works, and "--keys
        // --help" makes "--help" the value. Moving the caller's `i` keeps the value from being
        // read as an option.
        value = argv[++i];
    }
    return option->take(options, *option, value, error) ? option : nullptr;
}

// `text` wrapped at `width` columns, where its first word starts at column `column` and each
// line after the first at column `indent`.
std::string wrapped(std::string_view text, size_t column, size_t indent, size_t width) {
    std::string out;
    size_t at = column;
    for (bool first = true; !text.empty(); first = false) {
        const size_t end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, end);
        // The last word has no space after it, so end + 1 would pass the end of the text;
        // remove_prefix must not be given more than the size.
        text.remove_prefix(std::min(end + 1, text.size()));
        // The 1 is the space before the word: at width 78 with 70 columns used, a word of 7 still
        // fits and one of 8 wraps. Words are never split, so one longer than the line overruns it.
        if (!first && at + 1 + word.size() > width) {
            out += '\n';
            out.append(indent, ' ');
            at = indent;
        } else if (!first) {
            out += ' ';
            ++at;
        }
        out += word;
        at += word.size();
    }
    return out;
}

// "-h, --help" or "--keys KEYS": how --help names an option.
std::string help_names(const OptionSpec& option) {
    std::string names = option.short_name ? std::string("-") + option.short_name + ", " : "";
    names += option.name;
    if (!option.value.empty()) {
        names += ' ';
        names += option.value;
    }
    return names;
}

}  // namespace

const std::string& usage_text() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::string text = [] {
        constexpr size_t column = 21, width = 78;  // the options' texts start at 21 and end by 78
        std::string out =
            "usage: quentorvallium [--graphics MODE | --window [--scale N] [--aspect A]]\n"
            "                      [--keys KEYS | --keys-file FILE] [--screenshot FILE]\n"
            "                      [--days FILE.csv] [--plot FILE.svg]\n"
            "\n"
            "Charts, day by day, how much THC the body's fat holds. Keys on the chart:\n"
            "1 got high today, 2 no smoke today, 3 starts the plan again at 0, Esc quits.\n"
            "Without options it runs in this terminal.\n"
            "\n";
        for (const OptionSpec& option : all_options()) {
            std::string line(2, ' ');  // not "  " + ...: g++ 12 warns falsely of an overlap for it at -O2
            line += help_names(option);
            // Pads to column 21 but leaves at least two spaces: a line of 13 gets 8, one of 19
            // gets 2, and one of 20 gets 2 as well, so its text starts at 22. That is why wrapped
            // is told the real length.
            line.append(line.size() + 2 <= column ? column - line.size() : 2, ' ');
            out += line + wrapped(filled_in(option.help), line.size(), column, width) + "\n";
        }
        if (*QV_BUGS) out += std::string("\nReport faults at ") + QV_BUGS + "\n";
        // The blank line goes before whichever of these two closing lines is printed first.
        if (*QV_HOMEPAGE) out += std::string(*QV_BUGS ? "" : "\n") + "Home page: " + QV_HOMEPAGE + "\n";
        return out;
    }();
    return text;
}

std::string version_text() {
    std::string text = "Quentorvallium " QV_VERSION "\n" QV_COPYRIGHT "\nLicense: MIT\n";
    if (*QV_HOMEPAGE) text += std::string("Home page: ") + QV_HOMEPAGE + "\n";
    return text;
}

std::optional<Options> parse_options(int argc, char** argv, std::string& error) {
    Options options;
    // Holds the table's name, not the spelling typed, so "-h" and "--help" count as the same
    // option.
    std::set<std::string> given;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--" && i + 1 == argc) break;  // ends the options; nothing may follow
        // A "--" that reaches this test has an argument after it, since the line above left the
        // loop otherwise; that makes argv[i + 1] below valid.
        if (arg == "--" || !arg.starts_with("-") || arg == "-") {
            error = "unexpected operand '" + device::printable(arg == "--" ? argv[i + 1] : arg) +
                    "': the program takes options only (see --help)";
            return std::nullopt;
        }
        const OptionSpec* option = take_option(options, argc, argv, i, error);
        if (!option) return std::nullopt;
        if (!given.insert(std::string(option->name)).second) {
            error = std::string(option->name) + " is given twice";
            return std::nullopt;
        }
    }
    // Asked only once every option is in, so the order they were typed in does not matter.
    if (const auto fault = first_conflict(options)) {
        error = *fault;
        return std::nullopt;
    }
    return options;
}

}  // namespace app
