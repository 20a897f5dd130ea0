/*
 * Holds the program's command-line options as one constant table and answers questions about it. A
 * row joins an option's names and texts to the function that checks its value and stores it in the
 * caller's Options. The calls go in order: find_option gives the row, the row's take stores the
 * value, near_miss looks for what an unknown word meant, and first_conflict comes after the last
 * option, since its rules weigh options against each other. The build tool for the manual and the
 * completions reads the same rows through all_options, and filled_in puts the current figures into
 * their texts.
 */
#include "app/option_table.h"

#include <algorithm>
#include <cstdlib>

#include "device/headless.h"
#include "device/key_script.h"
#include "device/scale.h"
#include "device/window/open_window.h"

namespace app {
namespace {

bool take_keys(Options& options, const OptionSpec&, const std::string& value, std::string& error) {
    options.keys = device::parse_key_script(value, error);
    return options.keys.has_value();
}

// Stores the name without opening the file. A "-" is kept as it stands, and the rule for
// --graphics below compares with it.
bool take_keys_file(Options& options, const OptionSpec&, const std::string& value, std::string&) {
    options.keys_file = value;
    return true;
}

bool take_plan(Options& options, const OptionSpec&, const std::string& value, std::string&) {
    options.plan = value;
    return true;
}

// Serves every row that names an output: the row's OutputSpec says which member of Options to
// fill. With "--days a.csv", option.output is &days_output, whose path is &Options::days, so
// options.days becomes "a.csv". A row that uses this function must set `output`, because the
// pointer is followed without a test. The name's ending is not looked at here.
bool take_output(Options& options, const OptionSpec& option, const std::string& value, std::string&) {
    options.*(option.output->path) = value;
    return true;
}

// The table keeps the addresses of these three, so they need static storage, which namespace scope
// gives them.
constexpr OutputSpec screenshot_output{
    OutputId::screenshot, &Options::screenshot, "the screenshot's file", "the screenshot", "", false};
constexpr OutputSpec days_output{OutputId::days, &Options::days, "the days' file", "the days", "table", true};
// The last of the outputs: output_count is worked out from OutputId::plot, so a new output either
// goes before it in the enum or changes that sum too.
constexpr OutputSpec plot_output{OutputId::plot, &Options::plot, "the plot's file", "the plot", "picture", true};

// Assigns first and tests afterwards, so a refused value leaves options.graphics empty.
bool take_graphics(Options& options, const OptionSpec&, const std::string& value, std::string& error) {
    options.graphics = device::terminal::parse_graphics_choice(value);
    if (!options.graphics) {
        // The modes are spelt out here and again in the row's `words`, which the completions
        // offer. A new mode has to be added to both, and to parse_graphics_choice.
        error = "--graphics takes braille, ascii, sixel, kitty, words or auto, not '" + device::printable(value) + "'";
    }
    return options.graphics.has_value();
}

// The row's `value` is empty, which marks an option without one, so the string passed is ignored.
bool take_window(Options& options, const OptionSpec&, const std::string&, std::string&) {
    options.window = true;
    return true;
}

bool take_scale(Options& options, const OptionSpec&, const std::string& value, std::string& error) {
    // Digits only, and two at most, so that std::stoi can neither throw nor accept a sign or a
    // space. "+3" and "2x" fail on their characters, "007" on its length, while "03" passes as 3.
    // A largest_scale of 100 or more would need a longer limit here.
    const bool digits =
        !value.empty() && value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos;
    // Anything that is not such a number becomes 0, which is below the range, so one test and one
    // message serve both kinds of bad value.
    const int scale = digits ? std::stoi(value) : 0;
    if (scale < 1 || scale > device::largest_scale) {
        error = "--scale takes a whole number from 1 to " + std::to_string(device::largest_scale) + ", not '" +
                device::printable(value) + "'";
        return false;
    }
    // Reached only with a value in range; a refused one leaves options.scale as it was.
    options.scale = scale;
    return true;
}

bool take_aspect(Options& options, const OptionSpec&, const std::string& value, std::string& error) {
    // Both spellings are checked first, so the choice below can take "not 4:3" to mean 1:1. A
    // third shape would need a change in both places, and in the row's `words`.
    if (value != "4:3" && value != "1:1") {
        error = "--aspect takes 4:3 or 1:1, not '" + device::printable(value) + "'";
        return false;
    }
    options.aspect = value == "4:3" ? device::window::Aspect::four_to_three : device::window::Aspect::square;
    return true;
}

// Only notes the wish, as --version does: the caller reads the flag once the options are taken,
// and nothing is printed from here.
bool take_help(Options& options, const OptionSpec&, const std::string&, std::string&) {
    options.help = true;
    return true;
}

bool take_version(Options& options, const OptionSpec&, const std::string&, std::string&) {
    options.version = true;
    return true;
}

}  // namespace

namespace {

// The order of the rows is the order of the manual page and of the completions. Some rules for a
// new row: its name starts with "--", since the fish writer cuts off two characters; an empty
// `value` means that it takes none; a short name goes with an empty `value`, since the manual and
// zsh writers test the short name first and then write no value. The @...@ marks belong in `help`
// and `manual`, not in `summary`, which the completions print unfilled. `manual` has no line end
// at its close, because options_section adds one.
const OptionSpec option_table[] = {
    {
        "--keys",
        0,
        "KEYS",
        ValueCompletion::none,
        "",
        "",
        "play these keys first",
        "play the keys of KEYS first: each character is one key; \\e is Escape, \\r Enter, \\xHH any code (\\x00H is "
        "the Up arrow), \\\\ a backslash. In a terminal (or --window) the program then goes on with the keys typed; "
        "with --screenshot, or without a terminal, it runs unseen, and needs --screenshot, --days or --plot to keep "
        "what it plays",
        R"roff(Play the keys of
.I KEYS
first, one key per character:
.B \ee
is Escape,
.B \er
Enter,
.BI \ex HH
the code
.I HH
(so
.B \ex00H
is the Up arrow), and
.B \e\e
a backslash. In a terminal (standard input and output both one), or with
.BR \-\-window ,
the program then goes on with the keys typed, as a link to the web page does. With
.BR \-\-screenshot ,
or without a terminal, it runs unseen, and is refused (status 2) unless
.BR \-\-screenshot ,
.B \-\-days
or
.B \-\-plot
keeps what it plays.)roff",
        take_keys,
    },
    {
        "--keys-file",
        0,
        "FILE",
        ValueCompletion::file,
        "",
        "",
        "play the keys of this file first",
        "the same with the keys read from FILE as they play, - for standard input (then unseen); its line ends are no "
        "keys",
        R"roff(The same, with the keys read from
.IR FILE ,
or standard input when
.I FILE
is
.B \-
(which always runs unseen).
Its line ends are no keys, so a long plan can be written over lines. The file is read as the
keys play, so a script of any length, an endless one too, plays in little memory; a character
that is no key ends the run when it is reached, with status 2 and no screenshot.)roff",
        take_keys_file,
    },
    {
        "--plan",
        0,
        "FILE",
        ValueCompletion::file,
        "",
        "",
        "keep the plan in this file from one run to the next",
        "keep the plan in FILE, as the web page keeps it in its address: its keys play first, and every key typed "
        "after them is added to it (a new FILE is made, mode 0600); in the terminal, --graphics words and --window",
        R"roff(Keep the plan in
.IR FILE ,
as the web page keeps it in its address. At the start the keys that
.I FILE
holds (a key script, as
.B \-\-keys
takes one; its line ends are no keys) play, and the screen shows where they lead; then every
key typed is added to it, each with one write before the next key is read, and synced to the
disk within a second and at every end, so that a kill loses none. A new
.I FILE
is made with mode 0600, since it records drug use; an existing one keeps its mode. It is only
ever added to: an Escape is added once the next key is read, so that the Escape that ends the
program is not kept (one that leaves the explanation screen is); a key that cannot be written
whole (a full disk) is taken back off, and the program says so and ends with status 1. Keys that
the window takes for itself (F11, Alt+Enter) are not added.
.IP
Refused before the first key, with status 2:
.I FILE
that is no key script (the message says where its first fault is), that another running copy
holds, that cannot be opened to add to or made, that is not a regular file, or that is one of
the outputs; and
.B \-\-plan
with
.B \-\-keys
or
.BR \-\-keys\-file .
A
.I FILE
whose keys end the program before their last (an Escape that ends the chart) is refused as it
plays, with status 2, and left as it was. It is no script:
.BR \-\-screenshot ,
.B "\-\-days \-"
and
.B "\-\-plot \-"
are refused with it as without one. In the terminal, with
.B \-\-graphics words
and with
.BR \-\-window .)roff",
        take_plan,
    },
    {
        "--screenshot",
        0,
        "FILE",
        ValueCompletion::file_with_ending,
        "png txt",
        "",
        "write the screen of the last wait for a key",
        "with --keys or --keys-file: write the screen of the program's last wait for a key (when the keys ran out, or "
        "before the Escape that ended it) to FILE.png (640 x 350 pixels) or FILE.txt (80 x 25 characters) and exit; "
        "the file is replaced whole, keeping its mode and links",
        R"roff(With
.B \-\-keys
or
.BR \-\-keys\-file :
write the screen of the program's last wait for a key (when the keys ran out, or before the
Escape that ended the program: the chart it showed, not the empty screen it left) to
.I FILE
and exit:
.I FILE.png
is the 640 \(mu 350 screen pixel for pixel,
.I FILE.txt
its 80 \(mu 25 characters (a name may be the suffix alone). The file is replaced whole or not
at all: written into a file of its folder that has no name until it is complete, flushed to
the disk, and renamed into place, so that a crash leaves the old file or the new one, and an
interrupted run leaves no file behind. It keeps the old file's mode (and its owner,
where the program may give it); where
.I FILE
is a symbolic link, the file it names is replaced and the link stays. A failed write leaves
the old file whole and says the system's reason.
.IP
Whatever can be refused is refused before the first key, with status 2: the name, a name the
system refuses (a part of it too long), a folder that does not exist or cannot be written, a
.I FILE
that is the key script itself, a days file or a plot that is another output's file however
the two are spelt or linked, and
.B \-\-days \-
or
.B \-\-plot \-
where standard output is the screenshot's file. A screenshot that cannot be written at the end leaves the old
file whole and ends with status 1.
.IP
Only a regular file (or a name with no file yet) is replaced. A name that leads to a FIFO or a
character device (a pipe, a terminal, a device node, through links too) is opened before the
first key as the shell's
.B >
opens it, never truncated, and written at status 0 only;
.B \-\-days
and
.B \-\-plot
need no ending there. A name that leads to standard output is taken as
.BR \- .
A socket, a block device or a folder is refused before the first key.)roff",
        take_output,
        &screenshot_output,
    },
    {
        "--days",
        0,
        "FILE.csv",
        ValueCompletion::file_with_ending,
        "csv",
        "csv",
        "write every day entered as CSV",
        "write every day entered to FILE.csv as it is entered, in place when the program ends (status 0): "
        "run,day,high,level; - for standard output, with --keys or --keys-file",
        R"roff(Every day entered, written to
.I FILE.csv
as it is entered, into a file that has no name until the program ends with status 0 (Escape,
the end of the keys, the window closed; not when it is killed), when it takes its place:
a header line
.BR run,day,high,level ,
then a line a day: the calculator run (1, then 2 after the first 3), the day's number as its
log line counts it, 1 for a high day or 0, and the level with six decimals at most, without
trailing zeros.
.B \-
writes to standard output, with
.B \-\-keys
or
.B \-\-keys\-file
only. It is refused before the first key as a screenshot is, and written as safely; a disk that
fills on the way lets the run go on, then says so, with status 1, and leaves the old file
whole. To standard output or a stream the table goes at status 0 only, held until then in the
temporary folder
.RB ( $TMPDIR ,
else
.BR /tmp ).)roff",
        take_output,
        &days_output,
    },
    {
        "--plot",
        0,
        "FILE.svg",
        ValueCompletion::file_with_ending,
        "svg",
        "svg",
        "write the whole plan as an SVG picture",
        "when the program ends (status 0), write the whole plan as one picture to FILE.svg: every day of every run, "
        "never folded at 41 days, the red line, and the days without smoke after the last day until it is under the "
        "red line (the program's rule of thumb, not a test's result); - for standard output, with --keys or "
        "--keys-file",
        R"roff(When the program ends with status 0, write the whole plan as one picture to
.I FILE.svg
(800 \(mu 480, on white, to read and to print): every day of every run since the program
started, one after another and never folded at the chart's 41 days, each day's segment in the
colour its line has on the chart, a break where a 3 starts a run again, the level in percent
with the red line at 50 %, and, dashed, the forecast: the days without smoke after the last
day until a day is under the red line, labelled with that day's number as the run's log
counts it. The forecast is the program's rule of thumb (a tenth of the level gone each day),
not the result of any test. While the days fit the picture's 640 columns each is a point;
beyond, each column is a bar from the lowest to the highest level of its days, in the colour
most of them had, so that a plan of a million days gives a file of a few kilobytes.
.B \-
writes to standard output, with
.B \-\-keys
or
.B \-\-keys\-file
only, and not with
.BR "\-\-days \-" .
It is refused and written as
.B \-\-days
is.)roff",
        take_output,
        &plot_output,
    },
    {
        "--graphics",
        0,
        "MODE",
        ValueCompletion::words,
        "auto braille ascii sixel kitty words",
        "",
        "how the terminal shows the chart",
        "in the terminal, how it shows the chart: kitty or sixel (exact pixels), braille (characters), ascii (ASCII "
        "characters only), words (no chart: a line of words for each day and change, for a screen reader or a braille "
        "display), or auto, by default: ascii where the locale is not UTF-8, else what the terminal answers",
        R"roff(How the terminal shows the chart:
.B kitty
or
.B sixel
(exact pixels),
.B braille
(characters, the lines as braille dots),
.B ascii
(ASCII characters only),
.B words
(no chart: a line of words for each day and change, for a screen reader or a braille display), or
.BR auto ,
by default:
.B ascii
where the locale is not UTF\-8, else what the terminal answers when asked.)roff",
        take_graphics,
    },
    {
        "--window",
        0,
        "",
        ValueCompletion::none,
        "",
        "",
        "run in a desktop window",
        "run in a desktop window instead of the terminal",
        R"roff(Run in a desktop window instead of the terminal.)roff",
        take_window,
    },
    {
        "--scale",
        0,
        "N",
        ValueCompletion::scale,
        "",
        "",
        "the window's first size",
        "with --window: its first size, N times 640 x 480 (at 4:3) or 640 x 350 (at 1:1), from 1 to @LARGEST_SCALE@, "
        "@DEFAULT_SCALE@ by default; at most what the display has room for",
        R"roff(With
.BR \-\-window :
its first client size, N times 640 \(mu 480 at 4:3 or 640 \(mu 350 at 1:1, from 1 to @LARGEST_SCALE@; @DEFAULT_SCALE@ by
default. Where the display has no room for it, the largest size of that shape that fits.)roff",
        take_scale,
    },
    {
        "--aspect",
        0,
        "A",
        ValueCompletion::words,
        "4:3 1:1",
        "",
        "the window picture's shape",
        "with --window: the picture's shape, 4:3 (by default, as the monitor showed it) or 1:1 (square pixels); F11 or "
        "Alt+Enter switch fullscreen",
        R"roff(With
.BR \-\-window :
the shape of the picture:
.B 4:3
(by default), as the monitor this screen was made for showed its 640 \(mu 350 pixels, or
.B 1:1
(square pixels). The picture is the largest of its shape that fits the window, centred on
black, and sharp at any size (a whole\-factor enlargement, then a smooth step down). F11 and
Alt+Enter switch fullscreen on and off; they are no keys for the program.)roff",
        take_aspect,
    },
    {
        "--help",
        'h',
        "",
        ValueCompletion::none,
        "",
        "",
        "show the options and exit",
        "show this and exit",
        R"roff(Show the options and exit.)roff",
        take_help,
    },
    {
        "--version",
        'V',
        "",
        ValueCompletion::none,
        "",
        "",
        "show the version and exit",
        "show the version and exit",
        R"roff(Show the version and exit.)roff",
        take_version,
    },
};
}  // namespace

