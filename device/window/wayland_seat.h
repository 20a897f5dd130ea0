// Whether the Wayland compositor the window would open on offers a seat (a keyboard to type
// into). SDL 2.26 crashes in its start-up on a compositor with none (weston's headless backend),
// so the window asks first.
#pragma once

#include <optional>

namespace device::window {

// Of the compositor that WAYLAND_DISPLAY names: whether it announces a wl_seat. Nothing where
// there is no compositor to ask (WAYLAND_DISPLAY unset, no connection) or this build has no
// Wayland client library.
std::optional<bool> wayland_has_seat();

}  // namespace device::window
