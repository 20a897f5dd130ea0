#include "device/web/web_device.h"

#include <emscripten.h>

#include <array>
#include <cstdint>

#include "device/key_script.h"
#include "device/last_wait.h"
#include "device/run_on.h"
#include "device/web/page_keys.h"
#include "pc/key_codes.h"
#include "pc/palette.h"
#include "sys/process.h"
#include "view/frame_view.h"

// The browser's side, in page.js. Its hooks are reached by quoted names, which the Closure
// compiler that minifies the program's JavaScript keeps as they are. A key crosses as one number
// (see page_keys.h).
EM_JS(void, page_show_pixels, (const std::uint8_t* rgba, int x, int y, int width, int height),
      { Module["page"]["showPixels"](HEAPU8.buffer, rgba, x, y, width, height); });
EM_JS(void, page_show_text, (const char* utf8, int text_mode),
      { Module["page"]["showText"](UTF8ToString(utf8), text_mode != 0); });
EM_JS(void, page_show_message, (const char* name, const char* utf8),
      { Module["page"]["showMessage"](UTF8ToString(name) + ": " + UTF8ToString(utf8)); });
EM_JS(void, page_keys_taken, (const char* script), { Module["page"]["keysTaken"](UTF8ToString(script)); });
EM_JS(int, page_queued_key, (), { return Module["page"]["queuedKey"](); });
EM_ASYNC_JS(int, page_wait_for_key, (), { return await Module["page"]["waitForKey"](); });

namespace device::web {
namespace {

// The screen as the canvas takes it: four bytes a pixel, red, green, blue and opaque alpha.
std::array<std::uint8_t, pc::screen_width * pc::screen_height * 4>& canvas_pixels() {
    static std::array<std::uint8_t, pc::screen_width * pc::screen_height * 4> rgba{};
    return rgba;
}

void show_update(const ScreenKeeper::Update& update) {
    auto& rgba = canvas_pixels();
    const pc::CellRect& box = update.box;
    const int x = box.left * pc::cell_width, y = box.top * pc::cell_height;
    const int width = box.columns * pc::cell_width, height = box.rows * pc::cell_height;
    for (int row = y; row < y + height; ++row) {
        std::uint8_t* out = &rgba[static_cast<size_t>(row * pc::screen_width + x) * 4];
        for (int column = x; column < x + width; ++column, out += 4) {
            const pc::Rgb& colour = pc::ega_palette[update.pixels.at(column, row) & 0x0F];
            out[0] = colour.r, out[1] = colour.g, out[2] = colour.b, out[3] = 0xFF;
        }
    }
    page_show_pixels(rgba.data(), x, y, width, height);
}

std::optional<pc::Key> decode(int value) {
    if (value < 0) return std::nullopt;
    return pc::Key{value % extended_flag, value >= extended_flag};
}

}  // namespace

// The text follows the pixels: read again only where they changed on the graphics screen; the
// text screen is read whole, which costs little.
void WebDevice::draw() {
    const auto update = keeper_.show_in_place({});  // the page paces itself: the browser paints at waits
    if (!update) return;
    show_update(*update);
    if (update->mode == pc::Mode::text) {
        cells_ = view::view_cells(update->text);
    } else {
        update_cells(cells_, update->pixels, update->changed);
    }
    std::string text = cells_text(cells_);
    if (text == text_shown_) return;
    text_shown_ = std::move(text);
    page_show_text(text_shown_.c_str(), update->mode == pc::Mode::text ? 1 : 0);
}

std::optional<pc::Key> WebDevice::read_key() {
    if (!script_ended_) {
        if (const auto key = script_.next()) return key;
        script_ended_ = true;
    }
    // Keys already queued run in the same task of the browser, which paints only once the
    // program waits: a frame drawn between them would never be seen, so none is.
    int value = page_queued_key();
    if (value == no_key) {
        tell_keys_taken();
        draw();
        value = page_wait_for_key();
    }
    const auto key = decode(value);
    if (!key) return key;
    const bool escape = *key == pc::Key{pc::key::escape};
    if (escape) tell_keys_taken();
    append_key_script(keys_taken_, *key);
    if (escape) tell_keys_taken();
    return key;
}

void WebDevice::tell_keys_taken() {
    if (keys_taken_.empty()) return;
    page_keys_taken(keys_taken_.c_str());
    keys_taken_.clear();
}

void WebDevice::release() {
    tell_keys_taken();
    keeper_.presented_machine_screen();
    draw();
}

int run_on_page(KeySource& script, int (*program)(), bool (*is_last)(const pc::Key&)) {
    WebDevice device(script);
    // The page's last wait: its frame is drawn, and is what stays shown.
    const auto draw = [](void* page, const pc::Frame&, pc::Settler) { static_cast<WebDevice*>(page)->draw(); };
    LastWait last_wait(device, is_last, draw, &device);
    const int status = run_on(last_wait, program);
    device.tell_keys_taken();
    return status;
}

void show_page_message(std::string_view reason) {
    page_show_message(sys::program_name.data(), std::string(reason).c_str());  // the name's literal ends in a 0
}

}  // namespace device::web

// The page asks which key a KeyboardEvent's `key` is, as the number that crosses to read_key.
extern "C" EMSCRIPTEN_KEEPALIVE int page_key_value(const char* name, int shift) {
    const auto key = device::web::page_key(name, shift != 0);
    if (!key) return device::web::no_key;
    return key->code + (key->extended ? device::web::extended_flag : 0);
}
