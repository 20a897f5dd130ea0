/*
 * Answers questions about the terminal and the locale from environment variables alone; nothing is
 * written to the terminal or read from it. The functions keep no state and read the environment
 * afresh on each call, so they may be called in any order. The locale and colour questions go
 * through `setting`, which treats an empty variable as unset, while the TERM questions and
 * `multiplexer` call getenv themselves.
 */
#include "device/terminal/environment.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace device::terminal {
namespace {

// The variable's value, or nothing when it is unset or empty.
std::optional<std::string_view> setting(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    // A view into the environment's own storage, not a copy: use it before anything changes the
    // variable.
    return std::string_view(value);
}

// "UTF-8" or "utf8" in any case, as in "en_GB.UTF-8" or "C.utf8".
bool names_utf8(std::string_view locale) {
    // Lowering case and dropping hyphens turns "en_GB.UTF-8" into "en_gb.utf8", so one search
    // finds both spellings.
    std::string lower;
    for (const char ch : locale) {
        if (ch != '-') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return lower.find("utf8") != std::string::npos;
}

}  // namespace

std::optional<std::string> terminal_unusable() {
    const char* term = std::getenv("TERM");
    if (!term) return "TERM is not set";
    if (!*term) return "TERM is empty";
    if (std::strcmp(term, "dumb") == 0) return "TERM is dumb";
    return std::nullopt;
}

bool terminal_is_dumb() {
    const char* term = std::getenv("TERM");
    return term && std::strcmp(term, "dumb") == 0;
}

bool terminal_is_linux_console() {
    const char* term = std::getenv("TERM");
    return term && (std::strcmp(term, "linux") == 0 || std::strncmp(term, "linux-", 6) == 0);
}

bool locale_is_utf8() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        // The first variable with a value settles it, even against UTF-8: LC_ALL=C with
        // LANG=en_GB.UTF-8 gives false.
        if (const auto value = setting(name)) return names_utf8(*value);
    }
    return false;
}

ColourMode colour_mode_from_environment() {
    if (setting("NO_COLOR")) return ColourMode::none;
    const auto colorterm = setting("COLORTERM");
    if (colorterm && (*colorterm == "truecolor" || *colorterm == "24bit")) return ColourMode::truecolor;
    return ColourMode::ansi16;
}

std::optional<std::string> multiplexer() {
    // Being set is enough here, even to an empty value; tmux wins when both are set.
    if (std::getenv("TMUX")) return "tmux";
    if (std::getenv("STY")) return "GNU screen";
    return std::nullopt;
}

}  // namespace device::terminal
