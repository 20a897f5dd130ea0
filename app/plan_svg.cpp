#include "app/plan_svg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "app/day_log.h"
#include "app/saturation.h"
#include "chart/colours.h"
#include "chart/grid.h"
#include "dos/dos.h"
#include "dos/format.h"

namespace app {
namespace {

// The axes' numbers and the labels in the plot, in the picture's units: 11 CSS pixels where the
// printed picture is shown at its narrowest.
constexpr double tick_size = 12;

// The chart's pen `colour` as the screen shows it: "#00aa00".
std::string colour_value(short colour) { return dos::format("#%06lx", dos::palette_rgb(colour)); }

// A coordinate to a hundredth of a unit, without trailing zeros: 80, 123.5, 376.25. Kept in
// place, to be handed to put as a %s.
struct Number {
    char text[32];
};
Number number(double value) {
    Number out{};
    std::strncpy(out.text, dos::without_trailing_zeros(dos::format("%.2f", value)).c_str(), sizeof out.text - 1);
    return out;
}

// A rectangle of the picture: something drawn there, or the room a label would take.
struct Box {
    double left, top, right, bottom;
    bool meets(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    bool inside(const Box& other) const {
        return left >= other.left && right <= other.right && top >= other.top && bottom <= other.bottom;
    }
};

// The SVG as it is written: every element is one put, printf-style (dos::format). Beside it, the
// boxes of what is drawn in the plot, which a label placed later must keep clear of.
struct Svg {
    std::string out;
    std::vector<Box> taken;

    void put(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        out += dos::vformat(format, args);
        va_end(args);
    }
    void text(double x, double y, const char* anchor, std::string_view words, const char* extra = "") {
        put("<text x=\"%s\" y=\"%s\" text-anchor=\"%s\"%s>", number(x).text, number(y).text, anchor, extra);
        out.append(words);
        out += "</text>\n";
    }
    // A segment of a curve from (x0, y0) to (x1, y1), as room taken.
    void take_segment(double x0, double y0, double x1, double y1, double spread = 1) {
        taken.push_back({std::min(x0, x1) - spread, std::min(y0, y1) - spread, std::max(x0, x1) + spread,
                         std::max(y0, y1) + spread});
    }
};

const char* plural(std::uint64_t count) { return count == 1 ? "" : "s"; }

// How wide `words` stand at `size`: each character at a little more than a wide sans-serif
// (DejaVu Sans) gives it, digits and "%" being the widest and a space half a letter, so that words
// given this room are never cut.
double width_of(std::string_view words, double size, bool bold = false) {
    double ems = 0;
    for (const char ch : words) ems += ch == ' ' ? 0.32 : (ch >= '0' && ch <= '9') || ch == '%' ? 0.64 : 0.56;
    return ems * size * (bold ? 1.1 : 1);
}

// A text in lines, each a view into its words.
struct Lines {
    std::array<std::string_view, 12> line{};
    size_t count = 0;
    double width = 0;   // the widest line's
    bool whole = true;  // every word has a line (at most 12)

    double height(double line_height) const { return static_cast<double>(count) * line_height; }
};

// `words` in lines no wider than `width`: whole clauses (each ending in ",") where they fit, else
// word by word; a word wider than the width has a line of its own.
Lines wrapped(std::string_view words, double size, double width, bool bold = false) {
    Lines lines;
    size_t start = 0, end = 0;  // the line being filled, in `words`
    const auto end_line = [&] {
        if (lines.count == lines.line.size()) {
            lines.whole = false;
            return;
        }
        lines.line[lines.count++] = words.substr(start, end - start);
        lines.width = std::max(lines.width, width_of(words.substr(start, end - start), size, bold));
    };
    const auto add = [&](size_t from, size_t to) {  // the piece words[from, to), after a space
        if (end > start && width_of(words.substr(start, to - start), size, bold) > width) end_line(), start = from;
        if (end == start) start = from;
        end = to;
    };
    for (size_t from = 0; from < words.size();) {
        const size_t comma = words.find(", ", from);
        const size_t clause_end = comma == std::string_view::npos ? words.size() : comma + 1;
        if (width_of(words.substr(from, clause_end - from), size, bold) <= width) {
            add(from, clause_end);
        } else {
            for (size_t word = from; word < clause_end;) {
                const size_t space = std::min(words.find(' ', word), clause_end);
                add(word, space);
                word = space + 1;
            }
        }
        from = clause_end + 1;
    }
    if (end > start) end_line();
    return lines;
}

// The smallest round step (1, 2, 2.5 or 5 times a power of ten; never 2.5 where `whole`) that
// cuts `span` into at most `most` parts.
double round_step(double span, int most, bool whole) {
    for (double power = 1;; power *= 10) {
        for (const double factor : {1.0, 2.0, 2.5, 5.0}) {
            if (whole && factor == 2.5) continue;
            if (span / (factor * power) <= std::max(most, 1)) return factor * power;
        }
    }
}

// A line of the legend: what is drawn, and what it means.
enum class Mark { line, dashed, bar };
struct LegendItem {
    short colour = 0;
    Mark mark = Mark::line;
    std::string_view words;
};
struct Legend {
    std::array<LegendItem, 6> items{};
    size_t count = 0;
};
struct PlacedItem {
    LegendItem item;
    double x = 0, y = 0;  // its mark's left, its first line's baseline
    Lines lines;
};

// Where each part of the picture stands, in its own units.
struct Frame {
    double width = 0, height = 0;
    bool printed = false;                             // the 800 x 480 picture: the red line labelled beside the plot
    double words_size = 13;                           // the legend's and the axes' titles
    double title_size = 18;                           // bold
    double title_top = 32;                            // the title's first baseline
    double left = 0, top = 0, right = 0, bottom = 0;  // the plot
    double strip_height = 12;                         // the high days' strip, just under the plot
    std::array<PlacedItem, 6> legend{};

