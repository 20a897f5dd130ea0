// Reads the whole plan's SVG back as a reader of the picture would: the axes' ticks tell where
// a day and a level are, and the curve's points are read back through them.
#pragma once

#include <cctype>
#include <regex>
#include <string>
#include <vector>

namespace svg_reading {

struct Point {
    double day = 0;
    double level = 0;
};

// A polyline of the picture: its colour, whether it is dashed, and its points in days and levels.
struct Line {
    std::string colour;
    bool dashed = false;
    std::vector<Point> points;
    size_t scale = 0;  // the scale it is drawn at (0 for the plan's days)
};

// The linear map from the picture's pixels to days and levels, as two of its ticks give it.
struct Axes {
    double day_at_0 = 0, days_a_pixel = 0;      // x
    double level_at_0 = 0, levels_a_pixel = 0;  // y

    Point at(double x, double y) const { return {day_at_0 + x * days_a_pixel, level_at_0 + y * levels_a_pixel}; }
};

// The ticks: a grid line across the plot, then its label "N %" (levels), and a mark under the
// plot, then its label "N" (days). The first and the last of each give the map: the levels' from
// anywhere in `svg`, the days' from between `from` and `to` (a scale of its own).
inline Axes axes_of(const std::string& svg, size_t from = 0, size_t to = std::string::npos) {
    const std::regex level_tick(
        R"(<path d="M[\d.]+,([\d.]+)H[\d.]+" stroke="#d8d8d8"/>\n<text[^>]*>([\d.]+) %</text>)");
    const std::regex day_tick(R"(<path d="M([\d.]+),[\d.]+V[\d.]+" stroke="#000000"/>\n<text[^>]*>(\d+)</text>)");
    std::vector<std::pair<double, double>> levels, days;  // (pixel, value)
    for (std::sregex_iterator it(svg.begin(), svg.end(), level_tick), end; it != end; ++it) {
        levels.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    }
    const auto end_of_days = to == std::string::npos ? svg.end() : svg.begin() + static_cast<long>(to);
    for (std::sregex_iterator it(svg.begin() + static_cast<long>(from), end_of_days, day_tick), end; it != end; ++it) {
        days.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    }
    Axes axes;
    if (levels.size() < 2 || days.size() < 2) return axes;
    const auto map = [](const auto& ticks, double& at_0, double& a_pixel) {
        a_pixel = (ticks.back().second - ticks.front().second) / (ticks.back().first - ticks.front().first);
        at_0 = ticks.front().second - ticks.front().first * a_pixel;
    };
    map(days, axes.day_at_0, axes.days_a_pixel);
    map(levels, axes.level_at_0, axes.levels_a_pixel);
    return axes;
}

// A stretch of the day axis with a scale of its own: a <g class="scale">, where its elements are
// in the file, and its map read from its own day ticks.
struct Scale {
    size_t begin = 0, end = 0;
    Axes axes;
};

// The picture's scales, in order: the plan's days, then, after a break, the close view of the
// last days and the forecast.
inline std::vector<Scale> scales_of(const std::string& svg) {
    std::vector<Scale> scales;
    for (size_t at = svg.find("<g class=\"scale\""); at != std::string::npos;
         at = svg.find("<g class=\"scale\"", at + 1)) {
        size_t end = at + 1;
        for (int depth = 1; depth > 0;) {  // to the </g> that closes it
            const size_t open = svg.find("<g ", end), close = svg.find("</g>", end);
            if (close == std::string::npos) break;
            depth += open < close ? 1 : -1;
            end = (open < close ? open : close) + 1;
        }
        scales.push_back({at, end, axes_of(svg, at, end)});
    }
    return scales;
}

// The value of attribute `name` in the element that starts at `from`.
inline std::string attribute(const std::string& svg, size_t from, const std::string& name) {
    const size_t close = svg.find('>', from);
    const size_t at = svg.find(" " + name + "=\"", from);
    if (at == std::string::npos || at > close) return "";
    const size_t value = at + name.size() + 3;
    return svg.substr(value, svg.find('"', value) - value);
}

// The numbers of `text` in order, whatever stands between them ("1,2 3" and "M1,2V3").
inline std::vector<double> numbers_of(const std::string& text) {
    std::vector<double> numbers;
    for (size_t i = 0; i < text.size();) {
        if (std::isdigit(static_cast<unsigned char>(text[i])) == 0 && text[i] != '.') {
            ++i;
            continue;
        }
        size_t used = 0;
        numbers.push_back(std::stod(text.substr(i, 32), &used));
        i += used;
    }
    return numbers;
}

// Every polyline, in the order of the file, read through the scale it stands in. (Read by hand:
// std::regex recurses a character at a time, and a curve's points run to kilobytes.)
inline std::vector<Line> lines_of(const std::string& svg) {
    const std::vector<Scale> scales = scales_of(svg);
    std::vector<Line> lines;
    for (size_t at = svg.find("<polyline "); at != std::string::npos; at = svg.find("<polyline ", at + 1)) {
        Line line{attribute(svg, at, "stroke"), !attribute(svg, at, "stroke-dasharray").empty(), {}, 0};
        while (line.scale + 1 < scales.size() && at > scales[line.scale].end) ++line.scale;
        const Axes axes = scales.empty() ? Axes{} : scales[line.scale].axes;
        const std::vector<double> numbers = numbers_of(attribute(svg, at, "points"));
        for (size_t i = 0; i + 1 < numbers.size(); i += 2) line.points.push_back(axes.at(numbers[i], numbers[i + 1]));
        lines.push_back(line);
    }
    return lines;
}

// The path whose stroke is `colour` and dashes `dashes` ("" for none): its "d", or "".
inline std::string path_of(const std::string& svg, const std::string& colour, const std::string& dashes = "") {
    for (size_t at = svg.find("<path "); at != std::string::npos; at = svg.find("<path ", at + 1)) {
        if (attribute(svg, at, "stroke") == colour && attribute(svg, at, "stroke-dasharray") == dashes) {
            return attribute(svg, at, "d");
        }
    }
    return "";
}

// The map of the plan's days: the first scale.
inline Axes days_axes_of(const std::string& svg) {
    const std::vector<Scale> scales = scales_of(svg);
    return scales.empty() ? Axes{} : scales[0].axes;
}

// The day of each dotted line that marks where a run begins.
inline std::vector<double> run_breaks_of(const std::string& svg) {
    const Axes axes = days_axes_of(svg);
    const std::vector<double> numbers = numbers_of(path_of(svg, "#707070", "2 3"));
    std::vector<double> days;
    for (size_t i = 0; i + 2 < numbers.size(); i += 3) days.push_back(axes.at(numbers[i], numbers[i + 1]).day);
    return days;
}

// The days of the curve at the plan's scale, in order: each solid line's points after its first
// (which is the day before, or 0 where a run begins).
inline std::vector<Point> curve_days(const std::vector<Line>& lines, size_t scale = 0) {
    std::vector<Point> days;
    for (const Line& line : lines) {
        if (!line.dashed && line.scale == scale && !line.points.empty()) {
            days.insert(days.end(), line.points.begin() + 1, line.points.end());
        }
    }
    return days;
}

// A mark of the high days' strip: the day at its middle, and its height in the picture's units.
struct HighDayMark {
    double day = 0;
    double height = 0;
};

// The strip's marks, "Mx,yv-h" each, in order.
inline std::vector<HighDayMark> high_day_marks(const std::string& svg) {
    const size_t at = svg.find("<path class=\"high-days\"");
    if (at == std::string::npos) return {};
    const Axes axes = days_axes_of(svg);
    const std::vector<double> numbers = numbers_of(attribute(svg, at, "d"));
    std::vector<HighDayMark> marks;
    for (size_t i = 0; i + 2 < numbers.size(); i += 3) marks.push_back({axes.at(numbers[i], 0).day, numbers[i + 2]});
    return marks;
}

// The words of the answer in the plot, its lines joined by spaces; "" where there is none.
inline std::string answer_of(const std::string& svg) {
    const size_t at = svg.find("<g class=\"answer\"");
    if (at == std::string::npos) return "";
    const size_t end = svg.find("</g>", at);
    std::string words;
    for (size_t text = svg.find("<text ", at); text < end; text = svg.find("<text ", text + 1)) {
        const size_t from = svg.find('>', text) + 1;
        if (!words.empty()) words += ' ';
        words += svg.substr(from, svg.find("</text>", from) - from);
    }
    return words;
}

}  // namespace svg_reading
