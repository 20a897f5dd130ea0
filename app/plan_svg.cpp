#include "app/plan_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <optional>
#include <vector>

#include "app/day_log.h"
#include "app/saturation.h"
#include "chart/colours.h"
#include "chart/grid.h"
#include "dos/dos.h"
#include "dos/format.h"

namespace app {
namespace {

// The picture's frame, in its own pixels: the plot is one pixel a column.
constexpr int picture_width = 800;
constexpr int picture_height = 480;
constexpr double plot_left = 80;
constexpr double plot_top = 56;
constexpr double plot_width = plot_columns;
constexpr double plot_height = 320;
constexpr double plot_bottom = plot_top + plot_height;
constexpr double plot_right = plot_left + plot_width;

// The chart's pen `colour` as the screen shows it: "#00aa00".
std::string colour_value(short colour) { return dos::format("#%06lx", dos::palette_rgb(colour)); }

// A coordinate to a hundredth of a pixel, without trailing zeros: 80, 123.5, 376.25. Kept in
// place, to be handed to put as a %s.
struct Number {
    char text[32];
};
Number number(double value) {
    Number out{};
    std::strncpy(out.text, dos::without_trailing_zeros(dos::format("%.2f", value)).c_str(), sizeof out.text - 1);
    return out;
}

// The SVG as it is written: every element is one put, printf-style (dos::format), which keeps
// the page's code small.
struct Svg {
    std::string out;
    void put(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        out += dos::vformat(format, args);
        va_end(args);
    }
    void text(double x, double y, const char* anchor, const char* words, const char* extra = "") {
        put("<text x=\"%s\" y=\"%s\" text-anchor=\"%s\"%s>%s</text>\n", number(x).text, number(y).text, anchor, extra,
            words);
    }
};

const char* plural(std::uint64_t count) { return count == 1 ? "" : "s"; }

// The smallest round step (1, 2, 2.5 or 5 times a power of ten; never 2.5 where `whole`) that
// cuts `span` into at most `most` parts.
double round_step(double span, int most, bool whole) {
    for (double power = 1;; power *= 10) {
        for (const double factor : {1.0, 2.0, 2.5, 5.0}) {
            if (whole && factor == 2.5) continue;
            if (span / (factor * power) <= most) return factor * power;
        }
    }
}

// What the picture shows: its axes' ends and the forecast after the last day.
struct Layout {
    const PlanPlot& plot;
    double days;                    // the x axis's end: the last day, or the forecast's
    double top;                     // the y axis's end
    std::optional<LoggedDay> last;  // the last day of the run now on
    int forecast;                   // the days without smoke after it until it is under the red line
    int runs;                       // the runs with a day

