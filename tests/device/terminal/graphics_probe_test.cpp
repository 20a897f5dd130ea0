/*
 * Runs the terminal probe against a scripted terminal on a socket pair and checks which way of
 * drawing its replies lead to. A thread plays the terminal: it takes in the whole request, then
 * writes its answers one after another, while the test's own thread probes the other end. The
 * probe's replies go through a key decoder, which stays with the test, so that keys typed among
 * the replies, or replies that come after the deadline, can be followed further. The colour and
 * option tests need no terminal and call the parsing functions directly.
 */
#include "device/terminal/graphics_probe.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "device/terminal/ways_to_draw.h"

namespace {

using device::terminal::Drawing;
using pc::Key;
using namespace std::chrono_literals;

// A scripted terminal on the far end of a socket: it reads the probe, then answers with each
// chunk after its delay; a chunk `held` waits until the test lets it go (a reply that comes
// late, after the probe has given up).
struct Answer {
    // Counted from the chunk before it, or from the end of the request for the first; for a held
    // chunk, from when it is let go.
    std::chrono::milliseconds delay;
    std::string bytes;
    bool held = false;
};

// Owns both ends of the socket and the thread: fds_[0] is the program's end, fds_[1] the
// terminal's.
class FakeTerminal {
public:
    explicit FakeTerminal(std::vector<Answer> answers) {
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0);
        // The answers are captured by copy, since the thread goes on after the constructor's
        // argument is gone.
        thread_ = std::thread([this, answers] {
            std::string request(device::terminal::probe_request.size(), '\0');
            size_t got = 0;
            // A stream may hand the request over in pieces, so it is read until its full length is
            // there.
            while (got < request.size()) {
                const ssize_t n = read(fds_[1], request.data() + got, request.size() - got);
                if (n <= 0) return;
                got += static_cast<size_t>(n);
            }
            // Set before the first answer is sent: a test asks for request() after the probe has
            // had an answer.
            request_ = request;
            for (const Answer& answer : answers) {
                if (answer.held) {
                    std::unique_lock lock(mutex_);
                    // The condition is checked before waiting, so a let_go() that came first is
                    // not missed. It stays true, so later held chunks go out too.
                    released_.wait(lock, [this] { return let_go_; });
                }
                std::this_thread::sleep_for(answer.delay);
                if (write(fds_[1], answer.bytes.data(), answer.bytes.size()) < 0) return;
            }
        });
    }
    // The thread may be waiting for let_go() or blocked in its read; both have to be ended before
    // the join, or the join would never return. The descriptors are closed after it, when the
    // thread no longer uses them.
    ~FakeTerminal() {
        let_go();
        shutdown(fds_[1], SHUT_RDWR);
        thread_.join();
        close(fds_[0]);
        close(fds_[1]);
    }

    int program_fd() const { return fds_[0]; }
    // Lets the held answers go.
    void let_go() {
        // The flag changes under the lock, so the change cannot fall between the thread's check
        // and its sleep, where the notification would be lost.
        const std::lock_guard lock(mutex_);
        let_go_ = true;
        released_.notify_all();
    }
    const std::string& request() const { return request_; }

private:
    int fds_[2] = {-1, -1};
    std::thread thread_;
    std::string request_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool let_go_ = false;
};

struct Outcome {
    Drawing protocol;
    bool frame_edits = false;
    std::vector<Key> keys;
    std::chrono::milliseconds took;
};

// The socket end serves as both input and output, as a terminal does. The decoder is the caller's,
// because it has to outlive the probe where a reply comes late.
Outcome probe(FakeTerminal& terminal, device::terminal::KeyDecoder& decoder,
              std::chrono::milliseconds deadline = 300ms) {
    Outcome outcome{};
    const auto start = std::chrono::steady_clock::now();
    const device::terminal::ProbeReplies replies =
        device::terminal::probe_terminal(terminal.program_fd(), terminal.program_fd(), decoder, outcome.keys, deadline);
    outcome.protocol = device::terminal::drawing_shown_by(replies);
    outcome.frame_edits = replies.shows_frame_edits();
    outcome.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return outcome;
}

TEST(GraphicsProbe, TheDeviceAttributesAndTheKittyReplyDecide) {
    struct Case {
        const char* what;
        std::vector<Answer> answers;
        Drawing want;
    };
    // A kitty OK wins even when the attributes list sixel too (62;4;22); a refusal leaves the
    // choice to the attributes. The first number is the device class, so in 62;4 the 4 is an
    // attribute and in 4;6 it is not.
    const Case cases[] = {
        {"no sixel", {{0ms, "\x1b[?1;2c"}}, Drawing::braille},
        {"sixel among the attributes", {{0ms, "\x1b[?62;4c"}}, Drawing::sixel},
        {"4 as the device class is not sixel", {{0ms, "\x1b[?4;6c"}}, Drawing::braille},
        {"kitty OK, then the attributes", {{0ms, "\x1b_Gi=31;OK\x1b\\"}, {10ms, "\x1b[?62;4;22c"}}, Drawing::kitty},
        {"kitty refuses", {{0ms, "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;4c"}}, Drawing::sixel},
        {"a reply split across reads", {{0ms, "\x1b[?6"}, {20ms, "2;"}, {20ms, "4c"}}, Drawing::sixel},
    };
    // A deadline no answer comes near: the probe returns before it only where the attributes
    // end the wait.
    constexpr auto far_deadline = 20s;
    for (const Case& c : cases) {
        FakeTerminal terminal(c.answers);
        // A new decoder for each case, so that no half-read reply is carried into the next.
        device::terminal::KeyDecoder decoder;
        const Outcome outcome = probe(terminal, decoder, far_deadline);
        EXPECT_EQ(outcome.protocol, c.want) << c.what;
        EXPECT_TRUE(outcome.keys.empty()) << c.what;
        EXPECT_LT(outcome.took, far_deadline) << c.what << ": the attributes end the wait";
        EXPECT_EQ(terminal.request(), device::terminal::probe_request);
    }
}