    double strip_top() const { return bottom + 3; }
    double strip_bottom() const { return strip_top() + strip_height; }
};

// Days to x along one stretch of the plot.
struct Scale {
    double first = 0, last = 1;  // the days at its ends
    double left = 0, right = 0;  // their x
    double x(double day) const { return left + (day - first) * (right - left) / (last - first); }
};

// What the picture shows, and where. Built in place and never moved: the legend's lines are views
// into its words.
struct Layout {
    const PlanPlot& plot;
    std::optional<LoggedDay> last;  // the last day of the run now on
    int forecast = 0;               // the days without smoke after it until it is under the red line
    int runs = 0;                   // the runs with a day
    double top = 100;               // the y axis's end
    std::string title, strip_words, red_words;
    Legend legend;
    Frame frame;
    Scale main;                  // every day of the plan, and the forecast where it has room
    std::optional<Scale> close;  // after the break: the run's last days and the forecast
    size_t close_days = 0;       // the run's days the close view shows

    Layout(const PlanPlot& plot_, const std::optional<LoggedDay>& last_) : plot(plot_), last(last_) {}
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    double y(double level) const { return frame.bottom - level * (frame.bottom - frame.top) / top; }
    const Scale& forecast_scale() const { return close ? *close : main; }
    // How wide a column of the plot's days stands at the main scale.
    double column_width() const {
        return static_cast<double>(plot.days_a_column) * (main.right - main.left) / (main.last - main.first);
    }
};

// The legend's items laid out in rows from (left, top), wrapped to `width`; the height they take.
double lay_out_legend(Frame& frame, const Legend& legend, double left, double top, double width) {
    const double size = frame.words_size, line_height = size + 5, mark_width = 30, gap = 20;
    double x = left, y = top, row_height = 0;
    for (size_t i = 0; i < legend.count; ++i) {
        const Lines lines = wrapped(legend.items[i].words, size, width - mark_width);
        const double item_width = mark_width + lines.width;
        if (x > left && x + item_width > left + width) x = left, y += row_height, row_height = 0;
        row_height = std::max(row_height, lines.height(line_height) + 4);
        frame.legend[i] = {legend.items[i], x, y + size, lines};
        x += item_width + gap;
    }
    return y + row_height - top;
}

void set_legend(Layout& layout, bool printed) {
    Legend& legend = layout.legend;
    const auto add = [&](short colour, Mark mark, std::string_view words) {
        legend.items[legend.count++] = {colour, mark, words};
    };
    add(chart::magenta, Mark::line, "a high day (1)");
    add(chart::cyan, Mark::line, "a day without smoke (2)");
    add(chart::green, Mark::line, "before the first 1 or 2");
    if (layout.forecast > 0) add(chart::cyan, Mark::dashed, "forecast: days without smoke");
    const double span = static_cast<double>(layout.plot.days_a_column);
    layout.strip_words =
        span == 1 ? "high days: a mark under each" : dos::format("high days in each column of %.0f days", span);
    add(chart::magenta, Mark::bar, layout.strip_words);
    layout.red_words = printed ? "the red line: under it a urine test is passed"
                               : dos::format("the red line at %s %%, under it a urine test is passed",
                                             number(chart::red_line_level()).text);
    add(chart::red, Mark::line, layout.red_words);
}

// Under the plot: the strip, the day ticks' labels and the x axis's title.
constexpr double under_plot = 3 + 12 + 40;

// The printed picture: 800 x 480, the plot 640 units wide (a unit a column), the y axis's title
// turned along it, the red line labelled in the margin to the right.
void lay_out_printed(Layout& layout) {
    Frame& frame = layout.frame;
    frame.width = 800, frame.height = 480, frame.printed = true;
    frame.left = 80, frame.top = 56, frame.right = 80 + plot_columns;
    const double legend_height = lay_out_legend(frame, layout.legend, 80, 0, 720);
    frame.bottom = frame.height - 8 - legend_height - under_plot;
    for (PlacedItem& placed : frame.legend) placed.y += frame.bottom + under_plot;
}

// A picture `shown.width` units wide, for a box of that many CSS pixels: the words at the sizes
// they are shown, the title wrapped, the y axis's title over the plot, and the legend under the
// plot, or beside it where the box is low and wide (a phone on its side). As high as the box where
// the plot can be at least 110 units high, and never higher than the plot's width.
void lay_out_fitted(Layout& layout, PlanSize shown) {
    Frame& frame = layout.frame;
    frame.width = std::clamp(shown.width, 280, 800);
    const double box_height = std::clamp(shown.height, 160, 4000);
    const bool beside = frame.width >= 560 && box_height < 0.62 * frame.width;
    frame.words_size = tick_size, frame.title_size = frame.width < 480 ? 14 : 16;
    frame.title_top = 8 + frame.title_size;
    const double title_lines =
        static_cast<double>(wrapped(layout.title, frame.title_size, frame.width - 16, true).count);
    frame.top = frame.title_top + (title_lines - 1) * 20 + 32;  // room for the y axis's title above
    frame.left = 8 + width_of(number(layout.top).text, tick_size) + width_of(" %", tick_size) + 6;
    const double legend_width = beside ? std::clamp(frame.width * 0.36, 190.0, 250.0) : frame.width - 16;
    frame.right = beside ? frame.width - 8 - legend_width - 14 : frame.width - 12;
    const double legend_left = beside ? frame.right + 14 : 8;
    const double legend_height = lay_out_legend(frame, layout.legend, legend_left, 0, legend_width) + 8;
    const double under = under_plot + (beside ? 4 : legend_height);
    double plot_height =
        std::clamp(box_height - frame.top - under, 110.0, std::max(110.0, std::min(320.0, frame.right - frame.left)));
    if (beside) plot_height = std::max(plot_height, legend_height - under);
    frame.bottom = frame.top + plot_height;
    frame.height = std::ceil(frame.bottom + under);
    for (PlacedItem& placed : frame.legend) placed.y += beside ? frame.top : frame.bottom + under_plot;
}

// The days shown after the break: twice the forecast's, or the whole run where it has fewer, as
// the plot keeps them.
size_t close_days(const PlanPlot& plot, int forecast) {
    size_t days = std::min<size_t>(2 * static_cast<size_t>(forecast), plot.run_days);
    if (days < plot.run_days) days = std::min(days, plot.recent.size() - 1);  // and the day before them
    return std::max<size_t>(days, 1);
}

void lay_out(Layout& layout, PlanSize shown) {
    const PlanPlot& plot = layout.plot;
    if (layout.last && plot.days > 0)
        layout.forecast = days_without_smoke_until_under(layout.last->level, chart::red_line_level());
    double highest = 0;
    for (const PlotColumn& column : plot.columns) {
        highest = std::max(highest, column.high);
        layout.runs += column.runs_begun;
    }
    layout.top = std::max(100.0, std::ceil(highest * 1.04 / 50) * 50);  // room above the highest day
    const std::uint64_t runs = static_cast<std::uint64_t>(layout.runs);
    layout.title =
        dos::format("Quentorvallium: the whole plan, %.0f day%s in %.0f run%s", static_cast<double>(plot.days),
                    plural(plot.days), static_cast<double>(runs), plural(runs));

    const bool printed = shown.width >= printed_plan_narrowest &&
                         shown.height * printed_plan.width >= std::min(shown.width, 800) * printed_plan.height;
    set_legend(layout, printed);
    if (printed) {
        lay_out_printed(layout);
    } else {
        lay_out_fitted(layout, shown);
    }

    const Frame& frame = layout.frame;
    const double days = static_cast<double>(plot.days), forecast = layout.forecast;
    layout.main = {0, std::max(1.0, days + forecast), frame.left, frame.right};
    if (forecast > 0 && forecast < 0.05 * (days + forecast)) {
        const double width = frame.right - frame.left;
        const double close_width = std::clamp(0.22 * width, std::min(100.0, 0.45 * width), 0.45 * width);
        layout.close_days = close_days(plot, layout.forecast);
        layout.close = Scale{days - static_cast<double>(layout.close_days), days + forecast, frame.right - close_width,
                             frame.right};
        layout.main = {0, days, frame.left, layout.close->left - 14};
    }
}

// A stretch of path across `scale` at `y`.
void across(Svg& svg, const Scale& scale, double y) {
    svg.put("M%s,%sH%s", number(scale.left).text, number(y).text, number(scale.right).text);
}

// The grid and the labels of the levels, the frame of each scale, the break between them, the
// red line, and the axes' titles.
void axes(Svg& svg, const Layout& layout) {
    const Frame& frame = layout.frame;
    const Scale& main = layout.main;
    svg.put("<g font-size=\"%s\">\n", number(tick_size).text);
    const double level_step = round_step(layout.top, static_cast<int>((frame.bottom - frame.top) / 30), false);
    for (double level = 0; level <= layout.top; level += level_step) {
        svg.put("<path d=\"");
        across(svg, main, layout.y(level));
        svg.put("\" stroke=\"#d8d8d8\"/>\n<text x=\"%s\" y=\"%s\" text-anchor=\"end\">%s %%</text>\n",
                number(frame.left - 6).text, number(layout.y(level) + 4).text, number(level).text);
    }
    if (layout.close) {
        svg.put("<path d=\"");
        for (double level = 0; level <= layout.top; level += level_step) across(svg, *layout.close, layout.y(level));
        svg.put("\" stroke=\"#d8d8d8\"/>\n");
    }
    for (const Scale* scale : {&main, layout.close ? &*layout.close : nullptr}) {
        if (!scale) continue;
        svg.put("<rect x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\" fill=\"none\" stroke=\"#000000\"/>\n",
                number(scale->left).text, number(frame.top).text, number(scale->right - scale->left).text,
                number(frame.bottom - frame.top).text);
    }
    if (layout.close) {  // the break: two slants across the gap, on the plot's top and bottom edges
        svg.put("<path d=\"");
        for (const double y : {frame.top, frame.bottom}) {
            for (const double x : {main.right + 2, layout.close->left - 6}) {
                svg.put("M%s,%sl4,-8", number(x).text, number(y + 4).text);
            }
        }
        svg.put("\" stroke=\"#000000\"/>\n");
    }

    const double red = layout.y(chart::red_line_level());
    const std::string red_colour = colour_value(chart::red);
    svg.put("<path d=\"");
    across(svg, main, red);
    svg.take_segment(main.left, red, main.right, red, 3);
    if (layout.close) {
        across(svg, *layout.close, red);
        svg.take_segment(layout.close->left, red, layout.close->right, red, 3);
    }
    svg.put("\" stroke=\"%s\" stroke-width=\"2\"/>\n", red_colour.c_str());
    if (frame.printed) {
        svg.put("<g fill=\"%s\">\n", red_colour.c_str());
        svg.text(frame.right + 6, red - 4, "start", "red line");
        svg.put("<text x=\"%s\" y=\"%s\" text-anchor=\"start\">%s %%</text>\n</g>\n", number(frame.right + 6).text,
                number(red + 12).text, number(chart::red_line_level()).text);
    }
    svg.put("</g>\n<g font-size=\"%s\">\n", number(frame.words_size).text);
    svg.text((frame.left + frame.right) / 2, frame.strip_bottom() + 36, "middle",
             "day of the plan, one run after another");
    if (frame.printed) {
        svg.put(
            "<text text-anchor=\"middle\" transform=\"translate(22,%s) rotate(-90)\">THC held in body fat, "
            "%%</text>\n",
            number((frame.top + frame.bottom) / 2).text);
    } else {
        svg.text(8, frame.top - 12, "start", "THC held in body fat, %");
    }
    svg.put("</g>\n");
}

// A tick under the strip at `day` of `scale`, labelled with the day.
void day_tick(Svg& svg, const Layout& layout, const Scale& scale, double day, const char* anchor) {
    const double x = scale.x(day), under = layout.frame.strip_bottom();
    svg.put("<path d=\"M%s,%sV%s\" stroke=\"#000000\"/>\n<text x=\"%s\" y=\"%s\" text-anchor=\"%s\">%.0f</text>\n",
            number(x).text, number(under).text, number(under + 5).text, number(x).text, number(under + 18).text, anchor,
            day);
}

// The main scale's day ticks: round days, as many as have room; where the close view follows,
// none whose label would reach into the break.
void main_ticks(Svg& svg, const Layout& layout) {
    const Scale& main = layout.main;
    const double room = 64;
    const double day_step = round_step(main.last, static_cast<int>((main.right - main.left) / room), true);
    for (double day = 0; day <= main.last; day += day_step) {
        if (layout.close && main.x(day) + width_of(number(day).text, tick_size) / 2 > main.right) continue;
        day_tick(svg, layout, main, day, "middle");
    }
}

// A point of the curve: a day, its level, its pen; whether its run begins with it.
struct CurvePoint {
    double level;
    short colour;
    bool begins;
};

// Days on `scale` from `first_day` + 1 on, joined in runs: a stretch of segments of one colour is
// one polyline, and a run begins at 0 on the day before its first. The day before the first
// point is at `level_before`.
void curve_of_points(Svg& svg, const Layout& layout, const Scale& scale, double first_day,
                     const std::vector<CurvePoint>& points, double level_before) {
    short colour = -1;
    bool open = false;
    double x_before = scale.x(first_day), y_before = layout.y(level_before);
    for (size_t i = 0; i < points.size(); ++i) {
        const double day = first_day + static_cast<double>(i);
        if (points[i].begins) x_before = scale.x(day), y_before = layout.y(0);
        if (points[i].begins || points[i].colour != colour) {
            if (open) svg.put("\" stroke=\"%s\"/>\n", colour_value(colour).c_str());
            colour = points[i].colour;
            svg.put("<polyline points=\"%s,%s", number(x_before).text, number(y_before).text);
            open = true;
        }
        const double x = scale.x(day + 1), y = layout.y(points[i].level);
        svg.put(" %s,%s", number(x).text, number(y).text);
        svg.take_segment(x_before, y_before, x, y);
        x_before = x, y_before = y;
    }
    if (open) svg.put("\" stroke=\"%s\"/>\n", colour_value(colour).c_str());
}

// Every day a point, where each has its own column.
void curve_of_days(Svg& svg, const Layout& layout) {
    std::vector<CurvePoint> points;
    for (const PlotColumn& day : layout.plot.columns) points.push_back({day.high, day.colour(), day.runs_begun > 0});
    curve_of_points(svg, layout, layout.main, 0, points, 0);
}

// Each column a bar from its lowest level to its highest, one path a colour.
void curve_of_columns(Svg& svg, const Layout& layout) {
    const double span = static_cast<double>(layout.plot.days_a_column);
    const std::vector<PlotColumn>& columns = layout.plot.columns;
    const Scale& main = layout.main;
    const double width = layout.column_width();
    for (short colour = 0; colour < 16; ++colour) {
        bool open = false;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].colour() != colour) continue;
            const double x = main.x(static_cast<double>(i) * span + span / 2);
            const double low = layout.y(columns[i].low);
            const double high = std::min(layout.y(columns[i].high), low - 1);  // a bar at least a unit tall
            svg.put(open ? "M%s,%sV%s" : "<path d=\"M%s,%sV%s", number(x).text, number(low).text, number(high).text);
            svg.take_segment(x - width / 2, low, x + width / 2, high, 0.5);
            open = true;
        }
        if (open) svg.put("\" stroke=\"%s\" stroke-width=\"%s\"/>\n", colour_value(colour).c_str(), number(width).text);
    }
}

