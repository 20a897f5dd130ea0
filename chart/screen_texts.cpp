/*
 * Writes the screen's fixed texts through two outputs: _outtext in the colour last set, and the
 * console's printf, which does not move _outtext's position.
 */
#include "chart/screen_texts.h"

#include "chart/colours.h"
#include "dos/dos.h"

namespace chart {

using dos::_outtext;
using dos::_settextcolor;
using dos::printf;

void write_heading_and_labels() {
    _settextcolor(green);
    _outtext("             THC %");
    _settextcolor(cyan);
    _outtext("            Vardolune\n");
    // Steps of 50 are exact in a double, so v lands on -50 and the loop stops after 0%: 21 lines
    // from 1000.
    for (double v = 1000; v != -50; v -= 50) printf("             %4.0f%%\n", v);
    printf("              DAYS  0         1        2        3         4         5        6\n");
}

void write_legend_and_note() {
    // The console output above left the text position on row 1: 22 line breaks reach row 23.
    _outtext("\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n");
    _outtext(" <1> = GOT HIGH TODAY <2> = NO SMOKE TODAY  <3> = REGEN SCREEN <ESC> = QUIT\n");
    _outtext("        Your THC % must fall below ");
    _settextcolor(red);
    _outtext("RED");
    _settextcolor(cyan);
    _outtext(" line to pass standard drug test!");
}

}  // namespace chart
