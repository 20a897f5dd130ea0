// Whether a window can go fullscreen where it is shown: on X11 only where a window manager runs,
// since fullscreen is a request that the manager grants. On a bare X server nobody answers it,
// while SDL goes on as if the window were the screen's size.
#pragma once

struct SDL_Window;

namespace device::window {

// False on an X server with no window manager (no _NET_SUPPORTING_WM_CHECK on its root window);
// true elsewhere (a manager, Wayland, another system).
bool can_go_fullscreen(SDL_Window* window);

}  // namespace device::window