// The last days of the run after the break, each on its own.
void curve_close(Svg& svg, const Layout& layout) {
    const PlanPlot& plot = layout.plot;
    const size_t shown = layout.close_days, kept = plot.recent.size();
    const bool whole_run = shown == plot.run_days;
    std::vector<CurvePoint> points;
    for (size_t i = kept - shown; i < kept; ++i) {
        points.push_back({plot.recent[i].level, plot.recent[i].colour, whole_run && i == kept - shown});
    }
    const double before = whole_run ? 0 : plot.recent[kept - shown - 1].level;
    curve_of_points(svg, layout, *layout.close, layout.close->first, points, before);
}

// Under the plot, each column's high days: a mark as high as their share of its days, and never
// lower than 2 units, on a pale strip that shows where none are.
void high_day_strip(Svg& svg, const Layout& layout) {
    const Frame& frame = layout.frame;
    const Scale& main = layout.main;
    const PlanPlot& plot = layout.plot;
    const double span = static_cast<double>(plot.days_a_column);
    const double width = layout.column_width();
    svg.put("<rect x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\" fill=\"#f0f0f0\"/>\n", number(main.left).text,
            number(frame.strip_top()).text, number(main.right - main.left).text, number(frame.strip_height).text);
    bool open = false;
    for (size_t i = 0; i < plot.columns.size(); ++i) {
        const std::uint64_t high = plot.columns[i].high_days;
        if (high == 0) continue;
        const double first = static_cast<double>(i) * span;
        const double days = std::min(span, static_cast<double>(plot.days) - first);
        const double height = std::max(2.0, frame.strip_height * static_cast<double>(high) / days);
        svg.put(open ? "M%s,%sv-%s" : "<path class=\"high-days\" d=\"M%s,%sv-%s",
                number(main.x(first + std::min(span, days) / 2)).text, number(frame.strip_bottom()).text,
                number(height).text);
        open = true;
    }
    if (open) {
        svg.put("\" stroke=\"%s\" stroke-width=\"%s\"/>\n", colour_value(chart::magenta).c_str(),
                number(std::max(width, 0.5)).text);
    }
}

