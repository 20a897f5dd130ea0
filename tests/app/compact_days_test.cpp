// The table of days kept a bit a day: written out in pieces, it is the table the program's run
// logged, byte for byte.
#include "app/compact_days.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "app/days_csv.h"
#include "tests/app/program_fixture.h"

namespace {

using CompactDaysTest = ProgramTest;

// The whole table, piece by piece, each of whole lines.
std::string written_out(app::CompactDays& days) {
    std::string text;
    days.restart();
    for (;;) {
        const std::string piece = days.next_piece();
        if (piece.empty()) return text;
        EXPECT_EQ(piece.back(), '\n');
        text += piece;
    }
}

TEST_F(CompactDaysTest, WrittenOutInPiecesItIsTheTableTheRunLogged) {
    app::DaysCsv logged;
    app::CompactDays compact;
    app::observe_days(logged);
    app::observe_days(compact);
    // Highs, days without, other keys (a day, no high), runs of one day and of none ("33"), and
    // sweeps past the chart's 41 days, for several pieces of table.
    std::mt19937 random(20270103);
    std::string keys;
    for (int i = 0; i < 16000; ++i) {
        const unsigned roll = random() % 100;
        keys += roll < 40 ? '1' : roll < 85 ? '2' : roll < 95 ? 'x' : '3';
    }
    run(keys + "3\r3" + "\x1b");
    const std::string table = logged.text();
    ASSERT_GT(table.size(), 3 * app::CompactDays::piece_size);
    EXPECT_EQ(written_out(compact), table);
    EXPECT_EQ(written_out(compact), table) << "written again from its header";
    app::stop_observing_days(logged);
    app::stop_observing_days(compact);
}

TEST_F(CompactDaysTest, WithoutADayItIsTheHeaderAlone) {
    app::CompactDays compact;
    app::observe_days(compact);
    run("\x1b");
    EXPECT_EQ(written_out(compact), "run,day,high,level\n");
    app::stop_observing_days(compact);
}

}  // namespace
