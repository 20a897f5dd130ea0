/*
 * Sorts an output path by the kind of node it leads to, and writes bytes through to nodes that
 * must not be replaced. The answer of output_node picks the route: a stream goes through
 * open_stream and then a write that closes it, standard output through its own two writers. Those
 * close descriptor 1, so nothing can be printed after them.
 */
#include "device/output_node.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "device/output_file.h"
#include "sys/write_all.h"

namespace device {
namespace {

// The device number of /dev/tty, which names the controlling terminal whatever it is.
constexpr unsigned controlling_terminal_major = 5, controlling_terminal_minor = 0;

// Whether `node` is /dev/tty while standard output is a terminal: the program's own, in effect.
bool is_own_terminal(const struct stat& node) {
    return S_ISCHR(node.st_mode) && major(node.st_rdev) == controlling_terminal_major &&
           minor(node.st_rdev) == controlling_terminal_minor && isatty(STDOUT_FILENO);
}

}  // namespace

std::optional<OutputNode> output_node(const std::string& path, std::string& error) {
    struct stat node {};
    if (stat(path.c_str(), &node) != 0 || S_ISREG(node.st_mode)) return OutputNode::file;
    if (S_ISFIFO(node.st_mode) || S_ISCHR(node.st_mode)) {
        // /dev/tty has an inode of its own, not that of the terminal behind it, so
        // is_standard_output alone would miss it.
        const bool shown_here = is_standard_output(path) || is_own_terminal(node);
        return shown_here ? OutputNode::standard_output : OutputNode::stream;
    }
    if (S_ISDIR(node.st_mode)) {
        error = std::strerror(EISDIR);
    } else if (S_ISSOCK(node.st_mode)) {
        error = "it is a socket";
    } else if (S_ISBLK(node.st_mode)) {
        error = "it is a block device";
    } else {
        error = "it is no file that takes bytes";
    }
    return std::nullopt;
}

int open_stream(const std::string& path) {
    int fd;
    // Opening a FIFO can wait long for its reader, and a signal may interrupt that wait.
    do {
        fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int write_and_close(int fd, std::string_view contents) {
    const int write_failure = sys::write_all(fd, contents);
    // Closed before the write's result is looked at, so that a failed write leaks no descriptor.
    const int closed = close(fd);
    if (write_failure) return write_failure;
    return closed == 0 || errno == EINTR ? 0 : errno;
}

int write_standard_output(std::string_view contents) {
    if (std::fflush(stdout) != 0) return errno;
    return write_and_close(STDOUT_FILENO, contents);
}

int write_standard_output(HeldOutput& held) {
    // When this flush fails, descriptor 1 stays open and nothing held is written.
    if (std::fflush(stdout) != 0) return errno;
    return held.write_and_close(STDOUT_FILENO);
}

}  // namespace device