// A dotted line where each run after the first begins, labelled with its number where there is
// room since the last label.
void run_breaks(Svg& svg, const Layout& layout) {
    const Frame& frame = layout.frame;
    const double span = static_cast<double>(layout.plot.days_a_column);
    const std::vector<PlotColumn>& columns = layout.plot.columns;
    const auto x_of = [&](size_t i) { return layout.main.x(static_cast<double>(i) * span); };
    bool open = false;
    for (size_t i = 1; i < columns.size(); ++i) {
        if (columns[i].runs_begun == 0) continue;
        svg.put(open ? "M%s,%sV%s" : "<path d=\"M%s,%sV%s", number(x_of(i)).text, number(frame.top).text,
                number(frame.bottom).text);
        svg.take_segment(x_of(i), frame.top, x_of(i), frame.bottom);
        open = true;
    }
    if (!open) return;
    svg.put("\" stroke=\"#707070\" stroke-dasharray=\"2 3\"/>\n<g font-size=\"%s\">\n", number(tick_size).text);
    double labelled = -1e9;
    for (size_t i = 1; i < columns.size(); ++i) {
        const Number run = number(columns[i].first_run_begun);
        const double width = width_of("run ", tick_size) + width_of(run.text, tick_size);
        if (columns[i].runs_begun == 0 || x_of(i) - labelled < width + 12 || x_of(i) + 3 + width > layout.main.right)
            continue;
        svg.put("<text x=\"%s\" y=\"%s\" text-anchor=\"start\">run %s</text>\n", number(x_of(i) + 3).text,
                number(frame.top + 14).text, run.text);
        svg.taken.push_back({x_of(i), frame.top, x_of(i) + 3 + width, frame.top + 18});
        labelled = x_of(i);
    }
    svg.put("</g>\n");
}

