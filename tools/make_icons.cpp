// Draws the web page's icons from the program's own picture: the chart's frame in green, the
// red line under which a test is passed, and a plan's curve by the program's saturation rule
// (a high day adds 100, then a tenth dissipates), magenta where it climbs on high days and cyan
// where it decays, in the screen's palette. Writes them as 16-colour PNGs.
//
// usage: make_icons FOLDER   (writes icon-192.png, icon-512.png and icon-maskable.png)
//        make_icons --window-icon FILE.cpp   (the desktop window's icon, as C++)
//        make_icons --plan   (prints the plan drawn, a day a line: day,high,level,colour; a test
//                            holds it to the program's --days and colours for the same keys)
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/saturation.h"
#include "chart/colours.h"
#include "chart/grid.h"
#include "pc/palette.h"

namespace {

// The program's own colour numbers, as palette indices of the PNG.
constexpr auto green = static_cast<std::uint8_t>(chart::green), cyan = static_cast<std::uint8_t>(chart::cyan),
               red = static_cast<std::uint8_t>(chart::red), magenta = static_cast<std::uint8_t>(chart::magenta),
               grey = static_cast<std::uint8_t>(pc::light_grey);

struct Canvas {
    int size;
    std::vector<std::uint8_t> pixels;  // palette indices, row-major

    explicit Canvas(int side) : size(side), pixels(static_cast<size_t>(side * side), 0) {}

    // A dot of `width` pixels across at (x, y), in `colour`.
    void dot(double x, double y, double width, std::uint8_t colour) {
        const int half = static_cast<int>(std::ceil(width / 2));
        for (int dy = -half; dy <= half; ++dy) {
            for (int dx = -half; dx <= half; ++dx) {
                const int px = static_cast<int>(std::lround(x)) + dx, py = static_cast<int>(std::lround(y)) + dy;
                if (dx * dx + dy * dy > half * half || px < 0 || py < 0 || px >= size || py >= size) continue;
                pixels[static_cast<size_t>(py * size + px)] = colour;
            }
        }
    }
    void line(double x0, double y0, double x1, double y1, double width, std::uint8_t colour) {
        const int steps = std::max(1, static_cast<int>(std::hypot(x1 - x0, y1 - y0) * 2));
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width, colour);
        }
    }
};

// One day of the plan the icons draw: whether it was high, its level, and its segment's colour.
struct PlanDay {
    bool high;
    double level;
    std::uint8_t colour;
};

// Eight high days, then days without smoke, until the level is well under the red line.
std::vector<PlanDay> icon_plan() {
    constexpr int days = 36;
    std::vector<PlanDay> plan;
    double level = 0;
    for (int day = 1; day <= days; ++day) {
        const bool high = day <= 8;
        if (high) level += app::high_day_gain;  // the program's rule, as its calculator run applies it
        plan.push_back(PlanDay{high, level, high ? magenta : cyan});
        level = app::after_a_day_without_smoke(level);
    }
    return plan;
}

// The chart inside the square from `inset` (a share of the side) to the other edge.
Canvas draw_icon(int size, double inset) {
    Canvas canvas(size);
    const double left = size * inset, right = size * (1 - inset), top = size * inset, bottom = size * (1 - inset);
    const double stroke = std::max(2.0, size / 64.0);
    // The scale is 0 to 600 %, so that the red line stands clear of the axis.
    const std::vector<PlanDay> plan = icon_plan();
    const int days = static_cast<int>(plan.size());
    const auto y_of = [&](double level) { return bottom - level / 600 * (bottom - top); };
    const auto x_of = [&](int day) { return left + (right - left) * day / days; };
    const double line = chart::red_line_level();
    canvas.line(left, y_of(line), right, y_of(line), stroke, red);  // the red line, where the chart has it
    double shown = 0;
    for (int day = 1; day <= days; ++day) {
        const PlanDay& today = plan[static_cast<size_t>(day - 1)];
        canvas.line(x_of(day - 1), y_of(shown), x_of(day), y_of(today.level), stroke * 1.5, today.colour);
        shown = today.level;
    }
    for (int tick = 0; tick <= days; tick += 4)
        canvas.line(x_of(tick), bottom, x_of(tick), bottom + stroke * 3, stroke, green);
    canvas.line(left, top, left, bottom, stroke, green);
    canvas.line(left, bottom, right, bottom, stroke, green);
    canvas.line(left, top, right, top, stroke, grey);
    canvas.line(right, top, right, bottom, stroke, grey);
    return canvas;
}