// A view of the static table, valid as long as the program runs; nothing is copied.
std::span<const OptionSpec> all_options() { return option_table; }

// A const at namespace scope would be local to this file; the extern declaration in the header is
// what lets the build tool link to it. Unlike a row's `manual`, this text brings its own last line
// end and does not go through filled_in, so an @...@ mark here would be printed as it stands.
const std::string_view manual_after_options = R"roff(.PP
Options that do not go together, and an option given twice, are refused.
.B \-\-
ends the options; the program takes no operands, and refuses one with a line that names it.
When what it writes to standard output (the help, the version) does not reach its place, it
says so and exits with status 1.
)roff";

// Goes from an output back to its row, for callers that need the option's name or ending:
// OutputId::days gives the row of "--days". The reference is to the static table and stays valid.
const OptionSpec& output_option(OutputId id) {
    for (const OptionSpec& option : option_table) {
        // `output` is null in the rows that name no output, so it is tested before its id is read.
        if (option.output && option.output->id == id) return option;
    }
    std::abort();  // every output has its option: a table without one is a fault of the build
}

// Exact names only: "--key" finds nothing here and is a case for near_miss. A word with its value
// attached, such as "--days=a.csv", matches no row either, so the caller cuts it at the "=" first.
const OptionSpec* find_option(std::string_view name) {
    for (const OptionSpec& option : option_table) {
        if (name == option.name) return &option;
        // A short_name of 0 means that there is none, and the size is checked before the
        // characters are read, so an empty word is harmless. Short options in one word ("-hV") are
        // not taken apart.
        if (option.short_name && name.size() == 2 && name[0] == '-' && name[1] == option.short_name) return &option;
    }
    return nullptr;
}

