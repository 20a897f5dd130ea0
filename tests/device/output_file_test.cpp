/*
 * Tries the replacing of files, and the check made before it, on real files in a scratch folder.
 * Every test gets its own folder, made before it and removed after it, so counting the folder's
 * entries shows whether a replacement left anything behind. The last test runs the replacement in
 * a forked child and kills it midway, watching the child's open files through /proc to choose the
 * moment.
 */
#include "device/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/scratch_files.h"

namespace {

namespace fs = std::filesystem;

class OutputFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time in separate
        // processes out of each other's folders.
        dir = fs::temp_directory_path() / ("qv-out-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string contents(const fs::path& path) { return scratch_files::contents_of(path); }
    static void put(const fs::path& path, const std::string& text) { scratch_files::write_file(path, text); }
    // Counts hidden names too, but does not go down into subfolders.
    size_t entries() {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    fs::path dir;
};

TEST_F(OutputFile, ReplacesTheFileKeepingItsModeAndLeavesNoTemporary) {
    // 0444 lets nobody write, yet the replacement must succeed and leave the file just as
    // read-only.
    for (const mode_t mode : {0600, 0444, 0640}) {
        const fs::path path = dir / "shot.txt";
        put(path, "old");
        chmod(path.c_str(), mode);
        std::string error;
        ASSERT_TRUE(device::replace_file(path, "new", error)) << error;
        EXPECT_EQ(contents(path), "new");
        struct stat status {};
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        // The mask drops the file type bits that st_mode also holds.
        EXPECT_EQ(status.st_mode & 07777, mode);
        EXPECT_EQ(entries(), 1u);
    }
}

TEST_F(OutputFile, ANewFileGetsTheModeOfTheUmask) {
    // A new file starts from 0666, and the mask 027 takes away the group's write bit and
    // everything for others: 0640. The mask belongs to the whole process, so it is put back for
    // the tests that follow.
    const mode_t old_mask = umask(027);
    std::string error;
    ASSERT_TRUE(device::replace_file(dir / "new.png", "x", error)) << error;
    umask(old_mask);
    struct stat status {};
    ASSERT_EQ(stat((dir / "new.png").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(OutputFile, ALinkIsFollowedAndStays) {
    put(dir / "target.txt", "old");
    fs::create_directory(dir / "sub");
    // Read from the folder of outer.txt instead of the link's own, "../target.txt" would point
    // outside the scratch folder.
    fs::create_symlink("../target.txt", dir / "sub" / "link.txt");    // relative to the link's folder
    fs::create_symlink(dir / "sub" / "link.txt", dir / "outer.txt");  // a link to a link
    std::string error;
    ASSERT_TRUE(device::replace_file(dir / "outer.txt", "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir / "outer.txt"));
    EXPECT_TRUE(fs::is_symlink(dir / "sub" / "link.txt"));
    EXPECT_EQ(contents(dir / "target.txt"), "new");
    fs::create_symlink("dangling.txt", dir / "to-be.txt");  // a link to a file not there yet
    ASSERT_TRUE(device::replace_file(dir / "to-be.txt", "made", error)) << error;
    EXPECT_EQ(contents(dir / "dangling.txt"), "made");
    // A link to itself never reaches a file, so following links has to end in an error.
    fs::create_symlink("loop.txt", dir / "loop.txt");
    EXPECT_FALSE(device::can_replace_file(dir / "loop.txt", error));
    EXPECT_EQ(error, "Too many levels of symbolic links");
}

TEST_F(OutputFile, AnyNameTheFileSystemTakesWorks) {
    // 255 bytes is the usual limit for one name on Linux file systems, so a temporary file named
    // by adding to this name could not be created.
    const fs::path longest = dir / (std::string(251, 'n') + ".png");  // 255 bytes
    std::string error;
    EXPECT_TRUE(device::can_replace_file(longest, error)) << error;
    ASSERT_TRUE(device::replace_file(longest, "x", error)) << error;
    EXPECT_EQ(contents(longest), "x");
}

TEST_F(OutputFile, WhatCannotBeWrittenIsRefusedWithTheSystemsReason) {
    const std::pair<fs::path, std::string> cases[] = {
        {dir / "no" / "such.png", "No such file or directory"},
        {dir, "Is a directory"},
        {dir / "file" / "below.png", "Not a directory"},
    };
    // The third case needs a plain file where its path wants a folder.
    put(dir / "file", "");
    for (const auto& [path, reason] : cases) {
        std::string error;
        EXPECT_FALSE(device::can_replace_file(path, error)) << path;
        EXPECT_EQ(error, reason) << path;
        EXPECT_FALSE(device::replace_file(path, "x", error)) << path;
    }
}

TEST_F(OutputFile, TheSameFileIsKnownThroughLinksAndDescriptors) {
    put(dir / "plan.txt", "1");
    fs::create_symlink("plan.txt", dir / "link.txt");
    EXPECT_TRUE(device::is_same_file(dir / "link.txt", (dir / "plan.txt").string()));
    EXPECT_FALSE(device::is_same_file(dir / "other.txt", (dir / "plan.txt").string()));
    std::ifstream open_plan(dir / "plan.txt");
    // A descriptor carries no name to compare, so the match has to come from the file itself.
    const int fd = ::open((dir / "plan.txt").c_str(), O_RDONLY);
    EXPECT_TRUE(device::is_same_file(dir / "link.txt", fd));
    close(fd);
}

// The folder's entries that a process has open, as /proc shows them (an unnamed file as
// "FOLDER/#INODE (deleted)").
std::vector<std::string> open_in(pid_t pid, const fs::path& folder) {
    // A process whose descriptors can't be listed gives an empty list, and a descriptor that
    // closes before its link is read is skipped.
    std::vector<std::string> open;
    std::error_code failed;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", failed)) {
        const std::string target = fs::read_symlink(entry.path(), failed).string();
        // The slash keeps out the folder itself and neighbours whose names merely begin the same
        // way.
        if (!failed && target.starts_with(folder.string() + "/")) open.push_back(target);
    }
    return open;
}

TEST_F(OutputFile, ASignalWhileTheNewFileFillsLeavesTheOldFileAndNothingElse) {
    // SIGKILL can't be caught, so no handler in the child can tidy up after it; the old file and
    // the clean folder must hold without one.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        put(dir / "days.csv", "old");
        const pid_t child = fork();
        if (child == 0) {
            const std::string contents(512u << 20, 'x');  // long enough to be caught while it is written
            std::string error;
            // _exit ends the child without running the exit handlers and static destructors it
            // inherited from the test program.
            _exit(device::replace_file(dir / "days.csv", contents, error) ? 0 : 1);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Polls until the child has a file open in the folder, which means the replacement has
        // begun; the deadline keeps a child that never gets there from hanging the test.
        while (open_in(child, dir).empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const auto writing = open_in(child, dir);
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        // Checked only after the kill and waitpid, so that a failure here leaves no child running
        // or unreaped.
        ASSERT_FALSE(writing.empty()) << "the child never opened its new file (signal " << signal << ")";
        // Death by this very signal shows that the child was stopped before it could finish and
        // exit.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        EXPECT_EQ(contents(dir / "days.csv"), "old") << signal;
        EXPECT_EQ(entries(), 1u) << "after signal " << signal << ", while it wrote " << writing[0];
    }
}

}  // namespace