TEST(GraphicsProbe, OnlyKittyItselfIsSentFrameEdits) {
    const std::pair<const char*, bool> cases[] = {
        {"\x1bP>|kitty(0.26.5)\x1b\\", true},
        {"\x1bP>|Konsole 22.12.3\x1b\\", false},  // answers the kitty query, shows no edits
        {"\x1bP>|WezTerm 20230712\x1b\\", false},
        {"", false},  // no answer to XTVERSION
    };
    for (const auto& [version, edits] : cases) {
        // The version stands before the attributes, since these end the wait and a version after
        // them would not be counted.
        FakeTerminal terminal({{0ms, std::string("\x1b_Gi=31;OK\x1b\\") + version + "\x1b[?62;4;22c"}});
        device::terminal::KeyDecoder decoder;
        const Outcome outcome = probe(terminal, decoder);
        EXPECT_EQ(outcome.protocol, Drawing::kitty) << version;
        EXPECT_EQ(outcome.frame_edits, edits) << version;
        EXPECT_TRUE(outcome.keys.empty());
    }
}

TEST(GraphicsProbe, TheBackgroundIsReadFromItsColourSpec) {
    // Each part is brought to 8 bits, whatever its number of digits: eeee gives EE and ecec gives
    // EC.
    const std::pair<std::string, std::optional<pc::Rgb>> cases[] = {
        {"\x1b]11;rgb:0000/0000/0000\x1b\\", pc::Rgb{0, 0, 0}},
        {"\x1b]11;rgb:eeee/eeee/ecec\x07", pc::Rgb{0xEE, 0xEE, 0xEC}},  // Konsole's grey, BEL-ended
        {"\x1b]11;rgb:ff/80/0\x1b\\", pc::Rgb{0xFF, 0x80, 0x00}},
        {"\x1b]11;rgb:12345/0/0\x1b\\", std::nullopt},  // too many digits
        {"\x1b]11;rgb:zz/00/00\x1b\\", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [reply, want] : cases) {
        device::terminal::ProbeReplies replies;
        // The empty case stands for a terminal that says nothing: no reply is noted and the
        // background stays unset.
        if (!reply.empty()) device::terminal::note_reply(replies, reply);
        ASSERT_EQ(replies.background.has_value(), want.has_value()) << reply;
        if (want) {
            EXPECT_EQ(replies.background->r, want->r) << reply;
            EXPECT_EQ(replies.background->g, want->g) << reply;
            EXPECT_EQ(replies.background->b, want->b) << reply;
        }
    }
}

TEST(GraphicsProbe, SilenceEndsAtTheDeadline) {
    // With no answers the thread ends after the request, but its end of the socket stays open: the
    // probe meets silence and not an end of input.
    FakeTerminal terminal({});
    device::terminal::KeyDecoder decoder;
    const Outcome outcome = probe(terminal, decoder, 100ms);
    EXPECT_EQ(outcome.protocol, Drawing::braille);
    EXPECT_GE(outcome.took, 99ms);  // not before it (counted in whole milliseconds)
}

TEST(GraphicsProbe, AKeyBeforeTheReplyIsKept) {
    // The 1 arrives 10 ms before the attributes, while the probe is still waiting for a reply, and
    // is handed over as a key.
    FakeTerminal terminal({{0ms, "1"}, {10ms, "\x1b[?62;4c"}});
    device::terminal::KeyDecoder decoder;
    const Outcome outcome = probe(terminal, decoder);
    EXPECT_EQ(outcome.protocol, Drawing::sixel);
    EXPECT_EQ(outcome.keys, std::vector<Key>{Key{'1'}});
}

TEST(GraphicsProbe, ALateReplyIsSwallowedAndNeverBecomesKeys) {
    // One chunk holds both replies and then a typed 2, kept back until the probe has given up.
    FakeTerminal terminal({{0ms, "\x1b_Gi=31;OK\x1b\\\x1b[?62;4c2", true}});
    device::terminal::KeyDecoder decoder;
    const Outcome outcome = probe(terminal, decoder, 50ms);
    EXPECT_EQ(outcome.protocol, Drawing::braille);  // nothing came in time
    terminal.let_go();
    char bytes[64];  // the late reply, and a key after it: read as they come
    const ssize_t got = read(terminal.program_fd(), bytes, sizeof bytes);
    ASSERT_GT(got, 0);
    // The same decoder goes on after the probe: it swallows the two replies and gives just the 2,
    // where a reply read as typing would start with an Escape.
    decoder.feed(std::string_view(bytes, static_cast<size_t>(got)));
    EXPECT_EQ(decoder.next(), Key{'2'});
    EXPECT_EQ(decoder.next(), std::nullopt);
}

TEST(GraphicsProbe, TheOptionsWords) {
    EXPECT_EQ(device::terminal::parse_graphics_choice("sixel")->forced, Drawing::sixel);
    EXPECT_EQ(device::terminal::parse_graphics_choice("kitty")->forced, Drawing::kitty);
    EXPECT_EQ(device::terminal::parse_graphics_choice("braille")->forced, Drawing::braille);
    // auto is a known word that forces nothing, whereas an unknown word such as text gives no
    // choice at all.
    EXPECT_FALSE(device::terminal::parse_graphics_choice("auto")->forced);
    EXPECT_EQ(device::terminal::parse_graphics_choice("ascii")->forced, Drawing::ascii);
    EXPECT_FALSE(device::terminal::parse_graphics_choice("text"));
}

}  // namespace
