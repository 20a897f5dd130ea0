#include "device/window/window_device.h"

#include <signal.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "device/window/wayland_seat.h"
#include "device/window/window_icon.h"
#include "device/window/window_keys.h"
#include "device/window/window_manager.h"
#include "device/window/x_errors.h"
#include "pc/palette.h"

namespace device::window {
namespace {

constexpr int break_status = 130;

// The signal that asked the window to end (SIGTERM, SIGINT, SIGHUP), or 0. Set by the handler,
// read by the event loop, which wakes at least this often to look.
volatile std::sig_atomic_t ending_signal = 0;
constexpr int signal_check_ms = 50;

extern "C" void note_ending_signal(int number) { ending_signal = number; }

// Our own handlers instead of SDL's, which turn SIGINT and SIGTERM into a quit event that
// looks like the close button (status 0): a killed run must not pass for a finished one.
void catch_ending_signals() {
    struct sigaction action {};
    action.sa_handler = note_ending_signal;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) sigaction(number, &action, nullptr);
}

// Why no window could be opened, and what to do instead.
std::string no_window_reason() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string where;
    if (!display && !wayland) {
        where = "no display to open it on (DISPLAY is not set)";
    } else {
        where = std::string("cannot reach the display ") +
                (display ? std::string("DISPLAY=") + display : std::string("WAYLAND_DISPLAY=") + wayland) + " (" +
                SDL_GetError() + ")";
    }
    return where +
           "; run without --window to use the terminal, or with --keys KEYS --screenshot FILE to run without a "
           "display";
}

std::array<Uint32, 16> argb_palette() {
    std::array<Uint32, 16> argb{};
    for (size_t i = 0; i < argb.size(); ++i) {
        const pc::Rgb& c = pc::ega_palette[i];
        argb[i] = 0xFF000000u | static_cast<Uint32>(c.r) << 16 | static_cast<Uint32>(c.g) << 8 | c.b;
    }
    return argb;
}

// The video drivers that show a window somewhere a user can see it, in SDL's own order. SDL
// would otherwise fall back to its invisible offscreen driver and wait for keys that never come.
std::string visible_video_drivers() {
    std::string drivers;
    if (std::getenv("WAYLAND_DISPLAY")) drivers += "wayland,";
    if (std::getenv("DISPLAY")) drivers += "x11,";
    return drivers + "KMSDRM";
}

// True when `renderer` draws through OpenGL rasterised on the processor: Mesa's llvmpipe,
// softpipe or swrast, where there is no GPU (a virtual X server, a remote display, many virtual
// machines). Each frame is then a textured quad drawn by threads of our own process.
bool draws_gl_on_the_processor(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    constexpr unsigned gl_renderer = 0x1F01;  // glGetString's name of the rasteriser
    using GetString = const unsigned char* (*)(unsigned);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = get_string ? reinterpret_cast<const char*>(get_string(gl_renderer)) : nullptr;
    if (!name) return false;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer"}) {
        if (std::strstr(name, software)) return true;
    }
    return false;
}

// SDL's first renderer that can draw to textures, unless that is OpenGL on the processor: then
// SDL's own software renderer, writing straight into the window's shared-memory image (no GL
// under it either), which costs about a fifth of the processor time a frame. SDL_RENDER_DRIVER
// and SDL_FRAMEBUFFER_ACCELERATION, when set, choose as the user asks.
SDL_Renderer* create_renderer(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!renderer || std::getenv("SDL_RENDER_DRIVER") || !draws_gl_on_the_processor(renderer)) return renderer;
    SDL_DestroyRenderer(renderer);
    if (!std::getenv("SDL_FRAMEBUFFER_ACCELERATION")) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    return renderer ? renderer : SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
}

// The pixels of `cells`.
SDL_Rect pixel_rect(const pc::CellRect& cells) {
    return SDL_Rect{cells.left * pc::cell_width, cells.top * pc::cell_height, cells.columns * pc::cell_width,
                    cells.rows * pc::cell_height};
}