// The days without smoke after the last day, dashed, to the one under the red line, with a dot
// there.
void forecast(Svg& svg, const Layout& layout) {
    const Scale& scale = layout.forecast_scale();
    const std::string cyan = colour_value(chart::cyan);
    double day = static_cast<double>(layout.plot.days), level = layout.last->level;
    double x = scale.x(day), y = layout.y(level);
    svg.put("<polyline points=\"%s,%s", number(x).text, number(y).text);
    for (int i = 0; i < layout.forecast; ++i) {
        level = after_a_day_without_smoke(level);
        const double x_before = x, y_before = y;
        x = scale.x(++day), y = layout.y(level);
        svg.put(" %s,%s", number(x).text, number(y).text);
        svg.take_segment(x_before, y_before, x, y, 2);
    }
    svg.put("\" fill=\"none\" stroke=\"%s\" stroke-width=\"2\" stroke-dasharray=\"6 4\"/>\n", cyan.c_str());
    svg.put("<circle cx=\"%s\" cy=\"%s\" r=\"3\" fill=\"%s\"/>\n", number(x).text, number(y).text, cyan.c_str());
}

// `before`, then a day in the axis's count, then in its run's where there is more than one
// run: "under the red line on day 54, day 40 of run 2".
std::string in_both_counts(const char* before, const Layout& layout, double day, double day_in_run) {
    if (layout.runs > 1)
        return dos::format("%sday %.0f, day %.0f of run %d", before, day, day_in_run, layout.last->run);
    return dos::format("%sday %.0f", before, day);
}

