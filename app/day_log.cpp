#include "app/day_log.h"

#include <algorithm>
#include <array>

#include "chart/log_window.h"

namespace app {

// The observers, a list through their next_ (a few, each heard in turn): no container to link in.
struct ObserverList {
    static inline DayObserver* first = nullptr;

    static void add(DayObserver& observer) {
        if (observer.observing_) return;
        DayObserver** end = &first;  // the last comes last: each hears in the order registered
        while (*end) end = &(*end)->next_;
        *end = &observer;
        observer.next_ = nullptr;
        observer.observing_ = true;
    }

    static void remove(DayObserver& observer) {
        for (DayObserver** at = &first; *at; at = &(*at)->next_) {
            if (*at != &observer) continue;
            *at = observer.next_;
            observer.observing_ = false;
            return;
        }
    }

    template <typename Call>
    static void tell(Call call) {
        for (DayObserver* observer = first; observer; observer = observer->next_) call(*observer);
    }
};

namespace {

int run = 0;
std::optional<LoggedDay> last;

// The last days of this calculator run, as its log shows them: a ring, `count` of them ending
// before `next`.
std::array<LoggedDay, chart::logged_days_shown> shown;
size_t next = 0, count = 0;

}  // namespace

DayObserver::~DayObserver() { stop_observing_days(*this); }

void observe_days(DayObserver& observer) { ObserverList::add(observer); }

void stop_observing_days(DayObserver& observer) { ObserverList::remove(observer); }

void start_day_log() {
    run = 0;
    last.reset();
    next = count = 0;
    ObserverList::tell([](DayObserver& observer) { observer.program_started(); });
}

void begin_calculator_run() {
    ++run;
    next = count = 0;
    ObserverList::tell([](DayObserver& observer) { observer.run_begun(run); });
}

void log_day(double day, bool high, double level, short colour) {
    last = LoggedDay{run, day, high, level, colour};
    shown[next] = *last;
    next = (next + 1) % shown.size();
    count = std::min(count + 1, shown.size());
    ObserverList::tell([](DayObserver& observer) { observer.day_logged(*last); });
}

std::vector<LoggedDay> logged_days() {
    std::vector<LoggedDay> days;
    days.reserve(count);
    for (size_t i = 0; i < count; ++i) days.push_back(shown[(next + shown.size() - count + i) % shown.size()]);
    return days;
}

std::optional<LoggedDay> last_day() { return last; }

int current_run() { return run; }

std::optional<LoggedDay> last_day_of_this_run() {
    if (last && last->run == run) return last;
    return std::nullopt;
}

int newest_log_line_row() {
    const auto day = last_day_of_this_run();
    if (!day) return -1;
    // The interior begins on row 1, under the frame, so its nth row is the screen's row n.
    return static_cast<int>(std::min<double>(day->day, chart::logged_days_shown));
}

int last_day_number() { return last ? static_cast<int>(last->day) : 0; }

}  // namespace app
