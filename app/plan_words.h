// The plan in words, for the web page: its status line, and what a screen reader reads of the
// chart in place of its picture.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/red_line_crossings.h"

namespace app {

// The program's sentences of its own moments, as the page's status line and the terminal's words
// say them.
inline constexpr const char* chart_keys_words =
    "The chart. 1 got high today, 2 no smoke today, 3 a new plan, Esc quits.";
inline constexpr const char* new_plan_words = "A new plan: no day entered yet.";
inline constexpr const char* ended_words = "The program has ended.";
inline constexpr const char* explanation_again_words = "The explanation screen again. Any key leaves it.";
// The faults of a page's address that keep it from being a key script at all.
inline constexpr const char* no_key_script_words = "the address holds no #keys= key script";
inline constexpr const char* not_percent_encoded_words = "the keys in the address are not percent-encoded";

// A day as the terminal's words give it: the status line's day, its kind ("high", or "no smoke"
// for any other key) and, under the line, where it stands ("Day 9: 43 %, no smoke, under the red
// line."), then the status line's crossing over again and its forecast ("Day 10: 139 %, high.
// Over the red line again. 10 days without smoke to the red line."). The day it goes under says
// so once, in its own sentence.
std::string day_line(const LoggedDay& day, RedLineCrossing crossing);

// The plan as the terminal's words say it, a line an event, each handed to `say` as it happens:
// as the first run's chart shows, its keys and where the red line stands ("The chart. 1 got high
// today, 2 no smoke today, 3 a new plan, Esc quits. The red line is at 50 %."); for each run
// after it, new_plan_words; and each day's day_line.
class PlanLines : public DayObserver {
public:
    using Say = void (*)(void* to, std::string_view line);
    PlanLines(Say say, void* to) : say_(say), to_(to) {}

    void program_started() override { crossings_.program_started(); }
    void run_begun(int run) override;
    void day_logged(const LoggedDay& day) override;

private:
    RedLineCrossings crossings_;  // heard before each line is made
    Say say_;
    void* to_;
};

// What the status line says of the plan now, each change once: on the chart before its first
// day, which keys it takes ("The chart. 1 got high today, ..."); the last day as its log line
// gives it ("Day 3: 81 %."), with "Under the red line." on the day its level goes under the
// red line and "Over the red line again." on the day it comes back over, and on every day over
// the line the forecast ("13 days without smoke to the red line."); that a new plan has
// started ("A new plan: no day entered yet."); nothing on the explanation screen. `crossing`
// is the last day's, as RedLineCrossings heard it.
std::string plan_status(RedLineCrossing crossing);

// The plan now, to be read at any time, saying all that plan_status says of it, so that a reader
// who hears it has heard the status line too: the last day entered in this plan as its log line
// gives it, "under the red line" where it is, then the status line's "Over the red line again."
// and its forecast ("Day 8: 48 %, under the red line.", "Day 2: 90 %. 6 days without smoke to
// the red line."); on the chart before its first day, the status line's keys and "No day entered
// yet."; new_plan_words for a new plan; "No day entered yet." on the explanation screen.
std::string plan_now(RedLineCrossing crossing);

// The chart as words: its title, the log's days and levels as the log shows them (oldest
// first), what the curve does on the last day ("Day 21: 107 %, falling."), and the legend and
// the note under the chart.
std::string chart_words();

// The key legend and the note under the chart as a reader hears them: each "<1> = GOT HIGH
// TODAY" of `legend` as "1 = got high today" ("<ESC>" as "Esc"), joined by commas after "Keys: ",
// then the note, its red word as "the red". A constant expression: the words of the screen's own
// texts are made as the program is compiled. At most 255 characters.
struct LegendWords {
    char text[256] = {};
    size_t size = 0;
    constexpr void put(char ch) {
        if (size + 1 < sizeof text) text[size++] = ch;
    }
    constexpr void put(std::string_view words) {
        for (const char ch : words) put(ch);
    }
    constexpr void drop_trailing_spaces() {
        while (size > 0 && text[size - 1] == ' ') --size;
    }
};

constexpr char small_letter(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

constexpr LegendWords legend_words(std::string_view legend, std::string_view note_before_red, std::string_view red,
                                   std::string_view note_after_red) {
    LegendWords words;
    words.put("Keys: ");
    enum { before, key, meaning } at = before;
    bool key_start = false;
    for (const char ch : legend) {
        if (ch == '<') {
            if (at != before) {
                words.drop_trailing_spaces();
                words.put(", ");
            }
            at = key, key_start = true;
        } else if (ch == '>' && at == key) {
            words.put(' ');
            at = meaning;
        } else if (at == key || (at == meaning && (ch != ' ' || words.text[words.size - 1] != ' '))) {
            words.put(key_start ? ch : small_letter(ch));  // "ESC" as "Esc"
            key_start = false;
        }
    }
    words.drop_trailing_spaces();
    words.put(". ");
    while (!note_before_red.empty() && note_before_red.front() == ' ') note_before_red.remove_prefix(1);
    words.put(note_before_red);
    words.put("the ");
    for (const char ch : red) words.put(small_letter(ch));
    words.put(note_after_red);
    return words;
}

}  // namespace app
