// What an output's name leads to: a FIFO, a character device or a terminal is written through
// and stays the node it was; a node that takes no output is refused; a write that fails says the
// system's reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/binary_fixture.h"

namespace {

namespace fs = std::filesystem;
using app_test::Binary;

constexpr const char* keys = "\\r1121";

class Outputs : public Binary {
protected:
    // Runs the binary with `arguments`, its standard output `out` (a file of the test's folder
    // where -1), its standard error the folder's "err", SIGPIPE ignored where `no_sigpipe`. Reads
    // `reader` (non-blocking) until the program has ended and nothing more comes. Its status.
    int run_reading(const std::vector<std::string>& arguments, int reader, std::string& got, int out = -1,
                    bool no_sigpipe = false) {
        const pid_t pid = fork();
        if (pid == 0) {
            if (no_sigpipe) signal(SIGPIPE, SIG_IGN);  // kept across exec, as a shell's trap '' PIPE is
            const int err = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out < 0) out = open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, STDOUT_FILENO);
            dup2(err, STDERR_FILENO);
            const int null = open("/dev/null", O_RDONLY);
            dup2(null, STDIN_FILENO);
            if (reader >= 0) close(reader);
            std::vector<char*> argv{const_cast<char*>(QV_BINARY)};
            for (const auto& word : arguments) argv.push_back(const_cast<char*>(word.c_str()));
            argv.push_back(nullptr);
            execv(QV_BINARY, argv.data());
            _exit(127);
        }
        if (out >= 0) close(out);
        int status = 0;
        bool ended = false;
        while (true) {
            if (!ended && waitpid(pid, &status, WNOHANG) == pid) ended = true;
            if (reader < 0) {
                if (!ended) waitpid(pid, &status, 0);
                break;
            }
            pollfd wait{reader, POLLIN, 0};
            poll(&wait, 1, 50);
            char buffer[4096];
            const ssize_t length = ::read(reader, buffer, sizeof buffer);
            if (length > 0) {
                got.append(buffer, static_cast<size_t>(length));
                continue;
            }
            // Nothing now: a FIFO with no writer yet or any more, a terminal whose other side is
            // closed, or bytes still on their way while the program runs.
            if (ended && (length == 0 || errno == EIO || errno == EAGAIN)) break;
        }
        return process_state::end_of(status);
    }

    // The bytes `option` writes for the keys when its output is a regular file.
    std::string expected(const std::string& option) {
        const std::string name = option == "--screenshot" ? "expected.png" : option == "--days" ? "e.csv" : "e.svg";
        EXPECT_EQ(run(std::string("--keys '") + keys + "' " + option + " " + (dir / name).string()), 0);
        const std::string bytes = read(name);
        EXPECT_FALSE(bytes.empty());
        fs::remove(dir / name);
        return bytes;
    }

    // The name to give `option` for the node at `node`: the node's own for --days and --plot,
    // which need no ending there, a link with the format's ending for --screenshot.
    std::string name_for(const std::string& option, const std::string& node) {
        if (option != "--screenshot") return node;
        const fs::path link = dir / "shot.png";
        fs::remove(link);
        fs::create_symlink(node, link);
        return link.string();
    }
};

struct Node {
    dev_t device;
    ino_t inode;
    mode_t mode;
    dev_t rdev;
    bool operator==(const Node&) const = default;
};

Node node_at(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return {status.st_dev, status.st_ino, status.st_mode & S_IFMT, status.st_rdev};
}

const char* const options[] = {"--plot", "--days", "--screenshot"};

TEST_F(Outputs, AFifoIsWrittenThroughAndStays) {
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const Node before = node_at(fifo);
    for (const std::string option : options) {
        const std::string want = expected(option);
        const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        std::string got;
        EXPECT_EQ(run_reading({"--keys", keys, option, name_for(option, fifo)}, reader, got), 0) << read("err");
        close(reader);
        EXPECT_EQ(got, want) << option;
        EXPECT_EQ(node_at(fifo), before) << option;
    }
}

