#include "app/plan_svg.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "app/day_table.h"
#include "app/plan_plot.h"
#include "app/saturation.h"
#include "chart/colours.h"
#include "dos/format.h"

namespace app {
namespace {

// The picture's frame, in its own pixels: the plot is one pixel a column.
constexpr double picture_width = 800;
constexpr double picture_height = 480;
constexpr double plot_left = 80;
constexpr double plot_top = 56;
constexpr double plot_width = plot_columns;
constexpr double plot_height = 320;
constexpr double plot_bottom = plot_top + plot_height;
constexpr double plot_right = plot_left + plot_width;

// The chart's pens as the EGA's default palette shows them.
const char* colour_value(short colour) {
    switch (colour) {
        case chart::green:
            return "#00aa00";
        case chart::cyan:
            return "#00aaaa";
        case chart::red:
            return "#aa0000";
        case chart::magenta:
            return "#aa00aa";
        default:
            return "#000000";
    }
}

// A coordinate to a hundredth of a pixel, without trailing zeros: 80, 123.5, 376.25.
std::string number(double value) {
    std::string text = dos::format("%.2f", value);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

std::string point(double x, double y) { return number(x) + "," + number(y); }

std::string plural(std::uint64_t count, const char* one, const char* many) {
    return dos::format("%.0f ", static_cast<double>(count)) + (count == 1 ? one : many);
}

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
    double days = 1;                // the x axis's end: the last day, or the forecast's
    double top = 100;               // the y axis's end
    std::optional<DayRecord> last;  // the last day of the run now on
    std::vector<double> forecast;   // the levels of the days without smoke after it

    double x(double day) const { return plot_left + day * plot_width / days; }
    double y(double level) const { return plot_bottom - level * plot_height / top; }
};

Layout lay_out(const PlanPlot& plot) {
    Layout layout{plot, 1, 100, std::nullopt, {}};
    layout.last = last_day_of_this_run();
    if (layout.last && plot.days > 0) layout.forecast = levels_until_under(layout.last->level, red_line_level);
    double highest = 0;
    for (const PlotColumn& column : plot.columns) highest = std::max(highest, column.high);
    layout.top = std::max(100.0, std::ceil(highest * 1.04 / 50) * 50);  // room above the highest day
    layout.days = std::max(1.0, static_cast<double>(plot.days + layout.forecast.size()));
    return layout;
}

std::string text(double x, double y, const char* anchor, const std::string& words, const char* extra = "") {
    return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + anchor + "\"" + extra + ">" +
           words + "</text>\n";
}

// The axes, their ticks and labels, and the red line.
std::string axes(const Layout& layout) {
    std::string out = "<g font-size=\"12\" fill=\"#000000\">\n";
    const double level_step = round_step(layout.top, 10, false);
    for (double level = 0; level <= layout.top; level += level_step) {
        const double y = layout.y(level);
        out += "<path d=\"M" + point(plot_left, y) + "H" + number(plot_right) + "\" stroke=\"#d8d8d8\"/>\n";
        out += text(plot_left - 6, y + 4, "end", number(level) + " %");
    }
    const double day_step = round_step(layout.days, 10, true);
    for (double day = day_step; day <= layout.days; day += day_step) {
        const double x = layout.x(day);
        out += "<path d=\"M" + point(x, plot_bottom) + "V" + number(plot_bottom + 5) + "\" stroke=\"#000000\"/>\n";
        out += text(x, plot_bottom + 18, "middle", dos::format("%.0f", day));
    }
    out += "<rect x=\"" + number(plot_left) + "\" y=\"" + number(plot_top) + "\" width=\"" + number(plot_width) +
           "\" height=\"" + number(plot_height) + "\" fill=\"none\" stroke=\"#000000\"/>\n";
    out += text(plot_left + plot_width / 2, plot_bottom + 38, "middle", "day of the plan, one run after another",
                " font-size=\"13\"");
    out += text(0, 0, "middle", "THC held in body fat, %",
                (" font-size=\"13\" transform=\"translate(22," + number(plot_top + plot_height / 2) + ") rotate(-90)\"")
                    .c_str());
    const double red = layout.y(red_line_level);
    out += "<path d=\"M" + point(plot_left, red) + "H" + number(plot_right) + "\" stroke=\"" +
           colour_value(chart::red) + "\" stroke-width=\"2\"/>\n";
    out += text(plot_right + 6, red - 4, "start", "red line",
                (" fill=\"" + std::string(colour_value(chart::red)) + "\"").c_str());
    out += text(plot_right + 6, red + 12, "start", number(red_line_level) + " %",
                (" fill=\"" + std::string(colour_value(chart::red)) + "\"").c_str());
    return out + "</g>\n";
}

// Every day a point, joined in runs: a stretch of segments of one colour is one polyline, and a
// run begins at 0 on the day before its first.
std::string curve_of_days(const Layout& layout) {
    std::string out;
    std::string points;
    short colour = -1;
    double x_before = 0, y_before = 0;
    auto flush = [&] {
        if (!points.empty()) out += "<polyline points=\"" + points + "\" stroke=\"" + colour_value(colour) + "\"/>\n";
        points.clear();
    };
    const std::vector<PlotColumn>& days = layout.plot.columns;
    for (size_t i = 0; i < days.size(); ++i) {
        const double x = layout.x(static_cast<double>(i + 1)), y = layout.y(days[i].high);
        if (days[i].runs_begun > 0) {
            flush();
            x_before = layout.x(static_cast<double>(i)), y_before = layout.y(0);
        }
        if (days[i].colour() != colour || points.empty()) {
            flush();
            colour = days[i].colour();
            points = point(x_before, y_before);
        }
        points += " " + point(x, y);
        x_before = x, y_before = y;
    }
    flush();
    return out;
}

// Each column a bar from its lowest level to its highest, one path a colour.
std::string curve_of_columns(const Layout& layout) {
    const double span = static_cast<double>(layout.plot.days_a_column);
    std::vector<std::string> bars(16);
    const std::vector<PlotColumn>& columns = layout.plot.columns;
    for (size_t i = 0; i < columns.size(); ++i) {
        const double x = layout.x(static_cast<double>(i) * span + span / 2);
        const double low = layout.y(columns[i].low);
        const double high = std::min(layout.y(columns[i].high), low - 1);  // a bar at least a pixel tall
        bars[static_cast<size_t>(columns[i].colour())] += "M" + point(x, low) + "V" + number(high);
    }
    std::string out;
    const std::string width = number(span * plot_width / layout.days);
    for (short colour = 0; colour < 16; ++colour) {
        if (bars[colour].empty()) continue;
        out += "<path d=\"" + bars[colour] + "\" stroke=\"" + colour_value(colour) + "\" stroke-width=\"" + width +
               "\"/>\n";
    }
    return out;
}

// A dotted line where each run after the first begins, labelled with its number where there is
// room since the last label.
std::string run_breaks(const Layout& layout) {
    std::string lines, labels;
    double labelled = -1e9;
    const double span = static_cast<double>(layout.plot.days_a_column);
    const std::vector<PlotColumn>& columns = layout.plot.columns;
    for (size_t i = 1; i < columns.size(); ++i) {
        if (columns[i].runs_begun == 0) continue;
        const double x = layout.x(static_cast<double>(i) * span);
        lines += "M" + point(x, plot_top) + "V" + number(plot_bottom);
        if (x - labelled < 56 || x > plot_right - 44) continue;
        labels += text(x + 3, plot_top + 14, "start", dos::format("run %d", columns[i].first_run_begun));
        labelled = x;
    }
    if (lines.empty()) return "";
    return "<path d=\"" + lines + "\" stroke=\"#707070\" stroke-dasharray=\"2 3\"/>\n<g font-size=\"12\">\n" + labels +
           "</g>\n";
}

// The days without smoke after the last day, dashed, to the one under the red line.
std::string forecast(const Layout& layout) {
    if (layout.forecast.empty()) return "";
    double day = static_cast<double>(layout.plot.days);
    std::string points = point(layout.x(day), layout.y(layout.last->level));
    for (const double level : layout.forecast) points += " " + point(layout.x(++day), layout.y(level));
    const double x = layout.x(day), y = layout.y(layout.forecast.back());
    const std::string end =
        dos::format("under the red line on day %.0f", layout.last->day + static_cast<double>(layout.forecast.size()));
    return "<polyline points=\"" + points + "\" stroke=\"" + colour_value(chart::cyan) +
           "\" stroke-width=\"2\" stroke-dasharray=\"6 4\"/>\n<circle cx=\"" + number(x) + "\" cy=\"" + number(y) +
           "\" r=\"3\" fill=\"" + colour_value(chart::cyan) + "\"/>\n" +
           text(x, y + 18, x > plot_left + 200 ? "end" : "start", end, " font-size=\"13\"");
}

// What each colour and line means, in two rows under the axis.
std::string legend() {
    struct Item {
        short colour;
        const char* dashes;
        const char* words;
    };
    constexpr Item items[] = {
        {chart::magenta, "", "a high day (1)"},
        {chart::cyan, "", "a day without smoke (2)"},
        {chart::green, "", "before the first 1 or 2"},
        {chart::cyan, "6 4", "forecast: days without smoke"},
        {chart::red, "", "the red line: under it a urine test is passed"},
    };
    constexpr double columns[] = {80, 320, 560};
    std::string out = "<g font-size=\"13\" stroke-width=\"2\">\n";
    for (size_t i = 0; i < std::size(items); ++i) {
        const double x = columns[i % 3], y = i < 3 ? 440 : 464;
        out += "<path d=\"M" + point(x, y - 4) + "h24\" stroke=\"" + colour_value(items[i].colour) + "\"" +
               (*items[i].dashes ? std::string(" stroke-dasharray=\"") + items[i].dashes + "\"" : "") + "/>\n";
        out += text(x + 30, y, "start", items[i].words);
    }
    return out + "</g>\n";
}

std::string title_words(const PlanPlot& plot) {
    int runs = 0;
    for (const PlotColumn& column : plot.columns) runs += column.runs_begun;
    return "Quentorvallium: the whole plan, " + plural(plot.days, "day", "days") + " in " +
           plural(static_cast<std::uint64_t>(runs), "run", "runs");
}

std::string description(const Layout& layout) {
    const PlanPlot& plot = layout.plot;
    std::string words =
        "Every day entered since the program started, one run after another (a 3 starts a run again at 0): the THC "
        "held in body fat, in percent of one day's full blood saturation. A day's line is magenta after a 1 (a high "
        "day), cyan after a 2 (a day without smoke), in the colour of the last 1 or 2 after any other key, and green "
        "before any. The red line stands at " +
        number(red_line_level) + " %: under it a urine test is passed.";
    if (plot.days_a_column > 1) {
        words += " Each bar holds " + plural(plot.days_a_column, "day", "days") +
                 ": from their lowest level to their highest, in the colour most of them have.";
    }
    if (plot.days == 0) return words + " No day entered yet.";
    if (!layout.last) return words + " The plan now on has no day entered yet.";
    words += dos::format(" The last day, day %.0f of run %d, is at %.0f %%", layout.last->day, layout.last->run,
                         layout.last->level);
    if (layout.forecast.empty()) return words + ", under the red line.";
    return words + "; the dashed line is " + plural(layout.forecast.size(), "day", "days") +
           dos::format(" without smoke after it, under the red line on day %.0f.",
                       layout.last->day + static_cast<double>(layout.forecast.size())) +
           " The forecast is the program's rule of thumb, not a test's result.";
}

}  // namespace

std::string plan_svg() {
    const Layout layout = lay_out(plan_plot());
    const std::string size = "width=\"" + number(picture_width) + "\" height=\"" + number(picture_height) + "\"";
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + size +
                      " viewBox=\"0 0 " + number(picture_width) + " " + number(picture_height) +
                      "\" font-family=\"sans-serif\">\n";
    out += "<title id=\"title\">" + title_words(layout.plot) + "</title>\n";
    out += "<desc id=\"desc\">" + description(layout) + "</desc>\n";
    out += "<rect " + size + " fill=\"#ffffff\"/>\n";
    out += text(plot_left, 32, "start", title_words(layout.plot), " font-size=\"18\" font-weight=\"bold\"");
    out += axes(layout);
    out += run_breaks(layout);
    out += "<g fill=\"none\" stroke-width=\"2\" stroke-linejoin=\"round\">\n";
    out += layout.plot.days_a_column == 1 ? curve_of_days(layout) : curve_of_columns(layout);
    out += "</g>\n";
    out += forecast(layout);
    out += legend();
    return out + "</svg>\n";
}

}  // namespace app
