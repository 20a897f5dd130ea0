/*
 * Prints the screen's fixed texts, switching between graphics text and console output, so the
 * order of the calls decides where each line lands.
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
    _outtext("            ");
    _outtext(title);
    _outtext("\n");
    // Multiples of 50 are exact in a double, so v meets -50 and the loop ends after 0%, the 21st
    // label.
    for (double v = 1000; v != -50; v -= 50) printf("             %4.0f%%\n", v);
    printf("              DAYS  0         1        2        3         4         5        6\n");
}

void write_legend_and_note() {
    // The console output above left the text position on row 1: 22 line breaks reach row 23.
    _outtext("\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n");
    _outtext(legend);
    _outtext("\n");
    _outtext(note_before_red);
    _settextcolor(red);
    _outtext(note_red);
    _settextcolor(cyan);
    _outtext(note_after_red);
}

}  // namespace chart
