// Plays a fixed key script through the program, takes the frame the terminal would be sent after
// each key, and writes the same frames with the terminal renderer (both colour modes), with
// ncurses' own refresh, and as sixel and kitty images; prints the bytes per key of each, side by
// side. Then measures keys per second headless and through the terminal device in a
// pseudo-terminal, and the time to the first frame. Each figure shows beside the last run's.
//
// usage: terminal_bench [--quick] [--last FILE] [KEYS]   (KEYS as for --keys; a fixed script of
// 272 keys by default; FILE keeps the figures of the last run, and gets this run's; --quick
// times 2,000 keys instead of 100,000 and 20,000, to show that the benchmark runs)
#include <curses.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "bench/last_run.h"
#include "bench/speed.h"
#include "device/key_script.h"
#include "device/run_on.h"
#include "device/screen_keeper.h"
#include "device/terminal/pixel_renderer.h"
#include "device/terminal/terminal_renderer.h"
#include "pc/machine.h"
#include "tests/device/recording_device.h"

namespace {

using Frames = std::vector<view::CellView>;

// A week of highs, a fortnight of abstinence, stray keys, a fresh screen, and a long run that
// wraps the curve and scrolls the log.
std::string default_script() {
    std::string keys = "\\r";
    for (int round = 0; round < 6; ++round) keys += "1111111" + std::string(14, '2') + "x1q2" + "12121";
    keys += "3" + std::string(60, '1') + std::string(30, '2');
    return keys;
}

struct Measure {
    size_t first = 0;      // bytes of the first frame, drawn whole
    size_t rest = 0;       // bytes of all later frames
    double rest_ms = 0.0;  // time spent writing the later frames
};

double milliseconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Our writer as the terminal device uses it: each frame, then the cursor to the newest log line.
Measure measure_renderer(const RecordingDevice& device, device::terminal::ColourMode mode) {
    const Frames& frames = device.frames;
    device::terminal::TerminalRenderer renderer(mode);
    Measure m;
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        size_t bytes = renderer.render(frames[i]).size();
        if (device.rest_rows[i] >= 0) bytes += renderer.rest_at(device.rest_rows[i]).size();
        if (i > 0) m.rest_ms += milliseconds_since(start);
        (i == 0 ? m.first : m.rest) += bytes;
    }
    return m;
}

