// quentorvallium: the program on the device that the command line chooses.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "app/day_log.h"
#include "app/days_csv.h"
#include "app/last_key.h"
#include "app/options.h"
#include "app/outputs.h"
#include "app/plan_plot.h"
#include "app/plan_svg.h"
#include "app/plan_words.h"
#include "app/program.h"
#include "device/headless.h"
#include "device/key_script.h"
#include "device/key_source.h"
#include "device/keys_first.h"
#include "device/last_wait.h"
#include "device/output_node.h"
#include "device/plan_file.h"
#include "device/run_on.h"
#include "device/terminal/environment.h"
#include "device/terminal/terminal_device.h"
#include "device/terminal/words_device.h"
#include "device/window/open_window.h"
#include "dos/dos.h"

namespace {

using dos::usage_status;

void complain(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", std::string(dos::program_name).c_str(), message.c_str());
}

// The plan of --plan, where it is given: opened before the first key, closed at the end.
std::unique_ptr<device::PlanFile> plan;

// Runs the program on a device that is already open, the key script `first` (if any) playing
// before the device's own keys, which are added to the plan where there is one. A fault in the
// script ends the run there, with status 2; so does a plan whose keys end the program before
// their last.
int run_on(pc::Device& device, std::unique_ptr<device::KeySource> first = nullptr) {
    std::optional<device::PlanRecorder> recorder;
    pc::Device& typed = plan ? recorder.emplace(device, *plan) : device;
    if (!first) return device::run_on(typed, app::run_program);
    device::KeysFirst keys_first(std::move(first), typed);
    const int status = device::run_on(keys_first, app::run_program);
    if (const auto fault = keys_first.fault()) {
        device.release();  // the reason is read where the program was started
        complain(*fault);
        return usage_status;
    }
    if (plan && keys_first.script_left()) {
        device.release();
        complain(device::printable(plan->path()) +
                 " cannot go on: its keys end the program before their last (an Escape in it ends the chart); it is "
                 "left as it was");
        return usage_status;
    }
    return status;
}

// The keys of --keys or --keys-file, or null with the reason in `error`.
std::unique_ptr<device::KeySource> script_keys(const app::Options& options, std::string& error) {
    if (options.keys) return std::make_unique<device::KeyList>(*options.keys);
    return device::open_key_script(*options.keys_file, error);
}

// Whether a key script plays where the user then goes on typing, as a link does on the page:
// in the window, or in the terminal where standard input and output are both one; not with a
// screenshot, nor where standard input is the script or standard output the table of days.
bool plays_on_a_device(const app::Options& options) {
    if (options.screenshot) return false;
    if (options.window) return true;
    return options.keys_file != "-" && !app::writes_standard_output(options) && isatty(STDIN_FILENO) &&
           isatty(STDOUT_FILENO);
}

// Ends what --help or --version wrote to standard output, as careful tools do: output that did
// not reach its place (a closed descriptor, a full disk, a broken pipe) is a failure, status 1,
// told with the reason of the call that failed.
int print_and_close(const std::string& text) {
    const int reason = device::write_standard_output(text);
    if (!reason) return 0;
    complain(std::string("cannot write to standard output: ") + std::strerror(reason));
    return 1;
}

// Writes one output, saying why where it could not be. False then.
bool write_told(const app::Options& options, app::Outputs& outputs, app::OutputId id, const std::string& contents) {
    const auto fault = app::write_output(options, outputs, id, contents);
    if (fault) complain(*fault);
    return !fault;
}

// The table of days (--days), each line added to its output as the day is logged, a block of
// lines at a time: it costs the same memory at any length of plan.
class DaysToOutput : public app::DaysCsv {
public:
    DaysToOutput(const app::Options& options, app::Outputs& outputs) : options_(options), outputs_(outputs) {}

private:
    void spill(std::string& rows) override {
        app::add_to_output(options_, outputs_, app::OutputId::days, rows);
        rows.clear();
    }
    const app::Options& options_;
    app::Outputs& outputs_;
};

// What the run's days feed: the table and the whole plan's picture, where they are asked for.
struct DayOutputs {
    std::optional<DaysToOutput> days;
    std::optional<app::PlanPlotKeeper> plot;
    DayOutputs(const app::Options& options, app::Outputs& outputs) {
        if (options.days) app::observe_days(days.emplace(options, outputs));
        if (options.plot) app::observe_days(plot.emplace());
    }
};

// After a run that ended with `status`: with status 0, the table of days (--days) and the whole
// plan's picture (--plot) written. The status the program ends with.
int write_at_end(const app::Options& options, app::Outputs& outputs, DayOutputs& fed, int status) {
    if (status != 0) return status;
    if (fed.days) {
        fed.days->flush();
        if (!write_told(options, outputs, app::OutputId::days, "")) return 1;
    }
    if (fed.plot && !write_told(options, outputs, app::OutputId::plot,
                                app::plan_svg(fed.plot->plot(), app::last_day_of_this_run())))
        return 1;
    return status;
}

// Runs on the scripted keys. With a screenshot, the screen as it was when the keys ran out, or
// as the program left it if it ended first. A fault in a key script ends the run where it is
// read, with status 2 and no screenshot.
int run_headless(const app::Options& options, app::Outputs& outputs) {
    std::string error;
    std::unique_ptr<device::KeySource> keys = script_keys(options, error);
    if (!keys) {
        complain(error);
        return usage_status;
    }
    device::HeadlessDevice device(std::move(keys));
    device::ScreenAtLastWait last_wait(device, app::is_last_key);
    const int status = device::run_on(last_wait, app::run_program);
    if (const auto fault = device.keys_fault()) {
        complain(*fault);
        return usage_status;
    }
    if (!options.screenshot) return status;
    const std::string bytes = last_wait.screenshot(*options.screenshot);
    if (bytes.empty()) {
        complain("cannot write " + device::printable(*options.screenshot) + ": the picture could not be encoded");
        return 1;
    }
    return write_told(options, outputs, app::OutputId::screenshot, bytes) ? 0 : 1;
}

int run_in_window(const app::Options& options, std::unique_ptr<device::KeySource> first) {
    std::string error;
    const auto device =
        device::window::open_window(options.scale.value_or(device::window::default_window_scale),
                                    options.aspect.value_or(device::window::Aspect::four_to_three), error);
    if (!device) {
        complain("cannot open a window: " + error);
        return usage_status;
    }
    return run_on(*device, std::move(first));
}

// Runs in the terminal as lines of words: the chart's events said by the program's sentences,
// and its end.
int run_in_words(std::unique_ptr<device::KeySource> first) {
    device::terminal::WordsDevice device(STDIN_FILENO, STDOUT_FILENO);
    std::string error;
    if (!device.start(error)) {
        complain(error);
        return 1;
    }
    const auto say = [](void* to, std::string_view line) {
        static_cast<device::terminal::WordsDevice*>(to)->say(line);
    };
    app::PlanLines lines(say, &device);
    app::observe_days(lines);
    const int status = run_on(device, std::move(first));
    if (status == 0) device.say(app::ended_words);
    return status;
}

// Runs in the terminal that started the program: the default.
int run_in_terminal(const app::Options& options, std::unique_ptr<device::KeySource> first) {
    const device::terminal::GraphicsChoice graphics = options.graphics.value_or(device::terminal::GraphicsChoice{});
    if (graphics.forced && !device::terminal::can_send(*graphics.forced)) {
        complain("this build has no sixel pictures (it was built with QV_SIXEL=OFF)");
        return usage_status;
    }
    if (graphics.forced == device::terminal::Drawing::kitty) {
        if (const auto inside = device::terminal::multiplexer()) {
            complain("--graphics kitty cannot show here: " + *inside +
                     " does not pass kitty pictures on to the terminal (use --graphics braille, or run outside " +
                     *inside + ")");
            return usage_status;
        }
    }
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        complain(
            "needs a terminal; use --keys KEYS with --screenshot FILE to run without one, or --window for a desktop "
            "window");
        return usage_status;
    }
    // A dumb terminal takes lines of words, its one way; any terminal takes them when asked.
    const auto why = device::terminal::terminal_unusable();
    const bool dumb = device::terminal::terminal_is_dumb();
    if (graphics.words || (dumb && !graphics.forced)) return run_in_words(std::move(first));
    if (why) {
        complain(*why + ", so the terminal may not move its cursor: use --graphics words for lines of words, which " +
                 "work anywhere, --window for a desktop window, or --keys KEYS with --screenshot FILE to run without " +
                 "a terminal");
        return usage_status;
    }
    device::terminal::TerminalDevice device(STDIN_FILENO, STDOUT_FILENO,
                                            device::terminal::colour_mode_from_environment(), graphics,
                                            device::terminal::locale_is_utf8());
    device.rest_cursor_on(app::newest_log_line_row);  // on the day just logged
    std::string error;
    if (!device.start(error)) {
        complain(error);
        return 1;
    }
    return run_on(device, std::move(first));
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = app::parse_options(argc, argv, error);
    if (!options) {
        complain(error);
        return usage_status;
    }
    if (options->help) return print_and_close(app::usage_text());
    // The build's version (CMake's project), not the screen's "Ver. 1.0".
    if (options->version) return print_and_close(app::version_text());
    app::Outputs outputs;
    if (const auto fault = app::check_outputs(*options, outputs)) {
        complain(*fault);
        return usage_status;
    }
    const bool on_a_device = !options->scripted() || plays_on_a_device(*options);
    if (!on_a_device && !options->screenshot && !options->days && !options->plot) {
        complain(std::string(options->keys ? "--keys" : "--keys-file") +
                 " without a terminal runs unseen: add --screenshot FILE, --days FILE or --plot FILE to keep what it "
                 "plays");
        return usage_status;
    }
    // Streams open before the key script, as the shell's > would: a script that cannot be read
    // then gives their readers an end with nothing before it, not a wait for ever.
    if (const auto fault = app::open_streams(*options, outputs)) {
        complain(*fault);
        return usage_status;
    }
    std::unique_ptr<device::KeySource> first;
    if (options->scripted() && on_a_device && !(first = script_keys(*options, error))) {
        complain(error);
        return usage_status;
    }
    if (options->plan) {
        if (!(plan = device::PlanFile::open(*options->plan, error))) {
            complain(error);
            return usage_status;
        }
        first = plan->keys();
    }
    DayOutputs fed(*options, outputs);
    if (!on_a_device) return write_at_end(*options, outputs, fed, run_headless(*options, outputs));
    if (options->window) return write_at_end(*options, outputs, fed, run_in_window(*options, std::move(first)));
    return write_at_end(*options, outputs, fed, run_in_terminal(*options, std::move(first)));
}
