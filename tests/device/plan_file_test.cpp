// The file of --plan: made private, only ever added to, a key at a time in the key script's
// syntax, an Escape held until the next key, refused before the first key when it cannot be
// kept, and a key that does not fit on the disk taken back off.
#include "device/plan_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <tuple>

#include "tests/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using scratch_files::contents_of;
using scratch_files::write_file;

class PlanFile : public ::testing::Test {
protected:
    std::unique_ptr<device::PlanFile> open(const fs::path& path) {
        error.clear();
        return device::PlanFile::open(path.string(), error);
    }

    scratch_files::ScratchFolder scratch{"qv-plan"};
    const fs::path& folder = scratch.path();
    std::string error;
};

// Each key is added as a key script writes it, after what the file held, which plays first.
TEST_F(PlanFile, KeysAreAddedAfterWhatItHeldInTheScriptsSyntax) {
    const fs::path path = folder / "plan";
    write_file(path, "\\r12\n");  // a line end, as an editor leaves one, is no key
    {
        auto plan = open(path);
        ASSERT_TRUE(plan) << error;
        auto keys = plan->keys();
        std::string played;
        while (const auto key = keys->next()) played += static_cast<char>(key->code);
        EXPECT_EQ(played, "\r12");
        for (const pc::Key key : {pc::Key{'1'}, pc::Key{27}, pc::Key{'\\'}, pc::Key{72, true}, pc::Key{13}}) {
            ASSERT_TRUE(plan->add(key, error)) << error;
        }
    }
    EXPECT_EQ(contents_of(path), "\\r12\n1\\e\\\\\\x00H\\r");
}

// Made private, since it records drug use; an existing file keeps the mode it has.
TEST_F(PlanFile, ANewFileIsPrivateAndAnOldOneKeepsItsMode) {
    const mode_t before = umask(022);
    const fs::path fresh = folder / "fresh", old = folder / "old";
    write_file(old, "");
    chmod(old.c_str(), 0644);
    EXPECT_TRUE(open(fresh)) << error;
    EXPECT_TRUE(open(old)) << error;
    umask(before);
    struct stat made {
    }, kept{};
    ASSERT_EQ(stat(fresh.c_str(), &made), 0);
    ASSERT_EQ(stat(old.c_str(), &kept), 0);
    EXPECT_EQ(made.st_mode & 07777, 0600u);
    EXPECT_EQ(kept.st_mode & 07777, 0644u);
}

// What cannot be kept is refused before any key, in one line, and left as it was.
TEST_F(PlanFile, WhatCannotBeKeptIsRefusedAndLeftAsItWas) {
    write_file(folder / "bad", "12\\q1");
    write_file(folder / "no-key", "12\u20ac");  // the euro sign, which code page 437 lacks
    write_file(folder / "file", "1");
    mkfifo((folder / "fifo").c_str(), 0600);
    const std::tuple<fs::path, const char*> cases[] = {
        {folder / "bad", "is no key script: bad escape at character 3 of the keys"},
        {folder / "no-key", "is no key script: character 3 of the keys is no key"},
        {folder, "is not a regular file"},
        {folder / "fifo", "is not a regular file"},
        {folder / "file" / "plan", "cannot open the plan"},
    };
    for (const auto& [path, said] : cases) {
        const std::string before = fs::is_regular_file(path) ? contents_of(path) : "";
        EXPECT_FALSE(open(path)) << path;
        EXPECT_NE(error.find(said), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        if (fs::is_regular_file(path)) {
            EXPECT_EQ(contents_of(path), before);
        }
    }
    EXPECT_FALSE(fs::exists(folder / "file" / "plan"));
}

TEST_F(PlanFile, OneRunningCopyHoldsItAtATime) {
    const fs::path path = folder / "plan";
    auto first = open(path);
    ASSERT_TRUE(first) << error;
    EXPECT_FALSE(open(path));
    EXPECT_NE(error.find("is in use by another running copy of the program"), std::string::npos) << error;
    first.reset();
    EXPECT_TRUE(open(path)) << error;
}

// A device that gives a list of keys, then no more.
class Keys : public pc::Device {
public:
    explicit Keys(std::deque<pc::Key> keys) : keys_(std::move(keys)) {}
    void present(const pc::Frame&, pc::Settler) override {}
    std::optional<pc::Key> read_key() override {
        if (keys_.empty()) return std::nullopt;
        const pc::Key key = keys_.front();
        keys_.pop_front();
        return key;
    }

private:
    std::deque<pc::Key> keys_;
};

// An Escape is added once the next key is read: the one after which the program ends is not.
TEST_F(PlanFile, AnEscapeIsAddedOnceTheNextKeyIsRead) {
    const fs::path path = folder / "plan";
    {
        auto plan = open(path);
        ASSERT_TRUE(plan) << error;
        Keys typed({{27}, {'1'}, {27}, {27}, {'2'}, {27}});
        device::PlanRecorder recorder(typed, *plan);
        const char* after_each[] = {"", "\\e1", "\\e1", "\\e1\\e", "\\e1\\e\\e2", "\\e1\\e\\e2"};
        for (const char* kept : after_each) {
            ASSERT_TRUE(recorder.read_key());
            EXPECT_EQ(contents_of(path), kept);
        }
        EXPECT_FALSE(recorder.read_key());  // the end of the keys, as after the last Escape
    }
    EXPECT_EQ(contents_of(path), "\\e1\\e\\e2");
}

// A key that does not fit on the disk is taken back off whole: the keys before it stay.
TEST_F(PlanFile, AKeyThatDoesNotFitIsTakenBackOff) {
    if (!scratch.small_full_disk("disk", "plan", std::string(4094, '1'))) {  // 2 bytes left in its page
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << "): it needs root";
    }
    const fs::path path = folder / "disk" / "plan";
    auto plan = open(path);
    ASSERT_TRUE(plan) << error;
    ASSERT_TRUE(plan->add(pc::Key{'2'}, error)) << error;  // 1 byte: it fits
    EXPECT_FALSE(plan->add(pc::Key{72, true}, error));     // "\x00H": 5 bytes, 1 fits
    EXPECT_NE(error.find("No space left on device; it keeps the keys before this one"), std::string::npos) << error;
    plan.reset();
    EXPECT_EQ(contents_of(path), std::string(4094, '1') + "2");
}

}  // namespace