// What the picture answers, and the point it answers at: the day the forecast is under the red
// line, the day the run went under, that it never was over, or that the plan now on has no day.
struct Answer {
    std::string words;
    double x = 0, y = 0;
};

std::optional<Answer> answer(const Layout& layout) {
    const PlanPlot& plot = layout.plot;
    const double red = layout.y(chart::red_line_level());
    if (plot.days == 0) return std::nullopt;
    if (!layout.last) {
        return Answer{dos::format("run %d: a new plan, no day yet", plot.run_now), layout.main.x(layout.main.last),
                      (layout.frame.top + layout.frame.bottom) / 2};
    }
    const double days = static_cast<double>(plot.days);
    if (layout.forecast > 0) {
        const double day = days + layout.forecast;
        return Answer{in_both_counts("under the red line on ", layout, day, layout.last->day + layout.forecast),
                      layout.forecast_scale().x(day), red};
    }
    if (plot.went_under > 0) {
        const double day = static_cast<double>(plot.went_under);
        return Answer{in_both_counts("under the red line since ", layout, day, plot.went_under_in_run),
                      layout.main.x(day), red};
    }
    if (!plot.over_the_line) {
        return Answer{"never over the red line", layout.main.x(days), layout.y(layout.last->level)};
    }
    return std::nullopt;
}

// A place for the answer's lines, anchored at their right end.
struct Place {
    double right = 0;
    Lines lines;
    Box box{};
};

constexpr double label_line_height = tick_size + 3;

// How far `box` stands from the point (x, y).
double distance(const Box& box, double x, double y) {
    const double dx = std::max({box.left - x, 0.0, x - box.right}), dy = std::max({box.top - y, 0.0, y - box.bottom});
    return std::sqrt(dx * dx + dy * dy);
}

