// The program's binary run as a user runs it, in a folder of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/process_state.h"
#include "tests/scratch_files.h"

namespace app_test {

class Binary : public ::testing::Test {
protected:
    void SetUp() override {
        dir =
            std::filesystem::temp_directory_path() / ("qv-cli-" + std::to_string(getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs the binary with `arguments` (shell words), stdin from /dev/null; returns its status.
    int run(const std::string& arguments) {
        const std::string command = std::string(QV_BINARY) + " " + arguments + " </dev/null >" +
                                    (dir / "out").string() + " 2>" + (dir / "err").string();
        return process_state::end_of(std::system(command.c_str()));
    }
    std::string read(const std::string& name) { return scratch_files::contents_of(dir / name); }
    size_t files() {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++count;
        return count;
    }

    std::filesystem::path dir;
};

}  // namespace app_test
