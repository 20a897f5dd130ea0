/*
 * Starts the program's shared state afresh, shows the explanation text, waits for one key and then
 * repeats the calculator until it asks for no more. The level, the day log and the chart's steps
 * are set before anything is written, so run_program can be entered again in the same process
 * without carrying over the last run's days or level.
 */
#include "app/program.h"

#include "app/calculator.h"
#include "app/day_log.h"
#include "app/saturation.h"
#include "chart/geometry.h"
#include "dos/dos.h"

namespace app {

using dos::getch;
using dos::printf;

namespace {

// Each exactly 78 characters; the doubled spaces and the last line's trailing spaces belong to
// the text.
constexpr const char* explanation_lines[] = {
    "This  program  allows  you to calculate whether a urine drug  test  will  test",
    "positive for THC. Time and THC saturation determine this. Unfortunately THC is",
    "fat  soluble.  What this means is that THC is stored in fat  cells. Once one's",
    "system reaches terminal saturation,  it takes roughly 4 to 6 weeks to  dry out",
    "enough to pass a urine drug test.  Fortunately there is a way to calculate how",
    "THC is stored in fat tissue.  It works like this; Each  time  you  get stoned,",
    "you  saturate  your blood  with THC.   Blood  saturation  reaches 100  percent",
    "fairly quickly and can't be exceeded.  (keep smoking  and you are wasting good",
    "pot). Assume that all 100 percent is absorbed by body fat. Body fat dissipates",
    "THC at the rate of 10  percent of total fat saturation per day. This means the",
    "day after you still have 90  percent blood saturation.  The day after that you",
    "have 81 percent blood saturation left.  etc...  Current urine tests can detect",
    "60 percent blood saturation.  So if someone has never smoked pot before smokes",
    "one time,  it takes three to seven days to dry out. However if you smoke every",
    "day your fat saturation level climbs to 1000 percent!  This is maximum because",
    "you lose 10  percent of 1000 percent every day (100 percent blood saturation),",
    "and can only attain 100 percent blood saturation every day.                   ",
};

// Nothing clears the screen here: the text starts at the cursor and sends 28 newlines, 8 before
// the title, 2 after it, 17 for the text and 1 after the prompt.
void write_explanation_screen() {
    printf("\n\n\n\n\n\n\n\n");
    printf("                            Quentorvallium Ver. 1.0                \n\n");
    for (const char* line : explanation_lines) printf("%s\n", line);
    printf("                            Hit <ENTER> to continue                           \n");
}

}  // namespace

int run_program() {
    start_day_log();
    reset_level();
    chart::derive_steps();
    write_explanation_screen();
    // The key's value is dropped, so any key goes on, not just ENTER.
    getch();
    // The condition does the work: each call is one calculator run, and a false result ends the
    // loop.
    while (run_calculator()) {
    }
    return 0;
}

}  // namespace app
