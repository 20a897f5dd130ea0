/*
 * Asks the compositor, over a brief connection of its own, whether a wl_seat is among its globals.
 */
#include "device/window/wayland_seat.h"

#include <cstdlib>
#include <cstring>

#if defined(QV_HAS_WAYLAND)
#include <wayland-client.h>
#endif

namespace device::window {

#if defined(QV_HAS_WAYLAND)
namespace {

void announced(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, "wl_seat") == 0) *static_cast<bool*>(data) = true;
}

// Needed though empty: libwayland aborts when an event meets a null handler.
void withdrawn(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener listener = {announced, withdrawn};

}  // namespace

std::optional<bool> wayland_has_seat() {
    if (!std::getenv("WAYLAND_DISPLAY")) return std::nullopt;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return std::nullopt;
    bool seat = false;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &seat);
    // The globals arrive as events, so announced runs, and sets seat, during this roundtrip.
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    // After a failed roundtrip, false would only mean that no seat was heard of, so the answer is
    // unknown.
    if (!answered) return std::nullopt;
    return seat;
}
#else
std::optional<bool> wayland_has_seat() { return std::nullopt; }
#endif

}  // namespace device::window