namespace {

// Whether `a` becomes `b` in at most two edits (a character put in, left out or changed). Words
// longer than an option by more than two are never within it: the cost stays that of the
// options' lengths, whatever the word's.
bool within_two_edits(std::string_view a, std::string_view b) {
    // One edit changes the length by one at most, so a difference of three or more already rules
    // the pair out. The 2 is added rather than the sizes subtracted, because an unsigned
    // difference would wrap.
    if (a.size() > b.size() + 2 || b.size() > a.size() + 2) return false;
    // Levenshtein distance by rows, capped: both words are short here.
    std::string_view longer = a.size() >= b.size() ? a : b, shorter = a.size() >= b.size() ? b : a;
    // One row of the distance table is enough, as each row needs only the one before it. It runs
    // along the shorter word; the distance is the same both ways, so swapping the words does no
    // harm.
    size_t row[24];
    // Keeps the writes below inside the array: the shorter word may have 23 characters, with one
    // place more for the empty beginning. An option name longer than that would never be suggested
    // for a word as long as itself.
    if (shorter.size() + 1 > std::size(row)) return false;
    // Before any character of the longer word is read, j characters have to be put in to reach the
    // first j of the shorter one.
    for (size_t j = 0; j <= shorter.size(); ++j) row[j] = j;
    // After round i, row[j] is the distance between the first i characters of the longer word and
    // the first j of the shorter. For "ab" and "ac" the row goes from 0 1 2 to 1 0 1 and then 2 1
    // 1; the last figure, 1, is the result.
    for (size_t i = 1; i <= longer.size(); ++i) {
        // Keeps the previous round's row[j - 1], which the inner loop has overwritten by the time
        // it is needed.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= shorter.size(); ++j) {
            const size_t above = row[j];
            // The cheapest of three ways: leave out the longer word's character (row[j] is still
            // the previous round's), put in the shorter word's (row[j - 1] is already this
            // round's), or pair the two, which costs 1 only where they differ. Two letters swapped
            // count as two edits, so "--dyas" is still within reach of "--days".
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (longer[i - 1] != shorter[j - 1])});
            diagonal = above;
        }
    }
    return row[shorter.size()] <= 2;
}

