#include "sys/process.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "sys/write_all.h"

namespace sys {
namespace {

void (*end_run_hook)() = nullptr;
volatile std::sig_atomic_t file_to_sync = -1;

// Writes of its own, not stdio's or std::string's, which the page's program would carry for
// this line only. A failure has nowhere left to be told.
void write_error(std::string_view text) { write_all(STDERR_FILENO, text); }

}  // namespace

void on_end_run(void (*give_back)()) { end_run_hook = give_back; }

void sync_at_end(int fd) { file_to_sync = fd; }

void sync_the_file_kept() {
    if (const int fd = file_to_sync; fd >= 0) fdatasync(fd);
}

void end_run(int status, std::string_view reason) {
    sync_the_file_kept();
    if (end_run_hook) end_run_hook();
    if (!reason.empty()) {
        write_error(program_name);
        write_error(": ");
        write_error(reason);
        write_error("\n");
    }
    std::exit(status);
}

void end_run_by_signal(int signal_number) {
    if (end_run_hook) end_run_hook();
    die_by_signal(signal_number);
}

void die_by_signal(int signal_number) {
    sync_the_file_kept();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal_number);
    _exit(128 + signal_number);
}

}  // namespace sys
