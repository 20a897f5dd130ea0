#include "dos/format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace {

// One double in one format: a failure names both.
struct Case {
    const char* format;
    double value;
    const char* want;
};

TEST(Format, NoDecimalsRoundHalvesAwayFromZeroAndNeverCut) {
    const Case cases[] = {
        {"%3.0f", 2.5, "  3"},
        {"%3.0f", 72.9, " 73"},
        {"%3.0f", 47.82969, " 48"},
        {"%3.0f", 999.97, "1000"},
        {"%3.0f", 999.4, "999"},
        {"%3.0f", 0.5, "  1"},
        {"%3.0f", -2.5, " -3"},
        {"%2.0f", 100.0, "100"},
        {"%4.0f", 1000.0, "1000"},
        {"%4.0f", -0.0, "  -0"},
        // Flags, and numbers past what an integer holds exactly, as printf gives them.
        {"%+05.0f", 42.5, "+0043"},
        {"%-5.0f|", -7.5, "-8   |"},
        {"% .0f", 3.0, " 3"},
        {"%#.0f", 5.0, "5."},
        {"%.0f", 1e17, "100000000000000000"},
        {"%.0f", -0.4, "-0"},
    };
    for (const Case& c : cases) EXPECT_EQ(dos::format(c.format, c.value), c.want) << c.format << " of " << c.value;
    // The log's line.
    EXPECT_EQ(dos::format("%2.0f) %3.0f  \n", 1.0, 100.0), " 1) 100  \n");
    EXPECT_EQ(dos::format("%2.0f) %3.0f  \n", 8.0, 47.82969), " 8)  48  \n");
    EXPECT_EQ(dos::format("%2.0f) %3.0f  \n", 100.0, 999.97), "100) 1000  \n");
}

TEST(Format, OtherConversionsAsCPrintf) {
    // 2.25 is exact in binary, a true tie, and with one decimal it goes to the even digit, 2.2,
    // unlike a tie without decimals.
    EXPECT_EQ(dos::format("%5.2f|%-6.1f|", 3.14159, 2.25), " 3.14|2.2   |");
    EXPECT_EQ(dos::format("%d|%4d|%-4d|%04d|%ld", 7, -12, 3, 5, 123456789L), "7| -12|3   |0005|123456789");
    EXPECT_EQ(dos::format("%s|%6s|%-3s|", "ab", "cd", "e"), "ab|    cd|e  |");
    EXPECT_EQ(dos::format("100%% %c%x", 'A', 255u), "100% Aff");
    EXPECT_EQ(dos::format("plain"), "plain");
}

TEST(Format, FixedNotationIsExactlyCsOwn) {
    const Case cases[] = {
        {"%.1f", 0.25, "0.2"},
        {"%.1f", 0.35, "0.3"},
        {"%.2f", 1.005, "1.00"},  // the binary values decide
        {"%.6f", 47.82969, "47.829690"},
        {"%.6f", 1e-7, "0.000000"},
        {"%08.3f", -3.14159, "-003.142"},
        {"%+.2f", 2.0, "+2.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(dos::format(c.format, c.value), c.want) << c.format << " of " << c.value;
    EXPECT_EQ(dos::format("%#x", 255u), "0xff");
    // Against the C library's printf, over values of every size the program meets and beyond.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        // The shift leaves 53 bits, which a double holds exactly, and the exponent runs from -80
        // to 9, so values go from zero or tiny fractions up to just under 2^62.
        const double value = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 90) - 80);
        const char* const formats[] = {"%.1f", "%.2f", "%.3f", "%.4f", "%.5f", "%.6f", "%.7f", "%.8f", "%.9f"};
        const char* const format = formats[random() % 9];
        // A value below 2^62 has at most 19 digits before the point, and with the point, 9
        // decimals and the final zero needs 30 bytes.
        char want[128];
        std::snprintf(want, sizeof want, format, value);
        ASSERT_EQ(dos::format(format, value), want) << value << " as " << format;
    }
}

// The table of days' own path writes what the format would, also where it falls back (past 64
// bits, not finite), and its zeros come off only after a point.
TEST(Format, AppendFixedIsTheFormatsFixedNotation) {
    const std::pair<double, int> cases[] = {
        {2.5, 0}, {-2.5, 0}, {-0.4, 0}, {47.82969, 6}, {1e-7, 6}, {-0.0, 6}, {1e300, 6}, {-1e19, 2}, {1e300, 0},
    };
    for (const auto& [value, precision] : cases) {
        std::string appended = "x";
        dos::append_fixed(appended, value, precision);
        EXPECT_EQ(appended, "x" + dos::format(("%." + std::to_string(precision) + "f").c_str(), value))
            << value << " at " << precision;
    }
    const std::pair<const char*, const char*> trimmed[] = {
        {"72.900000", "72.9"}, {"100.000000", "100"}, {"-0.000000", "0"}, {"100", "100"}, {"0.000001", "0.000001"},
    };
    for (const auto& [fixed, want] : trimmed) EXPECT_EQ(dos::without_trailing_zeros(fixed), want) << fixed;
}

}  // namespace