// The one option that `matches`, or null where none or several do.
template <typename Match>
const OptionSpec* the_one(Match matches) {
    const OptionSpec* found = nullptr;
    for (const OptionSpec& option : option_table) {
        if (!matches(option.name)) continue;
        // A second match makes the answer a guess, so the search stops with none.
        if (found) return nullptr;
        found = &option;
    }
    return found;
}

}  // namespace

// Beginnings are tried before edits, because a short beginning can be many edits away: "--gr" is
// six characters short of "--graphics" but begins nothing else. "--key" begins both --keys and
// --keys-file, so the first search gives nothing, and the second settles on --keys, one edit away.
// "--plat" is one edit from both --plan and --plot and gets no suggestion.
const OptionSpec* near_miss(std::string_view word) {
    // A bare "--" begins every name and says nothing about which was meant.
    if (word.size() > 2 && word.starts_with("--")) {
        if (const OptionSpec* begun = the_one([&](std::string_view name) { return name.starts_with(word); }))
            return begun;
    }
    // Only long names are compared. The shortest have six characters, so an unknown short option
    // such as "-x" is too short to be near one of them.
    return the_one([&](std::string_view name) { return within_two_edits(word, name); });
}

// Works on a copy. Text without a mark comes back unchanged, and a misspelt mark stays in it as it
// is.
std::string filled_in(std::string_view text) {
    std::string out(text);
    const std::pair<std::string_view, std::string> figures[] = {
        {"@LARGEST_SCALE@", std::to_string(device::largest_scale)},
        {"@DEFAULT_SCALE@", std::to_string(device::window::default_window_scale)},
    };
    for (const auto& [name, figure] : figures) {
        // Searches from the start again after each replacement. That ends because the figures are
        // plain numbers: a replacement that contained its own mark would loop for ever.
        for (size_t at; (at = out.find(name)) != std::string::npos;) out.replace(at, name.size(), figure);
    }
    return out;
}

