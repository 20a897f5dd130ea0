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
};

// The linear map from the picture's pixels to days and levels, as two of its ticks give it.
struct Axes {
    double day_at_0 = 0, days_a_pixel = 0;      // x
    double level_at_0 = 0, levels_a_pixel = 0;  // y

    Point at(double x, double y) const { return {day_at_0 + x * days_a_pixel, level_at_0 + y * levels_a_pixel}; }
};

// The ticks: a grid line across the plot, then its label "N %" (levels), and a mark under the
// plot, then its label "N" (days). The first and the last of each give the map.
inline Axes axes_of(const std::string& svg) {
    const std::regex level_tick(
        R"(<path d="M[\d.]+,([\d.]+)H[\d.]+" stroke="#d8d8d8"/>\n<text[^>]*>([\d.]+) %</text>)");
    const std::regex day_tick(R"(<path d="M([\d.]+),[\d.]+V[\d.]+" stroke="#000000"/>\n<text[^>]*>(\d+)</text>)");
    std::vector<std::pair<double, double>> levels, days;  // (pixel, value)
    for (std::sregex_iterator it(svg.begin(), svg.end(), level_tick), end; it != end; ++it) {
        levels.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    }
    for (std::sregex_iterator it(svg.begin(), svg.end(), day_tick), end; it != end; ++it) {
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

// Every polyline, in the order of the file. (Read by hand: std::regex recurses a character at a
// time, and a curve's points run to kilobytes.)
inline std::vector<Line> lines_of(const std::string& svg) {
    const Axes axes = axes_of(svg);
    std::vector<Line> lines;
    for (size_t at = svg.find("<polyline "); at != std::string::npos; at = svg.find("<polyline ", at + 1)) {
        Line line{attribute(svg, at, "stroke"), !attribute(svg, at, "stroke-dasharray").empty(), {}};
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

// The day of each dotted line that marks where a run begins.
inline std::vector<double> run_breaks_of(const std::string& svg) {
    const Axes axes = axes_of(svg);
    const std::vector<double> numbers = numbers_of(path_of(svg, "#707070", "2 3"));
    std::vector<double> days;
    for (size_t i = 0; i + 2 < numbers.size(); i += 3) days.push_back(axes.at(numbers[i], numbers[i + 1]).day);
    return days;
}

// The days of the curve, in order: each solid line's points after its first (which is the day
// before, or 0 where a run begins).
inline std::vector<Point> curve_days(const std::vector<Line>& lines) {
    std::vector<Point> days;
    for (const Line& line : lines) {
        if (!line.dashed && !line.points.empty()) days.insert(days.end(), line.points.begin() + 1, line.points.end());
    }
    return days;
}

}  // namespace svg_reading