TEST_F(Outputs, ACharacterDeviceThroughALinkKeepsItsNumbers) {
    if (geteuid() != 0) GTEST_SKIP() << "making a character device (mknod) needs root";
    const std::string device = (dir / "nulldev").string();
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "this system lets no device node be made here: " << std::strerror(errno);
    }
    if (const int probe = open(device.c_str(), O_WRONLY | O_CLOEXEC); probe >= 0) {
        close(probe);
    } else {
        GTEST_SKIP() << "the test's folder lets no device be opened (mounted nodev?): " << std::strerror(errno);
    }
    fs::create_symlink("nulldev", dir / "out.svg");
    const Node before = node_at(device);
    for (const std::string option : options) {
        std::string got;
        const std::string name = option == "--plot" ? (dir / "out.svg").string() : name_for(option, device);
        EXPECT_EQ(run_reading({"--keys", keys, option, name}, -1, got), 0) << option << ": " << read("err");
        EXPECT_EQ(node_at(device), before) << option;
        EXPECT_EQ(major(before.rdev), 1u);
        EXPECT_EQ(minor(before.rdev), 3u);
    }
}

TEST_F(Outputs, ATerminalGetsEveryByte) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string terminal = ptsname(master);
    // Raw, so that the terminal passes each byte as it is (no \r added before \n).
    const int side = open(terminal.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(side, 0);
    termios raw{};
    ASSERT_EQ(tcgetattr(side, &raw), 0);
    cfmakeraw(&raw);
    ASSERT_EQ(tcsetattr(side, TCSANOW, &raw), 0);
    close(side);  // the master keeps the terminal and its settings; its reads end once the program's side closes
    fcntl(master, F_SETFL, O_NONBLOCK);
    const Node before = node_at(terminal);
    for (const std::string option : options) {
        const std::string want = expected(option);
        std::string got;
        EXPECT_EQ(run_reading({"--keys", keys, option, name_for(option, terminal)}, master, got), 0) << read("err");
        EXPECT_EQ(got.size(), want.size()) << option;
        EXPECT_TRUE(got == want) << option;
        EXPECT_EQ(node_at(terminal), before) << option;
    }
    close(master);
}

TEST_F(Outputs, StandardOutputByAnyNameIsWrittenThrough) {
    fs::create_symlink("/dev/stdout", dir / "o.svg");
    const std::pair<std::string, std::string> cases[] = {
        {"--plot", (dir / "o.svg").string()},  // a link to it, with the ending
        {"--days", "/dev/stdout"},             // no ending: the name is not the file's
        {"--days", "/dev/fd/1"},
    };
    for (const auto& [option, name] : cases) {
        const std::string want = expected(option);
        int pipe_ends[2];
        ASSERT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
        fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK);
        std::string got;
        EXPECT_EQ(run_reading({"--keys", keys, option, name}, pipe_ends[0], got, pipe_ends[1]), 0)
            << name << ": " << read("err");
        close(pipe_ends[0]);
        EXPECT_EQ(got, want) << name;
    }
}

TEST_F(Outputs, ASocketABlockDeviceAndAFolderAreRefused) {
    const std::string socket_path = (dir / "sock").string();
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    socket_path.copy(address.sun_path, socket_path.size());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_symlink("sock", dir / "sock.svg");
    fs::create_directory(dir / "folder.csv");
    std::vector<std::pair<std::string, std::string>> cases = {
        {"--days " + socket_path, "cannot write " + socket_path + ": it is a socket"},
        {"--plot " + (dir / "sock.svg").string(), "cannot write " + (dir / "sock.svg").string() + ": it is a socket"},
        {"--days " + (dir / "folder.csv").string(),
         "cannot write " + (dir / "folder.csv").string() + ": Is a directory"},
    };
    const std::string block = (dir / "loop").string();
    if (geteuid() == 0 && mknod(block.c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0) {
        cases.push_back({"--plot " + block, "cannot write " + block + ": it is a block device"});
    }
    for (const auto& [arguments, said] : cases) {
        EXPECT_EQ(run("--keys '\\r1' " + arguments), 2) << arguments;
        EXPECT_EQ(read("err"), "quentorvallium: " + said + "\n");
    }
    EXPECT_TRUE(fs::is_socket(socket_path));
    close(listener);
}

TEST_F(Outputs, AFailedWriteToStandardOutputSaysTheSystemsReason) {
    for (const std::string option : {"--plot", "--days"}) {
        std::string got;
        const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        EXPECT_EQ(run_reading({"--keys", keys, option, "-"}, -1, got, full), 1) << option;
        EXPECT_EQ(read("err"), "quentorvallium: cannot write to standard output: No space left on device\n");

        int pipe_ends[2];
        ASSERT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
        close(pipe_ends[0]);  // the reader is gone before the first byte
        EXPECT_EQ(run_reading({"--keys", keys, option, "-"}, -1, got, pipe_ends[1], true), 1) << option;
        EXPECT_EQ(read("err"), "quentorvallium: cannot write to standard output: Broken pipe\n");
    }
}

}  // namespace
