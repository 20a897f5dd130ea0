/*
 * Sends the queries in one write, then alternates between draining the decoder and waiting for
 * more bytes until the device attributes arrive, time runs out or input ends. The decoder splits
 * the bytes into keys, which go to the caller's list, and reports, which `note_reply` tells apart
 * by their opening bytes and gathers into one ProbeReplies. A query left unanswered leaves its
 * field at the default.
 */
#include "device/terminal/graphics_probe.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "sys/write_all.h"

namespace device::terminal {
namespace {

constexpr std::string_view attributes_start = "\x1b[?";
constexpr std::string_view kitty_reply_start = "\x1b_Gi=31;";
constexpr std::string_view version_reply_start = "\x1bP>|";
constexpr std::string_view background_reply_start = "\x1b]11;rgb:";

// "RRRR/GGGG/BBBB" (1 to 4 hex digits each, as XParseColor reads them) as a colour.
std::optional<pc::Rgb> parse_rgb(std::string_view text) {
    int channels[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        // The last channel has no slash after it, so it ends at the first character that is not a
        // hex digit: the report's terminator.
        const size_t end = i < 2 ? text.find('/') : text.find_first_not_of("0123456789abcdefABCDEF");
        const std::string_view digits = text.substr(0, end);
        if (digits.empty() || digits.size() > 4) return std::nullopt;
        int value = 0;
        for (const char ch : digits) {
            const int digit = ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10;
            if (digit < 0 || digit > 15) return std::nullopt;
            value = value * 16 + digit;
        }
        // The largest number that many digits can hold, 15 for one and 65535 for four. Adding half
        // of it rounds to nearest: "8" gives (8 * 255 + 7) / 15 = 136.
        const int full = (1 << (4 * static_cast<int>(digits.size()))) - 1;
        channels[i] = (value * 255 + full / 2) / full;
        if (i < 2) {
            // Without this, npos + 1 would wrap to 0 and the same text would be read again as the
            // next channel.
            if (end == std::string_view::npos) return std::nullopt;
            text.remove_prefix(end + 1);
        }
    }
    return pc::Rgb{static_cast<std::uint8_t>(channels[0]), static_cast<std::uint8_t>(channels[1]),
                   static_cast<std::uint8_t>(channels[2])};
}

bool lists_sixel(std::string_view parameters) {
    size_t at = parameters.find(';');  // past the device class
    while (at != std::string_view::npos) {
        const size_t next = parameters.find(';', at + 1);
        const std::string_view attribute =
            parameters.substr(at + 1, next == std::string_view::npos ? next : next - at - 1);
        // Compared whole, so "14" or "42" does not count as 4.
        if (attribute == "4") return true;
        at = next;
    }
    return false;
}

}  // namespace

void note_reply(ProbeReplies& replies, std::string_view report) {
    // The final 'c' is checked too, since other private reports also open with "ESC [ ?". An empty
    // report fails the prefix test before back() is reached.
    if (report.substr(0, attributes_start.size()) == attributes_start && report.back() == 'c') {
        replies.attributes = true;
        replies.sixel =
            lists_sixel(report.substr(attributes_start.size(), report.size() - attributes_start.size() - 1));
    } else if (report.substr(0, kitty_reply_start.size()) == kitty_reply_start) {
        replies.kitty_ok = report.substr(kitty_reply_start.size(), 2) == "OK";
    } else if (report.substr(0, background_reply_start.size()) == background_reply_start) {
        replies.background = parse_rgb(report.substr(background_reply_start.size()));
    } else if (report.substr(0, version_reply_start.size()) == version_reply_start) {
        std::string_view name = report.substr(version_reply_start.size());
        // The string may end in "ESC \" or in BEL; neither belongs to the name.
        if (name.ends_with("\x1b\\")) name.remove_suffix(2);
        if (name.ends_with("\x07")) name.remove_suffix(1);
        replies.name = std::string(name.substr(0, 64));
    }
}

ProbeReplies probe_terminal(int in_fd, int out_fd, KeyDecoder& decoder, std::vector<pc::Key>& keys,
                            std::chrono::milliseconds deadline) {
    using Clock = std::chrono::steady_clock;
    sys::write_all(out_fd, probe_request.data(), probe_request.size());
    // Fixed once, so keys or replies that trickle in cannot extend the wait.
    const auto end = Clock::now() + deadline;
    ProbeReplies replies;
    while (!replies.attributes) {
        while (const auto key = decoder.next()) keys.push_back(*key);
        while (const auto report = decoder.next_report()) note_reply(replies, *report);
        // The reports just drained may have brought the attributes; polling now would wait for
        // bytes that need not come.
        if (replies.attributes) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) break;
        pollfd fd{in_fd, POLLIN, 0};
        const int ready = poll(&fd, 1, static_cast<int>(left));
        // A signal cut the wait short: go round again with the time left worked out afresh.
        if (ready < 0 && errno == EINTR) continue;
        // Zero means the time ran out, a negative value another error; either way the replies so
        // far are returned.
        if (ready <= 0) break;
        char bytes[256];
        const ssize_t got = read(in_fd, bytes, sizeof bytes);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) break;
        decoder.feed(std::string_view(bytes, static_cast<size_t>(got)));
    }
    return replies;
}

}  // namespace device::terminal