// The place for the answer's words: of those it may take (in the stretch of the plot its point
// is in, or in the one before it; in one line or wrapped narrower; below the point or above it;
// to its left or its right), the one that meets the fewest things drawn, and of those the nearest
// its point, a line more counting as 20 units further. `least` is how many it meets.
std::optional<Place> best_place(const Svg& svg, const Layout& layout, const Answer& said, size_t& least) {
    const Frame& frame = layout.frame;
    std::optional<Place> best;
    double nearest = 0;
    for (const Scale* stretch : {layout.close ? &*layout.close : nullptr, &layout.main}) {
        if (!stretch || (stretch != &layout.main && said.x < stretch->left)) continue;
        const Box room = {stretch->left + 4, frame.top + 4, stretch->right - 4, frame.bottom - 2};
        const bool at_point = said.x >= stretch->left && said.x <= stretch->right;
        for (const double narrower : {1.0, 0.6, 0.4, 0.25}) {
            const Lines lines = wrapped(said.words, tick_size, (room.right - room.left) * narrower);
            const double height = lines.height(label_line_height);
            for (const double shift : {0.0, 16.0, 32.0, 56.0, 88.0, 130.0, 180.0, 240.0}) {
                for (const bool below : {true, false}) {
                    const double top = below ? said.y + 6 + shift : said.y - 6 - shift - height;
                    for (const double aside : {0.0, 20.0, 40.0, 80.0, 140.0, 220.0, 320.0, -1.0}) {
                        if (aside < 0 && !at_point) continue;
                        double right =
                            aside < 0 ? said.x + 6 + lines.width : (at_point ? said.x - 6 : room.right) - aside;
                        right = std::clamp(right, room.left + lines.width, room.right);
                        const Box box = {right - lines.width, top, right, top + height};
                        if (!lines.whole || !box.inside(room)) continue;
                        const size_t meets = static_cast<size_t>(std::count_if(
                            svg.taken.begin(), svg.taken.end(), [&](const Box& taken) { return taken.meets(box); }));
                        const double away = distance(box, said.x, said.y) + 20 * static_cast<double>(lines.count - 1);
                        if (!best || meets < least || (meets == least && away < nearest)) {
                            best = Place{right, lines, box}, least = meets, nearest = away;
                        }
                    }
                }
            }
        }
    }
    return best;
}

// The answer's words at their best place (on white where it meets something drawn), with a
// thin line to the point where they stand away from it.
void answer_label(Svg& svg, const Layout& layout) {
    const std::optional<Answer> said = answer(layout);
    if (!said) return;
    size_t least = 0;  // the things drawn that the best place meets
    const std::optional<Place> best = best_place(svg, layout, *said, least);
    const Frame& frame = layout.frame;
    Place place{frame.right - 4, wrapped(said->words, tick_size, 1e9), {}};  // where nothing fits: along the top
    place.box = {frame.left, frame.top + 4, frame.right - 4, frame.top + 4 + label_line_height};
    if (best) place = *best;
    if (!best || least > 0) {
        svg.put("<rect x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\" fill=\"#ffffff\" fill-opacity=\"0.85\"/>\n",
                number(place.box.left - 2).text, number(place.box.top).text,
                number(place.box.right - place.box.left + 4).text, number(place.box.bottom - place.box.top).text);
    }
    if (best && distance(place.box, said->x, said->y) > 24) {
        const double x = std::clamp(said->x, place.box.left, place.box.right);
        const double y = std::clamp(said->y, place.box.top, place.box.bottom);
        svg.put("<path d=\"M%s,%sL%s,%s\" stroke=\"#707070\"/>\n", number(x).text, number(y).text, number(said->x).text,
                number(said->y).text);
    }
    svg.put("<g class=\"answer\" font-size=\"%s\">\n", number(tick_size).text);
    for (size_t i = 0; i < place.lines.count; ++i) {
        svg.text(place.right, place.box.top + tick_size + static_cast<double>(i) * label_line_height, "end",
                 place.lines.line[i]);
    }
    svg.put("</g>\n");
}

// What each colour and line means, as laid out in the frame.
void legend(Svg& svg, const Layout& layout) {
    const double size = layout.frame.words_size;
    svg.put("<g font-size=\"%s\" stroke-width=\"2\">\n", number(size).text);
    for (size_t at = 0; at < layout.legend.count; ++at) {
        const PlacedItem& placed = layout.frame.legend[at];
        const LegendItem& item = placed.item;
        const std::string colour = colour_value(item.colour);
        const double mid = placed.y - size / 3;
        if (item.mark == Mark::bar) {
            svg.put("<path d=\"M%s,%sv-%s\" stroke=\"%s\" stroke-width=\"4\"/>\n", number(placed.x + 12).text,
                    number(mid + 5).text, number(10).text, colour.c_str());
        } else {
            svg.put("<path d=\"M%s,%sh24\" stroke=\"%s\"%s/>\n", number(placed.x).text, number(mid).text,
                    colour.c_str(), item.mark == Mark::dashed ? " stroke-dasharray=\"6 4\"" : "");
        }
        for (size_t i = 0; i < placed.lines.count; ++i) {
            svg.text(placed.x + 30, placed.y + static_cast<double>(i) * (size + 5), "start", placed.lines.line[i]);
        }
    }
    svg.put("</g>\n");
}