void put_chunk(std::string& out, const char* type, const std::string& data) {
    const auto be32 = [&](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
    };
    be32(static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    be32(static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// The canvas as an 8-bit palette PNG in the screen's 16 colours.
bool write_png(const Canvas& canvas, const std::string& path) {
    std::string header;
    for (const std::uint32_t value :
         {static_cast<std::uint32_t>(canvas.size), static_cast<std::uint32_t>(canvas.size)}) {
        for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>((value >> shift) & 0xFF);
    }
    header += std::string("\x08\x03\x00\x00\x00", 5);  // 8 bits, palette, deflate, no filter choice, no interlace
    std::string palette;
    for (const auto& colour : pc::ega_palette)
        palette += {static_cast<char>(colour.r), static_cast<char>(colour.g), static_cast<char>(colour.b)};
    std::string raw;
    for (int y = 0; y < canvas.size; ++y) {
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(&canvas.pixels[static_cast<size_t>(y * canvas.size)]),
                   static_cast<size_t>(canvas.size));
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packed_size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), 9) != Z_OK) {
        return false;
    }
    packed.resize(packed_size);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    put_chunk(png, "IHDR", header);
    put_chunk(png, "PLTE", palette);
    put_chunk(png, "IDAT", packed);
    put_chunk(png, "IEND", "");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    return std::fclose(file) == 0 && ok;
}

}  // namespace

// The plan as lines of day,high,level,colour, the level with six decimals at most, as --days
// writes it.
void print_plan() {
    int day = 0;
    for (const PlanDay& today : icon_plan()) {
        char level[64];
        std::snprintf(level, sizeof level, "%.6f", today.level);
        std::string text = level;
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
        std::printf("%d,%d,%s,%d\n", ++day, today.high ? 1 : 0, text.c_str(), today.colour);
    }
}

// The desktop window's icon as C++: its palette indices, row by row, for the window's module.
bool write_window_icon(const std::string& path) {
    constexpr int side = 64;
    const Canvas canvas = draw_icon(side, 0.12);
    std::string out =
        "// Made by the build (make_icons --window-icon): the window's icon, drawn as the page's are, as\n"
        "// palette indices row by row.\n"
        "#include \"device/window/window_icon.h\"\n\n"
        "namespace device::window {\n\n"
        "static_assert(window_icon_side == " +
        std::to_string(side) +
        ");\n"
        "const unsigned char window_icon[window_icon_side * window_icon_side] = {";
    for (size_t i = 0; i < canvas.pixels.size(); ++i) {
        out += (i % side == 0 ? "\n    " : " ") + std::to_string(canvas.pixels[i]) + ",";
    }
    out += "\n};\n\n}  // namespace device::window\n";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && ok;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--window-icon") {
        if (write_window_icon(argv[2])) return 0;
        std::fprintf(stderr, "make_icons: cannot write the window's icon to %s\n", argv[2]);
        return 1;
    }
    if (argc != 2) {
        std::fputs("usage: make_icons FOLDER | --plan | --window-icon FILE.cpp\n", stderr);
        return 2;
    }
    if (std::string(argv[1]) == "--plan") {
        print_plan();
        return 0;
    }
    const std::string folder = argv[1];
    // A maskable icon keeps what matters inside the middle 80 %: the launcher may cut the rest.
    const bool ok = write_png(draw_icon(192, 0.12), folder + "/icon-192.png") &&
                    write_png(draw_icon(512, 0.12), folder + "/icon-512.png") &&
                    write_png(draw_icon(512, 0.22), folder + "/icon-maskable.png");
    if (!ok) {
        std::fprintf(stderr, "make_icons: cannot write the icons in %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
