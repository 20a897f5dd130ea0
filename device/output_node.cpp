#include "device/output_node.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc/write_all.h"

namespace device {
namespace {

// The device number of /dev/tty, which names the controlling terminal whatever it is.
constexpr unsigned controlling_terminal_major = 5, controlling_terminal_minor = 0;

bool same_node(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the stream `node` is standard output's, or the terminal the program runs in (where
// standard output is one): bytes for it follow the rule of "-".
bool is_standard_output(const struct stat& node) {
    struct stat out {};
    if (fstat(STDOUT_FILENO, &out) != 0) return false;
    if (same_node(node, out)) return true;
    return S_ISCHR(node.st_mode) && major(node.st_rdev) == controlling_terminal_major &&
           minor(node.st_rdev) == controlling_terminal_minor && isatty(STDOUT_FILENO);
}

}  // namespace

std::optional<OutputNode> output_node(const std::string& path, std::string& error) {
    struct stat node {};
    if (stat(path.c_str(), &node) != 0 || S_ISREG(node.st_mode)) return OutputNode::file;
    if (S_ISFIFO(node.st_mode) || S_ISCHR(node.st_mode)) {
        return is_standard_output(node) ? OutputNode::standard_output : OutputNode::stream;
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
    do {
        fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int write_and_close(int fd, std::string_view contents) {
    const int write_failure = pc::write_all(fd, contents);
    const int closed = close(fd);
    if (write_failure) return write_failure;
    return closed == 0 || errno == EINTR ? 0 : errno;
}

}  // namespace device
