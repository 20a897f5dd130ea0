// The window device: the whole 640 x 350 screen in a desktop window (SDL2), at the shape of its
// 4:3 monitor or with square pixels, as large as the window allows and sharp at any size. Both
// modes show as a PC screen would: text mode as 80 x 25 characters in the 8 x 14 font.
#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/screen_keeper.h"
#include "device/window/open_window.h"
#include "pc/device_port.h"
#include "pc/screen.h"

namespace device::window {

class WindowDevice : public pc::Device {
public:
    WindowDevice() = default;
    ~WindowDevice() override;
    WindowDevice(const WindowDevice&) = delete;
    WindowDevice& operator=(const WindowDevice&) = delete;

    // Opens the window titled "Quentorvallium" (see open_window). False, with the reason in
    // `error`, when there is no display to open it on. `end_run` is the host's way to end the
    // run at once (see EndRun): the window touches no state of the machine itself, since in its
    // module that would be a copy of its own.
    bool open(int scale, Aspect aspect, EndRun end_run, std::string& error);

    void mode_changed(pc::Mode) override { keeper_.mode_changed(); }
    // Keeps the frame to draw when the program would wait for a key (see read_key).
    void present(const pc::Frame& frame, pc::Settler settle) override;
    // Waits without using the processor. Keys already waiting are taken without drawing, but
    // for a frame about once a refresh (16 ms); the frame is drawn before any wait. Closing the
    // window ends input for good; Ctrl-C and Ctrl-Break close it and end the program at once
    // with status 130. F11 and Alt+Enter switch fullscreen on and off and are no keys.
    std::optional<pc::Key> read_key() override;
    void release() override;

private:
    // Shows the texture in the window: the largest picture of its shape, centred on black;
    // through the enlarged texture, nearest neighbour then linear, where the size is no whole
    // factor of the screen's. `changed` holds the texture's rectangles changed since the last
    // draw; the rest of the enlarged texture is kept.
    void draw(const std::vector<SDL_Rect>& changed = {});
    // The texture enlarged `factor` times, made (again) when the factor changes.
    SDL_Texture* enlarged(int factor);
    void toggle_fullscreen();
    void draw_pending();
    void upload(const pc::PixelScreen& pixels, const pc::CellRect& box);
    void handle_key_press(const SDL_KeyboardEvent& event);
    // Has the host end the run with `status`, or by `signal_number` where it is not 0; the host
    // gives the device back first.
    [[noreturn]] void end(int status, int signal_number = 0);
    void handle(const SDL_Event& event);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* enlarged_ = nullptr;  // texture_ enlarged by enlarged_factor_, for sharp smoothing
    int enlarged_factor_ = 0;
    Aspect aspect_ = Aspect::four_to_three;
    EndRun end_run_ = nullptr;
    ScreenKeeper keeper_;           // what the texture shows, and what it does not show yet
    std::vector<pc::Key> pending_;  // keys taken from events, not yet read
    bool swallow_text_ = false;
    bool closed_ = false;
};

}  // namespace device::window