    double x(double day) const { return plot_left + day * plot_width / days; }
    double y(double level) const { return plot_bottom - level * plot_height / top; }
};

Layout lay_out(const PlanPlot& plot, const std::optional<LoggedDay>& last) {
    Layout layout{plot, 1, 100, last, 0, 0};
    if (layout.last && plot.days > 0)
        layout.forecast = days_without_smoke_until_under(layout.last->level, chart::red_line_level());
    double highest = 0;
    for (const PlotColumn& column : plot.columns) {
        highest = std::max(highest, column.high);
        layout.runs += column.runs_begun;
    }
    layout.top = std::max(100.0, std::ceil(highest * 1.04 / 50) * 50);  // room above the highest day
    layout.days = std::max(1.0, static_cast<double>(plot.days) + layout.forecast);
    return layout;
}

// The axes, their ticks and labels, and the red line.
void axes(Svg& svg, const Layout& layout) {
    svg.put("<g font-size=\"12\">\n");
    const double level_step = round_step(layout.top, 10, false);
    for (double level = 0; level <= layout.top; level += level_step) {
        const Number y = number(layout.y(level));
        svg.put("<path d=\"M%s,%sH%s\" stroke=\"#d8d8d8\"/>\n", number(plot_left).text, y.text,
                number(plot_right).text);
        svg.text(plot_left - 6, layout.y(level) + 4, "end", dos::format("%s %%", number(level).text).c_str());
    }
    const double day_step = round_step(layout.days, 10, true);
    for (double day = day_step; day <= layout.days; day += day_step) {
        const Number x = number(layout.x(day));
        svg.put("<path d=\"M%s,%sV%s\" stroke=\"#000000\"/>\n", x.text, number(plot_bottom).text,
                number(plot_bottom + 5).text);
        svg.text(layout.x(day), plot_bottom + 18, "middle", dos::format("%.0f", day).c_str());
    }
    svg.put("<rect x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\" fill=\"none\" stroke=\"#000000\"/>\n",
            number(plot_left).text, number(plot_top).text, number(plot_width).text, number(plot_height).text);
    svg.text(plot_left + plot_width / 2, plot_bottom + 38, "middle", "day of the plan, one run after another",
             " font-size=\"13\"");
    svg.put(
        "<text text-anchor=\"middle\" font-size=\"13\" transform=\"translate(22,%s) rotate(-90)\">THC held in "
        "body fat, %%</text>\n",
        number(plot_top + plot_height / 2).text);
    const double red = layout.y(chart::red_line_level());
    const std::string red_colour = colour_value(chart::red);
    svg.put("<path d=\"M%s,%sH%s\" stroke=\"%s\" stroke-width=\"2\"/>\n", number(plot_left).text, number(red).text,
            number(plot_right).text, red_colour.c_str());
    const std::string fill = dos::format(" fill=\"%s\"", red_colour.c_str());
    svg.text(plot_right + 6, red - 4, "start", "red line", fill.c_str());
    svg.text(plot_right + 6, red + 12, "start", dos::format("%s %%", number(chart::red_line_level()).text).c_str(),
             fill.c_str());
    svg.put("</g>\n");
}

// Every day a point, joined in runs: a stretch of segments of one colour is one polyline, and a
// run begins at 0 on the day before its first.
void curve_of_days(Svg& svg, const Layout& layout) {
    const std::vector<PlotColumn>& days = layout.plot.columns;
    short colour = -1;
    bool open = false;
    Number x_before = number(layout.x(0)), y_before = number(layout.y(0));
    for (size_t i = 0; i < days.size(); ++i) {
        const bool begins = days[i].runs_begun > 0;
        if (begins) x_before = number(layout.x(static_cast<double>(i))), y_before = number(layout.y(0));
        if (begins || days[i].colour() != colour) {
            if (open) svg.put("\" stroke=\"%s\"/>\n", colour_value(colour).c_str());
            colour = days[i].colour();
            svg.put("<polyline points=\"%s,%s", x_before.text, y_before.text);
            open = true;
        }
        x_before = number(layout.x(static_cast<double>(i + 1))), y_before = number(layout.y(days[i].high));
        svg.put(" %s,%s", x_before.text, y_before.text);
    }
    if (open) svg.put("\" stroke=\"%s\"/>\n", colour_value(colour).c_str());
}

// Each column a bar from its lowest level to its highest, one path a colour.
void curve_of_columns(Svg& svg, const Layout& layout) {
    const double span = static_cast<double>(layout.plot.days_a_column);
    const std::vector<PlotColumn>& columns = layout.plot.columns;
    const Number width = number(span * plot_width / layout.days);
    for (short colour = 0; colour < 16; ++colour) {
        bool open = false;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].colour() != colour) continue;
            const double low = layout.y(columns[i].low);
            const double high = std::min(layout.y(columns[i].high), low - 1);  // a bar at least a pixel tall
            svg.put(open ? "M%s,%sV%s" : "<path d=\"M%s,%sV%s",
                    number(layout.x(static_cast<double>(i) * span + span / 2)).text, number(low).text,
                    number(high).text);
            open = true;
        }
        if (open) svg.put("\" stroke=\"%s\" stroke-width=\"%s\"/>\n", colour_value(colour).c_str(), width.text);
    }
}

// A dotted line where each run after the first begins, labelled with its number where there is
// room since the last label.
void run_breaks(Svg& svg, const Layout& layout) {
    const double span = static_cast<double>(layout.plot.days_a_column);
    const std::vector<PlotColumn>& columns = layout.plot.columns;
    const auto x_of = [&](size_t i) { return layout.x(static_cast<double>(i) * span); };
    bool open = false;
    for (size_t i = 1; i < columns.size(); ++i) {
        if (columns[i].runs_begun == 0) continue;
        svg.put(open ? "M%s,%sV%s" : "<path d=\"M%s,%sV%s", number(x_of(i)).text, number(plot_top).text,
                number(plot_bottom).text);
        open = true;
    }
    if (!open) return;
    svg.put("\" stroke=\"#707070\" stroke-dasharray=\"2 3\"/>\n<g font-size=\"12\">\n");
    double labelled = -1e9;
    for (size_t i = 1; i < columns.size(); ++i) {
        if (columns[i].runs_begun == 0 || x_of(i) - labelled < 56 || x_of(i) > plot_right - 44) continue;
        svg.text(x_of(i) + 3, plot_top + 14, "start", dos::format("run %d", columns[i].first_run_begun).c_str());
        labelled = x_of(i);
    }
    svg.put("</g>\n");
}

// The day the forecast ends under the red line, in the last run's own numbers.
double forecast_end(const Layout& layout) { return layout.last->day + layout.forecast; }

