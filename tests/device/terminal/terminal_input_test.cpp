// The terminal's keys read from a pipe, with no terminal: keys typed, a key sequence, a lone
// Escape once its wait is over, the probe's keys first, and the end of input, with the device's
// hooks called around them.
#include "device/terminal/terminal_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using device::terminal::TerminalInput;

// Keeps what the input asked of it, in order: "key", "wait", "end".
class Waiter : public device::terminal::KeyWaiter {
public:
    std::vector<std::string> asked;
    void key_taken() override { asked.push_back("key"); }
    void before_waiting() override { asked.push_back("wait"); }
    void input_ended() override { asked.push_back("end"); }
    [[noreturn]] void cannot_wait(const std::string& error) override { throw std::runtime_error(error); }
};

class TerminalInputTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(pipe(ends), 0); }
    void TearDown() override {
        close(ends[0]);
        if (ends[1] >= 0) close(ends[1]);
    }
    void type(const std::string& bytes) {
        ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void end_input() {
        close(ends[1]);
        ends[1] = -1;
    }
    int ends[2] = {-1, -1};
    Waiter waiter;
};

TEST_F(TerminalInputTest, KeysAndSequencesComeAsTheyAreTypedAndALoneEscapeOnceItsWaitIsOver) {
    TerminalInput input(ends[0]);
    type("1\x1b[A");
    EXPECT_EQ(input.next(waiter, -1), pc::Key{'1'});
    EXPECT_EQ(input.next(waiter, -1), (pc::Key{72, true}));  // Up
    EXPECT_EQ(waiter.asked, (std::vector<std::string>{"key", "key"})) << "no wait while bytes were there";
    type("\x1b");
    EXPECT_EQ(input.next(waiter, -1), pc::Key{27}) << "the Escape key, once no sequence follows";
    EXPECT_EQ(waiter.asked.back(), "wait") << "for the rest of a sequence, with nothing to read";
}

TEST_F(TerminalInputTest, ThePrecedingProbesKeysComeFirstAndTheKeysReadStillCountAfterTheEnd) {
    TerminalInput input(ends[0]);
    input.early_keys() = {pc::Key{'\r'}};
    type("2");
    end_input();
    EXPECT_EQ(input.next(waiter, -1), pc::Key{'\r'});
    EXPECT_EQ(input.next(waiter, -1), pc::Key{'2'});
    EXPECT_EQ(input.next(waiter, -1), std::nullopt);
    EXPECT_EQ(input.next(waiter, -1), std::nullopt) << "and from then on";
    EXPECT_EQ(waiter.asked.back(), "end");
}

}  // namespace