namespace {

// One rule of what does not go together: its message where `options` breaks it, else nothing.
using Rule = std::optional<std::string> (*)(const Options& options);

// "A and B exclude each other", "A is for the terminal, not for B", "A needs B": each rule
// written once, in the order they are asked.
constexpr Rule rules[] = {
    [](const Options& o) -> std::optional<std::string> {
        // These tests ask whether an option was given, not what it holds. With all three given,
        // this pair is the one reported.
        if (o.keys && o.keys_file) return "--keys and --keys-file exclude each other";
        if (o.plan && o.keys) return "--plan and --keys exclude each other";
        if (o.plan && o.keys_file) return "--plan and --keys-file exclude each other";
        return std::nullopt;
    },
    [](const Options& o) -> std::optional<std::string> {
        // Stands before the --graphics rule, so --window, --screenshot and --graphics together are
        // answered with this message.
        if (o.window && o.screenshot) return "--window and --screenshot exclude each other";
        return std::nullopt;
    },
    [](const Options& o) -> std::optional<std::string> {
        if (!o.graphics) return std::nullopt;
        if (o.window) return "--graphics is for the terminal, not for --window";
        if (o.screenshot) return "--graphics is for the terminal, not for --screenshot";
        // An unset keys_file compares unequal to "-", so no separate test is needed. A script from
        // a named file passes here; only one from standard input rules the terminal's chart out.
        if (o.keys_file == "-") return "--graphics is for the terminal, not for --keys-file -";
        return std::nullopt;
    },
    [](const Options& o) -> std::optional<std::string> {
        // Can be judged only when the whole line has been taken: "--scale 2 --window" is as good
        // as "--window --scale 2".
        if (o.scale && !o.window) return "--scale needs --window";
        if (o.aspect && !o.window) return "--aspect needs --window";
        if (o.screenshot && !o.scripted()) return "--screenshot needs --keys or --keys-file";
        return std::nullopt;
    },
    standard_output_conflict,
    [](const Options& o) -> std::optional<std::string> {
        // The name is read only after the test that there is one. The endings are decided by
        // can_save_as; the message here and the row's `words` repeat them, so a new picture format
        // touches all three.
        if (o.screenshot && !device::HeadlessDevice::can_save_as(*o.screenshot)) {
            return "screenshot file '" + device::printable(*o.screenshot) + "' must end in .png or .txt";
        }
        return std::nullopt;
    },
};

}  // namespace

// Call it after the last option has been taken, since a rule may depend on one that comes later on
// the line. It stops at the first broken rule, so a user with several faults sees one at a time,
// and the order of `rules` decides which.
std::optional<std::string> first_conflict(const Options& options) {
    for (const Rule rule : rules) {
        if (auto fault = rule(options)) return fault;
    }
    return std::nullopt;
}

}  // namespace app
