#include "dos/format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace {

struct Case {
    std::string got;
    std::string want;
};

TEST(Format, NoDecimalsRoundHalvesAwayFromZeroAndNeverCut) {
    const Case cases[] = {
        {dos::format("%3.0f", 2.5), "  3"},
        {dos::format("%3.0f", 72.9), " 73"},
        {dos::format("%3.0f", 47.82969), " 48"},
        {dos::format("%3.0f", 999.97), "1000"},
        {dos::format("%3.0f", 999.4), "999"},
        {dos::format("%3.0f", 0.5), "  1"},
        {dos::format("%3.0f", -2.5), " -3"},
        {dos::format("%2.0f", 100.0), "100"},
        {dos::format("%4.0f", 1000.0), "1000"},
        {dos::format("%4.0f", -0.0), "  -0"},
        {dos::format("%2.0f) %3.0f  \n", 1.0, 100.0), " 1) 100  \n"},
        {dos::format("%2.0f) %3.0f  \n", 8.0, 47.82969), " 8)  48  \n"},
        {dos::format("%2.0f) %3.0f  \n", 100.0, 999.97), "100) 1000  \n"},
        // Flags, and numbers past what an integer holds exactly, as printf gives them.
        {dos::format("%+05.0f|%-5.0f|% .0f|%#.0f", 42.5, -7.5, 3.0, 5.0), "+0043|-8   | 3|5."},
        {dos::format("%.0f|%.0f", 1e17, -0.4), "100000000000000000|-0"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, OtherConversionsAsCPrintf) {
    const Case cases[] = {
        {dos::format("%5.2f|%-6.1f|", 3.14159, 2.25), " 3.14|2.2   |"},
        {dos::format("%d|%4d|%-4d|%04d|%ld", 7, -12, 3, 5, 123456789L), "7| -12|3   |0005|123456789"},
        {dos::format("%s|%6s|%-3s|", "ab", "cd", "e"), "ab|    cd|e  |"},
        {dos::format("100%% %c%x", 'A', 255u), "100% Aff"},
        {dos::format("plain"), "plain"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, FixedNotationIsExactlyCsOwn) {
    const Case cases[] = {
        {dos::format("%.1f|%.1f|%.2f", 0.25, 0.35, 1.005), "0.2|0.3|1.00"},  // the binary values decide
        {dos::format("%.6f|%.6f", 47.82969, 1e-7), "47.829690|0.000000"},
        {dos::format("%08.3f|%+.2f|%#x", -3.14159, 2.0, 255u), "-003.142|+2.00|0xff"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    // Against the C library's printf, over values of every size the program meets and beyond.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const double value = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 90) - 80);
        const char* const formats[] = {"%.1f", "%.2f", "%.3f", "%.4f", "%.5f", "%.6f", "%.7f", "%.8f", "%.9f"};
        const char* const format = formats[random() % 9];
        char want[128];
        std::snprintf(want, sizeof want, format, value);
        ASSERT_EQ(dos::format(format, value), want) << value << " as " << format;
    }
}

}  // namespace
