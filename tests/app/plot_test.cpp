// --plot: the whole plan as an SVG file, written as the table of days is, and held to SVG 1.1 by
// xmllint.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/binary_fixture.h"
#include "tests/app/svg_reading.h"

namespace {

namespace fs = std::filesystem;

// A local copy, which xmllint must find on disk because --nonet forbids fetching it.
constexpr const char* svg_dtd = "/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-SVG11-20110816/svg11.dtd";

class Plot : public app_test::Binary {
protected:
    // Whether xmllint finds `name` valid SVG 1.1; its complaints go to the test's output.
    bool valid_svg(const std::string& name) {
        const std::string command =
            std::string("xmllint --noout --nonet --dtdvalid ") + svg_dtd + " " + (dir / name).string();
        // Zero means that xmllint ran and found no fault; a missing xmllint also counts as not
        // valid.
        return std::system(command.c_str()) == 0;
    }

    // The levels of the table of days `name`, in order.
    std::vector<double> levels(const std::string& name) {
        std::istringstream table(read(name));
        std::vector<double> out;
        std::string line;
        // Drops the header row, whose last column is a name that std::stod would throw on.
        std::getline(table, line);
        while (std::getline(table, line)) out.push_back(std::stod(line.substr(line.rfind(',') + 1)));
        return out;
    }
};

TEST_F(Plot, TheWholePlanIsValidSvgWhosePointsAreTheDaysOfTheTable) {
    ASSERT_TRUE(fs::exists(svg_dtd)) << "tools/install-deps check installs w3c-sgml-lib";
    // Twelve days in two plans: 1x2x enters four, 3 starts the second plan, 122x2 enters five, the
    // extended key two (its zero, then H) and the last 1 one.
    const std::string keys = "--keys '\\r1x2x3122x2\\x00H1' ";
    ASSERT_EQ(run(keys + "--plot " + (dir / "plan.svg").string() + " --days " + (dir / "days.csv").string()), 0)
        << read("err");
    EXPECT_TRUE(valid_svg("plan.svg"));
    const std::vector<double> table = levels("days.csv");
    const std::vector<svg_reading::Point> curve = svg_reading::curve_days(svg_reading::lines_of(read("plan.svg")));
    // Equal sizes must hold before the loop, which indexes both vectors by the table's size.
    ASSERT_EQ(curve.size(), table.size());
    ASSERT_EQ(table.size(), 12u);
    for (size_t i = 0; i < table.size(); ++i) {
        // Days count on across the 3, so the second plan's first day is read back as day 5, not as
        // day 1.
        EXPECT_NEAR(curve[i].day, static_cast<double>(i + 1), 0.02) << i;
        EXPECT_NEAR(curve[i].level, table[i], 0.02) << i;
    }
    // The same picture on standard output.
    ASSERT_EQ(run(keys + "--plot -"), 0) << read("err");
    EXPECT_EQ(read("out"), read("plan.svg"));
}

TEST_F(Plot, ALongPlanIsValidAndSmall) {
    std::string plan = "\\r";
    for (int day = 0; day < 20000; ++day) plan += "12";
    // The temporary stream closes at the end of this statement, so the keys are on disk before the
    // program reads them.
    std::ofstream(dir / "plan.keys") << plan;
    ASSERT_EQ(run("--keys-file " + (dir / "plan.keys").string() + " --plot " + (dir / "plan.svg").string()), 0);
    EXPECT_TRUE(valid_svg("plan.svg"));
    // The limit leaves about 6.5 bytes a day, so a curve that spelled out a point for each day
    // would hardly fit. Bars of 64 days make 625 of them; bars of 32 would need 1250, more than
    // the 640 columns.
    EXPECT_LT(fs::file_size(dir / "plan.svg"), 256u * 1024);
    EXPECT_NE(read("plan.svg").find("Each bar holds 64 days"), std::string::npos);  // 40,000 days in 640 x 64
}

TEST_F(Plot, WhatCannotBeWrittenOrEndsBadlyWritesNothing) {
    // The link dangles, as days.csv doesn't exist yet, so the clash must be noticed even when
    // neither name leads to an existing file.
    fs::create_symlink("days.csv", dir / "link.svg");
    fs::create_symlink("out", dir / "out.txt");  // standard output's file, by another name
    const std::string link = (dir / "link.svg").string();
    const std::pair<std::string, std::string> cases[] = {
        {"--keys 1 --plot plan.png", "plot file 'plan.png' must end in .svg"},
        {"--plot -",
         "--plot - writes the picture to standard output, which shows the program here: give it a FILE.svg, or run "
         "with --keys"},
        {"--keys 1 --plot - --days -", "--plot - and --days - cannot both write standard output"},
        {"--keys 1 --plot " + link + " --days " + (dir / "days.csv").string(),
         "cannot write " + link + ": it is the days' file too"},
        {"--keys 1 --plot - --screenshot " + (dir / "out.txt").string(),
         "cannot write the plot to standard output: it is the screenshot's file too"},
        {"--keys 1 --plot /no/such/plan.svg", "cannot write /no/such/plan.svg: No such file or directory"},
        {"--keys 1 --plot a.svg --plot b.svg", "--plot is given twice"},
        {"--keys '\\r1\\q' --plot " + (dir / "plan.svg").string(), ""},  // a fault in the script: status 2
    };
    for (const auto& [arguments, said] : cases) {
        EXPECT_EQ(run(arguments), 2) << arguments;
        // An empty text leaves the message unchecked; that case asks only for status 2 and, below,
        // for no plan.svg.
        if (!said.empty()) {
            EXPECT_EQ(read("err"), "quentorvallium: " + said + "\n") << arguments;
        }
    }
    EXPECT_FALSE(fs::exists(dir / "plan.svg"));
    // A write through link.svg would have created this file, so its absence covers the link as
    // well as --days.
    EXPECT_FALSE(fs::exists(dir / "days.csv"));
}

}  // namespace