// The days without smoke after the last day, dashed, to the one under the red line.
void forecast(Svg& svg, const Layout& layout) {
    if (layout.forecast == 0) return;
    const std::string cyan = colour_value(chart::cyan);
    double day = static_cast<double>(layout.plot.days), level = layout.last->level;
    svg.put("<polyline points=\"%s,%s", number(layout.x(day)).text, number(layout.y(level)).text);
    for (int i = 0; i < layout.forecast; ++i) {
        level = after_a_day_without_smoke(level);
        svg.put(" %s,%s", number(layout.x(++day)).text, number(layout.y(level)).text);
    }
    const double x = layout.x(day), y = layout.y(level);  // the forecast's last day, under the line
    svg.put("\" fill=\"none\" stroke=\"%s\" stroke-width=\"2\" stroke-dasharray=\"6 4\"/>\n", cyan.c_str());
    svg.put("<circle cx=\"%s\" cy=\"%s\" r=\"3\" fill=\"%s\"/>\n", number(x).text, number(y).text, cyan.c_str());
    // Above the plot's right end, where no curve or tick can stand.
    svg.text(plot_right, plot_top - 6, "end",
             dos::format("under the red line on day %.0f", forecast_end(layout)).c_str(), " font-size=\"13\"");
}

// What each colour and line means, in two rows under the axis.
void legend(Svg& svg) {
    struct Item {
        short colour;
        const char* dashes;
        const char* words;
    };
    constexpr Item items[] = {
        {chart::magenta, "", "a high day (1)"},
        {chart::cyan, "", "a day without smoke (2)"},
        {chart::green, "", "before the first 1 or 2"},
        {chart::cyan, " stroke-dasharray=\"6 4\"", "forecast: days without smoke"},
        {chart::red, "", "the red line: under it a urine test is passed"},
    };
    constexpr int columns[] = {80, 320, 560};
    svg.put("<g font-size=\"13\" stroke-width=\"2\">\n");
    for (size_t i = 0; i < std::size(items); ++i) {
        const int x = columns[i % 3], y = i < 3 ? 440 : 464;
        svg.put("<path d=\"M%d,%dh24\" stroke=\"%s\"%s/>\n", x, y - 4, colour_value(items[i].colour).c_str(),
                items[i].dashes);
        svg.text(x + 30, y, "start", items[i].words);
    }
    svg.put("</g>\n");
}

std::string title_words(const Layout& layout) {
    const std::uint64_t days = layout.plot.days, runs = static_cast<std::uint64_t>(layout.runs);
    return dos::format("Quentorvallium: the whole plan, %.0f day%s in %.0f run%s", static_cast<double>(days),
                       plural(days), static_cast<double>(runs), plural(runs));
}

void description(Svg& svg, const Layout& layout) {
    const PlanPlot& plot = layout.plot;
    svg.put(
        "<desc id=\"desc\">Every day entered since the program started, one run after another (a 3 starts a "
        "run again at 0): the THC held in body fat, in percent of one day's full blood saturation. A day's line "
        "is magenta after a 1 (a high day), cyan after a 2 (a day without smoke), in the colour of the last 1 or "
        "2 after any other key, and green before any. The red line stands at %s %%: under it a urine test is "
        "passed.",
        number(chart::red_line_level()).text);
    if (plot.days_a_column > 1) {
        svg.put(
            " Each bar holds %.0f days: from their lowest level to their highest, in the colour most of them "
            "have.",
            static_cast<double>(plot.days_a_column));
    }
    if (plot.days == 0) {
        svg.put(" No day entered yet.");
    } else if (!layout.last) {
        svg.put(" The plan now on has no day entered yet.");
    } else {
        svg.put(" The last day, day %.0f of run %d, is at %.0f %%", layout.last->day, layout.last->run,
                layout.last->level);
        if (layout.forecast == 0) {
            svg.put(", under the red line.");
        } else {
            svg.put(
                "; the dashed line is %d day%s without smoke after it, under the red line on day %.0f. The "
                "forecast is the program's rule of thumb, not a test's result.",
                layout.forecast, plural(static_cast<std::uint64_t>(layout.forecast)), forecast_end(layout));
        }
    }
    svg.put("</desc>\n");
}

}  // namespace

std::string plan_svg(const PlanPlot& plot, const std::optional<LoggedDay>& last) {
    const Layout layout = lay_out(plot, last);
    const std::string title = title_words(layout);
    Svg svg;
    svg.put(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" "
        "height=\"%d\" viewBox=\"0 0 %d %d\" font-family=\"sans-serif\">\n<title id=\"title\">%s</title>\n",
        picture_width, picture_height, picture_width, picture_height, title.c_str());
    description(svg, layout);
    svg.put("<rect width=\"%d\" height=\"%d\" fill=\"#ffffff\"/>\n", picture_width, picture_height);
    svg.text(plot_left, 32, "start", title.c_str(), " font-size=\"18\" font-weight=\"bold\"");
    axes(svg, layout);
    run_breaks(svg, layout);
    svg.put("<g fill=\"none\" stroke-width=\"2\" stroke-linejoin=\"round\">\n");
    if (layout.plot.days_a_column == 1) {
        curve_of_days(svg, layout);
    } else {
        curve_of_columns(svg, layout);
    }
    svg.put("</g>\n");
    forecast(svg, layout);
    legend(svg);
    svg.put("</svg>\n");
    return std::move(svg.out);
}

}  // namespace app