// Gives the window the program's icon, in the screen's colours.
void set_icon(SDL_Window* window) {
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormat(0, window_icon_side, window_icon_side, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;  // a window without its icon is still the window
    auto* pixels = static_cast<Uint32*>(icon->pixels);
    for (int y = 0; y < window_icon_side; ++y) {
        for (int x = 0; x < window_icon_side; ++x) {
            const pc::Rgb& rgb = pc::ega_palette[window_icon[y * window_icon_side + x] & 0x0F];
            pixels[y * (icon->pitch / 4) + x] =
                0xFF000000u | static_cast<Uint32>(rgb.r) << 16 | static_cast<Uint32>(rgb.g) << 8 | rgb.b;
        }
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace

WindowDevice::~WindowDevice() { release(); }

bool WindowDevice::open(int scale, Aspect aspect, EndRun end_run, std::string& error) {
    aspect_ = aspect;
    end_run_ = end_run;
    // A Wayland compositor with no seat would crash SDL's start-up: X11 is taken where there is
    // one, else the window is refused in one line.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool would_be_wayland =
        asked ? std::strcmp(asked, "wayland") == 0 : std::getenv("WAYLAND_DISPLAY") != nullptr;
    const bool seatless = would_be_wayland && wayland_has_seat() == false;
    if (seatless && (asked || !std::getenv("DISPLAY"))) {
        error = std::string("the Wayland compositor ") + std::getenv("WAYLAND_DISPLAY") +
                " offers no seat: there is no keyboard to type into";
        return false;
    }
    if (!asked) SDL_SetHint(SDL_HINT_VIDEODRIVER, seatless ? "x11,KMSDRM" : visible_video_drivers().c_str());
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The X11 class and the Wayland app_id that the desktop entry names (StartupWMClass), unless
    // the user set them.
    setenv("SDL_VIDEO_X11_WMCLASS", "quentorvallium", 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "quentorvallium", 0);
    catch_x_errors();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = no_window_reason();
        SDL_Quit();  // gives back what the failed start took (its D-Bus connection among them)
        return false;
    }
    catch_ending_signals();
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{};
    const Size size = first_window_size(scale, aspect, Size{usable.w, usable.h});
    window_ = SDL_CreateWindow("Quentorvallium", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                               size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_) set_icon(window_);
    if (window_) renderer_ = create_renderer(window_);
    if (renderer_) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pc::screen_width,
                                     pc::screen_height);
    }
    if (!texture_) {
        error = SDL_GetError();
        release();
        return false;
    }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_StartTextInput();
    draw();
    return true;
}

void WindowDevice::release() {
    const XErrorsIgnored teardown;  // a late error of SDL's own wakeup must not end the run
    if (enlarged_) SDL_DestroyTexture(enlarged_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_ || SDL_WasInit(SDL_INIT_VIDEO)) SDL_Quit();
    enlarged_ = nullptr;
    enlarged_factor_ = 0;
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
}

SDL_Texture* WindowDevice::enlarged(int factor) {
    if (enlarged_ && enlarged_factor_ == factor) return enlarged_;
    if (enlarged_) SDL_DestroyTexture(enlarged_);
    enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  pc::screen_width * factor, pc::screen_height * factor);
    enlarged_factor_ = enlarged_ ? factor : 0;
    if (enlarged_) SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
    return enlarged_;
}

