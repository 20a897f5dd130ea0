// quentorvallium in a web page: the page (device/web/page.js) calls run_page with the keys of
// its address, and again, with none, to start the program afresh once it has ended.
#include <emscripten.h>

#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "app/compact_days.h"
#include "app/day_log.h"
#include "app/last_key.h"
#include "app/plan_plot.h"
#include "app/plan_svg.h"
#include "app/plan_words.h"
#include "app/program.h"
#include "app/red_line_crossings.h"
#include "device/key_script.h"
#include "device/key_source.h"
#include "device/web/web_device.h"
#include "dos/dos.h"
#include "dos/format.h"

namespace {

// `text` kept for the page, which reads it at once (UTF8ToString) and asks for nothing else
// meanwhile: one buffer serves every call.
const char* handed_to_the_page(std::string text) {
    static std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

// What the page asks of the days besides the log itself: the table for "Download CSV" (a bit a
// day), the red line's crossings for its status line, and the whole plan's picture, in columns
// that do not grow with the days. Each hears the log from the first run on.
struct PageDays {
    app::CompactDays table;
    app::RedLineCrossings crossings;
    app::PlanPlotKeeper plot;
    PageDays() {
        app::observe_days(table);
        app::observe_days(crossings);
        app::observe_days(plot);
    }
};

PageDays& page_days() {
    static PageDays days;
    return days;
}

}  // namespace

// Runs the program on the page, the `length` bytes at `script` (the syntax of --keys, a NUL as
// any other byte) playing first. Returns its exit status, or 2, with the reason on the page,
// when they are no key script.
extern "C" EMSCRIPTEN_KEEPALIVE int run_page(const char* script, int length) {
    page_days();
    // Read through once to refuse a script with a fault before any key plays, then played from
    // its bytes: no list of its keys is made.
    const std::string_view bytes(script, static_cast<size_t>(length));
    if (const auto fault = device::script_fault(bytes, true)) {
        device::web::show_page_message(device::address_fault_words(*fault));
        app::start_day_log();  // no run: what the page asks of the days is of none, not of the run before
        return dos::usage_status;
    }
    device::KeyScriptBytes keys(bytes, true);
    return device::web::run_on_page(keys, app::run_program, app::is_last_key);
}

// Every day entered in the page's run so far, as --days writes them, a piece at a time:
// page_days_csv_start, then page_days_csv_piece until it gives "" (see CompactDays).
extern "C" EMSCRIPTEN_KEEPALIVE void page_days_csv_start() { page_days().table.restart(); }
extern "C" EMSCRIPTEN_KEEPALIVE const char* page_days_csv_piece() { return page_days().table.next_piece().c_str(); }

// The SVG of the whole plan so far, drawn for a box of `width` x `height` CSS pixels (800 x 480
// gives the picture --plot writes).
extern "C" EMSCRIPTEN_KEEPALIVE const char* page_plan_svg(int width, int height) {
    return handed_to_the_page(app::plan_svg(page_days().plot.plot(), app::last_day_of_this_run(), {width, height}));
}

// The number of the day last entered in this run of the program, 0 before the first.
extern "C" EMSCRIPTEN_KEEPALIVE int page_last_day() { return app::last_day_number(); }

// What the page's status line says of the plan now (see plan_status).
extern "C" EMSCRIPTEN_KEEPALIVE const char* page_plan_status() {
    return handed_to_the_page(app::plan_status(page_days().crossings.last()));
}

// The plan now, read on demand (see plan_now).
extern "C" EMSCRIPTEN_KEEPALIVE const char* page_plan_now() {
    return handed_to_the_page(app::plan_now(page_days().crossings.last()));
}

// The program's sentence `which` of its own moments, for the page to say: 0 the end, 1 the
// explanation screen again, 2 and 3 an address that holds no key script or is not
// percent-encoded.
extern "C" EMSCRIPTEN_KEEPALIVE const char* page_words(int which) {
    const char* const words[] = {app::ended_words, app::explanation_again_words, app::no_key_script_words,
                                 app::not_percent_encoded_words};
    return which >= 0 && which < static_cast<int>(std::size(words)) ? words[which] : "";
}

// What a screen reader reads of the chart (see chart_words).
extern "C" EMSCRIPTEN_KEEPALIVE const char* page_chart_words() { return handed_to_the_page(app::chart_words()); }
