// What the environment says about the terminal, read as curses programs read it.
#pragma once

#include <optional>
#include <string>

#include "device/terminal/terminal_renderer.h"

namespace device::terminal {

// Why the terminal that TERM names cannot show the program (TERM unset, empty or "dumb"), or
// nothing when it can.
std::optional<std::string> terminal_unusable();
// Whether TERM is "dumb": a terminal that takes lines of text, and no sequence.
bool terminal_is_dumb();
// Whether TERM names the Linux console ("linux", or one of its "linux-" variants), whose font
// has no braille: the chart is drawn there in ASCII unless another way is asked for.
bool terminal_is_linux_console();

// Whether the locale's character set is UTF-8: the first of LC_ALL, LC_CTYPE and LANG that is
// set and not empty decides; with none of them, the C locale, which is not.
bool locale_is_utf8();

// No colour when NO_COLOR is set and not empty; else 24-bit colour where COLORTERM says the
// terminal has it ("truecolor" or "24bit"); else the 16 ANSI colours.
ColourMode colour_mode_from_environment();

// The multiplexer that the program runs inside ("tmux" where TMUX is set, "GNU screen" where STY
// is), if any: images sent there do not reach the terminal.
std::optional<std::string> multiplexer();

}  // namespace device::terminal