void description(Svg& svg, const Layout& layout) {
    const PlanPlot& plot = layout.plot;
    svg.put(
        "<desc id=\"desc\">Every day entered since the program started, one run after another (a 3 starts a "
        "run again at 0): the THC held in body fat, in percent of one day's full blood saturation. A day's line "
        "is magenta after a 1 (a high day), cyan after a 2 (a day without smoke), in the colour of the last 1 or "
        "2 after any other key, and green before any. The red line stands at %s %%: under it a urine test is "
        "passed. Under the curve, a magenta mark stands under each column that holds a high day, as high as "
        "their share of its days.",
        number(chart::red_line_level()).text);
    if (plot.days_a_column > 1) {
        svg.put(
            " Each bar holds %.0f days: from their lowest level to their highest, in the colour most of them "
            "have.",
            static_cast<double>(plot.days_a_column));
    }
    if (layout.close) {
        svg.put(" After the break in the day axis, the last %.0f days and the forecast are drawn at a larger scale.",
                static_cast<double>(layout.close_days));
    }
    if (plot.days == 0) {
        svg.put(" No day entered yet.");
    } else if (!layout.last) {
        svg.put(" Run %d, a new plan, has no day entered yet; the runs before it stay drawn.", plot.run_now);
    } else {
        svg.put(" The last day, day %.0f of run %d, is at %.0f %%", layout.last->day, layout.last->run,
                layout.last->level);
        if (layout.forecast > 0) {
            svg.put(
                "; the dashed line is %d day%s without smoke after it, %s. The forecast is "
                "the program's rule of thumb, not a test's result.",
                layout.forecast, plural(static_cast<std::uint64_t>(layout.forecast)),
                in_both_counts("under the red line on ", layout, static_cast<double>(plot.days) + layout.forecast,
                               layout.last->day + layout.forecast)
                    .c_str());
        } else if (plot.went_under > 0) {
            svg.put(", %s.", in_both_counts("under the red line since ", layout, static_cast<double>(plot.went_under),
                                            plot.went_under_in_run)
                                 .c_str());
        } else {
            svg.put(", under the red line, and the run was never over it.");
        }
    }
    svg.put("</desc>\n");
}

// The title, wrapped to the picture's width.
void title(Svg& svg, const Layout& layout) {
    const Frame& frame = layout.frame;
    const double x = frame.printed ? frame.left : 8;
    const Lines lines = wrapped(layout.title, frame.title_size, frame.width - x - 8, true);
    svg.put("<g font-size=\"%s\" font-weight=\"bold\">\n", number(frame.title_size).text);
    for (size_t i = 0; i < lines.count; ++i) {
        svg.text(x, frame.title_top + static_cast<double>(i) * 20, "start", lines.line[i]);
    }
    svg.put("</g>\n");
}

}  // namespace

std::string plan_svg(const PlanPlot& plot, const std::optional<LoggedDay>& last, PlanSize shown) {
    Layout layout(plot, last);
    lay_out(layout, shown);
    const Frame& frame = layout.frame;
    Svg svg;
    svg.put(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%s\" "
        "height=\"%s\" viewBox=\"0 0 %s %s\" font-family=\"sans-serif\">\n<title id=\"title\">%s</title>\n",
        number(frame.width).text, number(frame.height).text, number(frame.width).text, number(frame.height).text,
        layout.title.c_str());
    description(svg, layout);
    svg.put("<rect width=\"%s\" height=\"%s\" fill=\"#ffffff\"/>\n", number(frame.width).text,
            number(frame.height).text);
    title(svg, layout);
    axes(svg, layout);

    svg.put("<g class=\"scale\" font-size=\"%s\">\n", number(tick_size).text);
    main_ticks(svg, layout);
    if (plot.days > 0) high_day_strip(svg, layout);
    run_breaks(svg, layout);
    svg.put("<g fill=\"none\" stroke-width=\"2\" stroke-linejoin=\"round\">\n");
    if (plot.days_a_column == 1) {
        curve_of_days(svg, layout);
    } else {
        curve_of_columns(svg, layout);
    }
    svg.put("</g>\n");
    if (layout.forecast > 0 && !layout.close) forecast(svg, layout);
    svg.put("</g>\n");

    if (layout.close) {
        const Scale& close = *layout.close;
        svg.put("<g class=\"scale\" font-size=\"%s\">\n", number(tick_size).text);
        day_tick(svg, layout, close, close.first, "start");
        day_tick(svg, layout, close, close.last, "end");
        svg.put("<g fill=\"none\" stroke-width=\"2\" stroke-linejoin=\"round\">\n");
        curve_close(svg, layout);
        svg.put("</g>\n");
        forecast(svg, layout);
        svg.put("</g>\n");
    }
    answer_label(svg, layout);
    if (plot.days == 0) {
        svg.put("<text x=\"%s\" y=\"%s\" text-anchor=\"middle\" font-size=\"%s\">No day entered yet.</text>\n",
                number((frame.left + frame.right) / 2).text, number((frame.top + frame.bottom) / 2).text,
                number(frame.words_size).text);
    }
    legend(svg, layout);
    svg.put("</svg>\n");
    return std::move(svg.out);
}

}  // namespace app