Measure measure_pixels(const RecordingDevice& device, device::terminal::Drawing protocol,
                       const device::terminal::TerminalGeometry& terminal) {
    device::terminal::PixelRenderer renderer(protocol);
    device::ScreenKeeper keeper;  // what the terminal device hands the renderer
    const auto text = std::make_unique<pc::TextScreen>();
    Measure m;
    for (size_t i = 0; i < device.pixel_frames.size(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        const pc::PixelScreen& frame = *device.pixel_frames[i];
        keeper.presented(pc::Frame{pc::Mode::graphics, frame, *text, frame.damage}, pc::Settler{});
        const auto update = keeper.show(device::ScreenKeeper::Clock::now());
        const size_t bytes =
            update ? renderer.render(update->pixels, update->before, update->changed, terminal).size() : 0;
        if (i > 0) m.rest_ms += milliseconds_since(start);
        (i == 0 ? m.first : m.rest) += bytes;
    }
    return m;
}

// ncurses on an xterm-256color of 80 x 25, writing into a file whose growth is counted.
Measure measure_ncurses(const Frames& frames) {
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    std::FILE* out = std::tmpfile();
    std::FILE* in = std::fopen("/dev/null", "r");
    SCREEN* screen = newterm("xterm-256color", out, in);
    if (!screen) {
        std::fprintf(stderr, "terminal_bench: ncurses cannot start xterm-256color\n");
        std::exit(1);
    }
    set_term(screen);
    start_color();
    constexpr short ansi_of_ega[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (short c = 0; c < 16; ++c) init_pair(static_cast<short>(c + 1), ansi_of_ega[c], COLOR_BLACK);
    Measure m;
    long written = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        for (int row = 0; row < pc::text_rows; ++row) {
            for (int column = 0; column < pc::text_columns; ++column) {
                const view::ViewCell& cell = frames[i][row * pc::text_columns + column];
                const wchar_t text[2] = {static_cast<wchar_t>(cell.ch), 0};
                cchar_t wide{};
                setcchar(&wide, text, A_NORMAL, static_cast<short>(cell.colour + 1), nullptr);
                mvadd_wch(row, column, &wide);
            }
        }
        refresh();
        std::fflush(out);
        if (i > 0) m.rest_ms += milliseconds_since(start);
        const long now = std::ftell(out);
        (i == 0 ? m.first : m.rest) += static_cast<size_t>(now - written);
        written = now;
    }
    endwin();
    delscreen(screen);
    std::fclose(out);
    std::fclose(in);
    return m;
}

void print_row(bench::LastRun& last, const char* name, const Measure& m, size_t keys) {
    const double per_key = static_cast<double>(keys);
    const double bytes_per_key = static_cast<double>(m.rest) / per_key;
    std::printf("%-28s %12zu %14.1f %10s %12zu %11.3f\n", name, m.first, bytes_per_key,
                last.last(std::string(name) + " bytes per key").c_str(), m.first + m.rest, m.rest_ms / per_key);
    last.record(std::string(name) + " bytes per key", bytes_per_key);
}

void print_figure(bench::LastRun& last, const char* name, double value, const char* unit) {
    std::printf("%-52s %12.0f %s  (last: %s)\n", name, value, unit, last.last(name).c_str());
    last.record(name, value);
}

// The default script again and again, `count` keys after the first Enter.
std::string long_script(const std::string& script, size_t count) {
    const std::string body = script.substr(2);  // without the leading "\\r"
    std::string keys;
    while (keys.size() < count) keys += body;
    keys.resize(count);
    return keys;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C.UTF-8");
    int first = 1;
    std::string last_path;
    bool quick = false;
    if (argc > first && std::string(argv[first]) == "--quick") {
        quick = true;
        ++first;
    }
    if (argc > first + 1 && std::string(argv[first]) == "--last") {
        last_path = argv[first + 1];
        first += 2;
    }
    std::string full_program, minimal_program;
    if (argc > first + 2 && std::string(argv[first]) == "--start") {
        full_program = argv[first + 1];
        minimal_program = argv[first + 2];
        first += 3;
    }
    bench::LastRun last(last_path);
    const std::string script = argc > first ? argv[first] : default_script();
    std::string error;
    const auto keys = device::parse_key_script(script, error);
    if (!keys) {
        std::fprintf(stderr, "terminal_bench: %s\n", error.c_str());
        return 2;
    }

    RecordingDevice device(*keys);
    device.keep_pixels = true;
    pc::attach(device);
    app::run_program();
    pc::detach();

    const Frames& frames = device.frames;
    const size_t later_keys = frames.size() - 1;
    std::printf("%zu keys, %zu frames (the set-up screen, then one per key)\n\n", keys->size(), frames.size());
    std::printf("%-28s %12s %14s %10s %12s %11s\n", "writer", "first frame", "bytes per key", "last", "total",
                "ms per key");
    print_row(last, "ours, 16 colours", measure_renderer(device, device::terminal::ColourMode::ansi16), later_keys);
    print_row(last, "ours, 24-bit colour", measure_renderer(device, device::terminal::ColourMode::truecolor),
              later_keys);
    print_row(last, "ncurses, xterm-256color", measure_ncurses(frames), later_keys);
    const device::terminal::TerminalGeometry at_scale_1{100, 30, 1000, 600}, at_scale_2{160, 50, 1600, 1000};
    print_row(last, "sixel, scale 1", measure_pixels(device, device::terminal::Drawing::sixel, at_scale_1), later_keys);
    print_row(last, "kitty, scale 1", measure_pixels(device, device::terminal::Drawing::kitty, at_scale_1), later_keys);
    print_row(last, "sixel, scale 2", measure_pixels(device, device::terminal::Drawing::sixel, at_scale_2), later_keys);
    print_row(last, "kitty, scale 2", measure_pixels(device, device::terminal::Drawing::kitty, at_scale_2), later_keys);

    std::printf("\n");
    std::string headless_keys = "\\r" + long_script(script, quick ? 2000 : 100000);
    const auto many = device::parse_key_script(headless_keys, error);
    print_figure(last, "keys per second, headless (100,000 keys)", bench::headless_keys_per_second(*many), "keys/s");
    {
        const size_t mix_keys = quick ? 2000 : 1000000;
        const std::string path = "/tmp/quentorvallium-bench-mix-" + std::to_string(getpid()) + ".txt";
        if (std::FILE* file = std::fopen(path.c_str(), "w")) {
            const std::string mix = bench::realistic_mix(mix_keys);
            std::fwrite(mix.data(), 1, mix.size(), file);
            std::fclose(file);
            const double per_second = bench::headless_file_keys_per_second(path, mix_keys);
            print_figure(last, "keys per second, headless, 1,000,000 keys of the mix from a file", per_second,
                         "keys/s");
            // The goal: 1.25 times as fast as before the log's interior was marked owed only
            // where it changed, when a key cost 0.564 us on the machine of docs/performance.md.
            std::printf("%-52s %12.3f us  (goal: at most 0.451)\n", "  a key of the mix", 1e6 / per_second);
            std::remove(path.c_str());
        }
    }
    {
        // A dense chart: ten sweeps of the mix drawn over each other, with no fresh screen.
        std::string dense = bench::realistic_mix(410);
        dense.erase(std::remove(dense.begin(), dense.end(), '3'), dense.end());
        RecordingDevice chart(*device::parse_key_script(dense, error));
        chart.keep_pixels = true;
        device::run_on(chart, app::run_program);
        const double ms = bench::cell_view_ms(*chart.pixel_frames.back());
        std::printf("%-52s %12.3f ms  (last: %s)\n", "cell view of a whole dense chart", ms,
                    last.last("cell view of a whole dense chart").c_str());
        last.record("cell view of a whole dense chart", ms);
    }
    const std::string burst = long_script(script, quick ? 2000 : 20000);
    const auto raw_burst = device::parse_key_script(burst, error);
    std::string burst_bytes;
    for (const auto& key : *raw_burst) burst_bytes += static_cast<char>(key.code);
    const bench::TerminalSpeed speed = bench::terminal_speed(burst_bytes, 100, 30);
    print_figure(last, "keys per second, terminal in a pty (20,000 at once)", speed.keys_per_second, "keys/s");
    print_figure(last, "bytes written for those 20,000 keys", static_cast<double>(speed.bytes), "bytes");
    print_figure(last, "time to the first frame, terminal in a pty", speed.first_frame_ms, "ms");
    if (!full_program.empty()) {
        // The full program against one built without the window and sixel, both release builds.
        const bench::StartCost full = bench::start_cost(full_program, quick ? 3 : 15);
        const bench::StartCost minimal = bench::start_cost(minimal_program, quick ? 3 : 15);
        print_figure(last, "shared libraries mapped at the explanation screen", full.libraries, "libraries");
        print_figure(last, "... in the build without the window and sixel", minimal.libraries, "libraries");
        std::printf("%-52s %12.2f ms  (last: %s)\n", "spawn to the explanation screen, in a pty", full.ms,
                    last.last("spawn to the explanation screen, in a pty").c_str());
        last.record("spawn to the explanation screen, in a pty", full.ms);
        std::printf("%-52s %12.2f ms  (last: %s)\n", "... in the build without the window and sixel", minimal.ms,
                    last.last("spawn, the build without the window and sixel").c_str());
        last.record("spawn, the build without the window and sixel", minimal.ms);
        std::printf("%-52s %12.2f x\n", "... the full build against it", full.ms / minimal.ms);
        std::printf("%-52s %12.2f MiB  (last: %s)\n", "peak resident size at the explanation screen", full.peak_mib,
                    last.last("peak resident size at the explanation screen").c_str());
        last.record("peak resident size at the explanation screen", full.peak_mib);
    }
    if (!last_path.empty() && !last.save()) {
        std::fprintf(stderr, "terminal_bench: cannot write %s\n", last_path.c_str());
        return 1;
    }
    return 0;
}
