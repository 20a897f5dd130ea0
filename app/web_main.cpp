// quentorvallium in a web page: the page (device/web/page.js) calls run_page with the keys of
// its address, and again, with none, to start the program afresh once it has ended.
#include <emscripten.h>

#include <string>

#include "app/driver.h"
#include "device/key_script.h"
#include "device/web/web_device.h"

namespace {

constexpr int usage_status = 2;

}  // namespace

// Runs the program on the page, `script` (the syntax of --keys) playing first. Returns its exit
// status, or 2, with the reason on the page, when `script` is no key script.
extern "C" EMSCRIPTEN_KEEPALIVE int run_page(const char* script) {
    std::string error;
    auto keys = display::parse_key_script(script, error);
    if (!keys) {
        display::show_page_message("quentorvallium: the keys in the address: " + error);
        return usage_status;
    }
    return display::run_on_page(std::move(*keys), app::run_program);
}
