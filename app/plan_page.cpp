// The web page's picture of the whole plan: a module of its own (plan.wasm), which the page
// loads when it first shows the plan, so that a first visit loads none of it. It plays the page's
// key script on a device that shows nothing, keeps the plan it heard, and draws it for the box
// the page shows it in, or as --keys with --plot writes it for the same keys.
#include <emscripten.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/day_log.h"
#include "app/plan_plot.h"
#include "app/plan_svg.h"
#include "app/program.h"
#include "device/key_script.h"
#include "device/key_source.h"
#include "device/run_on.h"

namespace {

// A device that shows nothing: the keys of a list, then the end of input. Not the native
// HeadlessDevice, which keeps the last screen for a screenshot and writes files: the page builds
// none of that.
class Unseen : public pc::Device {
public:
    explicit Unseen(std::vector<pc::Key> keys) : keys_(std::move(keys)) {}
    void present(const pc::Frame&, pc::Settler) override {}
    std::optional<pc::Key> read_key() override { return keys_.next(); }

private:
    device::KeyList keys_;
};

std::optional<app::PlanPlotKeeper> plot;  // the plan of the keys played last
std::string svg;

}  // namespace

// Plays the `length` bytes at `script` (the syntax of --keys, a NUL as any other byte), which the
// caller allocated here (malloc) and frees, and keeps their plan: 1, or 0 where they are no key
// script.
extern "C" EMSCRIPTEN_KEEPALIVE int plan_play(const char* script, int length) {
    std::string error;
    auto keys = device::parse_key_script(std::string_view(script, static_cast<size_t>(length)), error);
    if (!keys) return 0;
    app::observe_days(plot.emplace());
    Unseen unseen(std::move(*keys));
    device::run_on(unseen, app::run_program);
    return 1;
}

// The SVG of the plan played last, drawn for a box of `width` x `height` CSS pixels (800 x 480
// gives the picture --plot writes): a C string kept until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* plan_svg_at(int width, int height) {
    if (!plot) return "";
    svg = app::plan_svg(plot->plot(), app::last_day_of_this_run(), {width, height});
    return svg.c_str();
}

// The number of the day last entered in the keys that plan_play played, as the page's
// downloads name it (0 before the first).
extern "C" EMSCRIPTEN_KEEPALIVE int plan_last_day() { return app::last_day_number(); }