void WindowDevice::draw(const std::vector<SDL_Rect>& changed) {
    if (!renderer_) return;
    Size room;
    // The drawable's own pixels: on displays with a density of their own, more than the window's points.
    if (SDL_GetRendererOutputSize(renderer_, &room.width, &room.height) != 0) return;
    const Placement shown = fit_picture(room, aspect_);
    const SDL_Rect target{shown.x, shown.y, shown.width, shown.height};
    SDL_Texture* source = texture_;
    if (!is_whole_factor(shown)) {
        // Sharp at any size: enlarged by a whole factor with nearest neighbour, then smoothed down,
        // so that only the device pixels on a boundary between screen pixels are blends. The
        // enlarged texture keeps what it holds: only the rectangles changed are enlarged again.
        const int factor = enlargement_for(shown);
        const bool whole = enlarged_factor_ != factor || !enlarged_;
        if (SDL_Texture* big = enlarged(factor); big && SDL_SetRenderTarget(renderer_, big) == 0) {
            if (whole) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
            for (const SDL_Rect& rect : whole ? std::vector<SDL_Rect>{} : changed) {
                const SDL_Rect to{rect.x * factor, rect.y * factor, rect.w * factor, rect.h * factor};
                SDL_RenderCopy(renderer_, texture_, &rect, &to);
            }
            SDL_SetRenderTarget(renderer_, nullptr);
            source = big;
        }
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, source, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

void WindowDevice::toggle_fullscreen() {
    // Asked of a bare X server, fullscreen would leave the window as it is while SDL laid the
    // picture out for the whole screen: there the window stays as it is, its picture fitted.
    if (!can_go_fullscreen(window_)) return;
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    draw();
}

void WindowDevice::present(const pc::Frame& frame, pc::Settler settle) { keeper_.presented(frame, settle); }

// Converts the cells of `box` of `pixels` into the texture.
void WindowDevice::upload(const pc::PixelScreen& pixels, const pc::CellRect& box) {
    static const std::array<Uint32, 16> argb = argb_palette();
    const SDL_Rect rect = pixel_rect(box);
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, &rect, &target, &pitch) != 0) return;
    for (int y = 0; y < rect.h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target) + y * pitch);
        for (int x = 0; x < rect.w; ++x) row[x] = argb[pixels.at(rect.x + x, rect.y + y) & 0x0F];
    }
    SDL_UnlockTexture(texture_);
}

// Brings the texture up to the frame presented last, uploading only the damaged cells' rows: as
// two rectangles where the damage stands in two groups of columns far apart (the log at the
// left, the day's segment on the chart), else one.
void WindowDevice::draw_pending() {
    if (!texture_) return;
    const auto update = keeper_.show_in_place(ScreenKeeper::Clock::now());
    if (!update) return;
    std::vector<SDL_Rect> changed;
    for (const pc::CellRect& box : rects_of(update->changed, RectPolicy{pc::text_columns / 4, 2})) {
        upload(update->pixels, box);
        changed.push_back(pixel_rect(box));
    }
    draw(changed);
}

void WindowDevice::end(int status, int signal_number) {
    end_run_(status, signal_number);
    std::abort();  // an end_run that returned: no way on is left
}

void WindowDevice::handle_key_press(const SDL_KeyboardEvent& event) {
    const WindowKey key = map_key_press(event);
    swallow_text_ = key.swallows_text;
    if (key.kind == WindowKey::break_key) end(break_status);
    if (key.kind == WindowKey::fullscreen) toggle_fullscreen();
    if (key.kind == WindowKey::key) pending_.push_back(key.value);
}

void WindowDevice::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closed_ = true;
            release();
            break;
        case SDL_KEYDOWN:
            handle_key_press(event.key);
            break;
        case SDL_TEXTINPUT:
            if (!swallow_text_) {
                for (const pc::Key& key : map_text_input(event.text.text)) pending_.push_back(key);
            }
            swallow_text_ = false;
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            enlarged_factor_ = 0;  // what the enlarged texture held is gone: it is made again
            draw();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                draw();
            }
            break;
        default:
            break;
    }
}

std::optional<pc::Key> WindowDevice::read_key() {
    if (ending_signal) end(128 + ending_signal, ending_signal);
    SDL_Event event;
    while (pending_.empty() && !closed_ && SDL_PollEvent(&event)) handle(event);  // what is here already
    if (!pending_.empty() && keeper_.due(ScreenKeeper::Clock::now())) draw_pending();
    while (pending_.empty() && !closed_) {
        if (ending_signal) end(128 + ending_signal, ending_signal);
        // About to wait: what the program drew shows first, but typed keys come slower than the
        // program takes them, so within an interval of the last frame it waits out the rest of
        // the interval for more keys (the frame is drawn when the interval ends, or sooner when
        // no key comes).
        const int rest = keeper_.rest_ms(ScreenKeeper::Clock::now());
        if (keeper_.pending() && rest > 0) {
            if (SDL_WaitEventTimeout(&event, std::min(rest, signal_check_ms)) != 0) handle(event);
            continue;
        }
        draw_pending();
        if (SDL_WaitEventTimeout(&event, signal_check_ms) == 0) continue;
        handle(event);
    }
    if (pending_.empty()) return std::nullopt;
    const pc::Key key = pending_.front();
    pending_.erase(pending_.begin());
    return key;
}

}  // namespace device::window
