// The old verbs: the graphics library, console and text-window kit calls that the program makes,
// with their old names and meanings, so that the program reads as it was written. Everything
// behind the verbs (lines, text output, the formatter, the window record) has our own names.
//
// Arguments of the graphics calls are 16-bit integers, as on the PC. Colours outside 0-15 are
// taken as 15. Text and pixel positions are counted from 0 at the top-left corner.
#pragma once

#include "pc/key_codes.h"
#include "sys/process.h"

namespace dos {

// The codes that getch returns for the named plain keys: key::escape, key::enter and the rest.
namespace key = pc::key;

// The modes of _setvideomode.
inline constexpr short graphics_mode = 16;  // the 640 x 350, 16-colour graphics screen
inline constexpr short start_up_mode = -1;  // the text mode that the program started in

// --- Graphics -------------------------------------------------------------------------------

// 16: the 640 x 350, 16-colour graphics screen; -1: back to the text mode the program started
// in. Either clears the new screen; sets text and drawing colour to 15, the text position and
// the console cursor to row 0, column 0 and the graphics position to (320, 175). Returns the
// number of text rows (25), or 0 and changes nothing when the device lacks the mode.
short _setvideomode(short mode);

// Colour of later _outtext characters (not of console output). Returns the previous one.
short _settextcolor(short colour);

// Writes `text` at the graphics text position in the text colour on black, one column on per
// character: "\n" goes to column 0 of the next row, "\r" to column 0 of this row, text wraps
// past column 79 and the whole screen scrolls up one row past row 24. Wraps and scrolls before
// each character and at the end; leaves the console cursor where the text ends.
void _outtext(const char* text);

// Colour of later _lineto lines. Returns the previous one, or -1 without a graphics mode.
short _setcolor(short colour);

// Not a verb of the old library: the colour that colour number `colour` shows on the screen, as
// 0xRRGGBB (the EGA's default palette; outside 0-15 white, as the pens take it). For pictures
// drawn beside the screen in its colours.
unsigned long palette_rgb(short colour);

struct xycoord {
    short xcoord;
    short ycoord;
};

// Sets the graphics position, drawing nothing; returns the previous one. Any values are taken.
// Does nothing without a graphics mode.
xycoord _moveto(short x, short y);

// Draws a one-pixel line from the graphics position to (x, y), both ends included, clipped to
// the screen, and makes (x, y) the graphics position even when it is off the screen. Returns 1,
// or 0 without a graphics mode (then nothing happens).
short _lineto(short x, short y);

// --- Console --------------------------------------------------------------------------------

// Formats as dos::format does and writes the result at the console cursor: on the text
// screen in text mode, as glyphs in light grey on the graphics screen. Wraps and scrolls as
// _outtext does. Returns the number of characters written.
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Waits for one key and returns its code, without echo. An extended key gives 0 and leaves its
// scan code pending for the next call, also across a change of mode. Once input has ended for
// good, every call returns Escape (27).
int getch();

// Ends the program at once with `status`, as exit does, once the device has given back what it
// took (the terminal's modes, a window), so that `reason`, written after that to stderr as the
// line "quentorvallium: `reason`", can be read.
[[noreturn]] void end_program(int status, const char* reason);

// The name that starts each line the program says of itself, and the status of a run refused
// before it starts (a bad command line, no usable device).
using sys::program_name;
using sys::usage_status;

// --- Text windows ---------------------------------------------------------------------------

struct TextWindow;

// Opens a framed window on display page `page` (only 0 exists) with the frame's top-left corner
// at (row, column) and an interior `width` columns by `height` rows. Saves the screen under the
// frame, draws the double-line frame in `border_attribute`, fills the interior with spaces in
// `text_attribute` and puts the output position at the interior's first cell. Returns null,
// with nothing drawn, only when memory for the window cannot be had.
TextWindow* wn_open(int page, int row, int column, int width, int height, int text_attribute, int border_attribute);

// Formats like printf and writes at the window's output position in its text attribute. "\n"
// goes to the first column of the next interior row, scrolling the interior up one row (new
// bottom row blank) when there is none. A character that would fall right of the interior is
// dropped; lines never wrap; the frame is never written over. Returns 1.
int wn_printf(TextWindow* window, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Gives every interior cell `attribute`, keeping its character, and makes it the attribute of
// all later output and blanking. The frame keeps its attribute. Returns 1.
int wn_natrib(TextWindow* window, int attribute);

// Puts back the screen saved under the frame and releases the window; the handle is invalid
// afterwards. Returns 1.
int wn_close(TextWindow* window);

}  // namespace dos
