#include "device/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <optional>

#include "sys/write_all.h"

namespace device {
namespace {

// As many links as the system follows in one path before it gives up with ELOOP.
constexpr int most_links = 40;

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::optional<std::string> link_target(const std::string& start) {
    std::string path = start;
    for (int hop = 0; hop < most_links; ++hop) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        std::string target(static_cast<size_t>(status.st_size > 0 ? status.st_size : 4096) + 1, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0) return std::nullopt;
        target.resize(static_cast<size_t>(length));
        path = target.starts_with('/') ? target : folder_of(path) + "/" + target;
    }
    errno = ELOOP;
    return std::nullopt;
}

std::optional<std::string> resolved_path(const std::string& path) {
    const auto target = link_target(path);
    if (!target) return std::nullopt;
    const size_t slash = target->rfind('/');
    const std::string name = slash == std::string::npos ? *target : target->substr(slash + 1);
    char* folder = realpath(folder_of(*target).c_str(), nullptr);
    if (!folder) return std::nullopt;
    std::string resolved = folder;
    std::free(folder);
    return (resolved == "/" ? "" : resolved) + "/" + name;
}

namespace {

// A new, empty file in `folder` under a short name of its own (so that it fits wherever the
// final name does), put in `temporary`; its descriptor, or -1 with errno set.
int make_temporary_in(const std::string& folder, std::string& temporary) {
    temporary = folder + "/.qv-XXXXXX";
    return mkostemp(temporary.data(), O_CLOEXEC);
}

// Gives the new file the mode and owner of the one it replaces, or the usual mode of a new file.
void take_over_attributes(int fd, const std::string& target) {
    struct stat old {};
    if (stat(target.c_str(), &old) == 0) {
        fchmod(fd, old.st_mode & 07777);
        if (fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not the owner's to give: the file stays the user's, with the old mode.
        }
        return;
    }
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

// Flushes the folder's entries to the disk, so that a rename in it outlives a crash. File
// systems that cannot flush a folder say EINVAL; that costs nothing else.
bool flush_folder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0 || errno == EINVAL;
    const int saved = errno;
    close(fd);
    errno = saved;
    return ok;
}

// While a temporary file of the program's has a name, SIGINT, SIGTERM and SIGHUP remove it
// before they end the program as they would have: an interrupted run leaves no file behind.
// Signals that were ignored, or that have a handler of their own, are left as they are.
class TemporaryNameGuard {
public:
    explicit TemporaryNameGuard(const std::string& name) {
        if (name.size() >= sizeof pending_name) return;  // cannot be a name the system made
        std::memcpy(pending_name, name.c_str(), name.size() + 1);
        struct sigaction remove {};
        remove.sa_handler = remove_and_end;
        remove.sa_flags = SA_RESETHAND;  // the default action again, for the raise below
        sigemptyset(&remove.sa_mask);
        for (size_t i = 0; i < std::size(signals); ++i) {
            installed_[i] = sigaction(signals[i], nullptr, &old_[i]) == 0 && old_[i].sa_handler == SIG_DFL &&
                            sigaction(signals[i], &remove, nullptr) == 0;
        }
    }
    ~TemporaryNameGuard() {
        for (size_t i = 0; i < std::size(signals); ++i) {
            if (installed_[i]) sigaction(signals[i], &old_[i], nullptr);
        }
        pending_name[0] = '\0';
    }
    TemporaryNameGuard(const TemporaryNameGuard&) = delete;
    TemporaryNameGuard& operator=(const TemporaryNameGuard&) = delete;

private:
    static constexpr int signals[] = {SIGINT, SIGTERM, SIGHUP};
    static inline char pending_name[4096] = {};

    static void remove_and_end(int signal) {
        if (pending_name[0] != '\0') unlink(pending_name);
        raise(signal);  // delivered as the handler returns, with the default action
    }

    struct sigaction old_[std::size(signals)]{};
    bool installed_[std::size(signals)] = {};
};

// Flushes `fd` with `contents` in it, then closes it. On failure errno says why.
bool fill_and_close(int fd, std::string_view contents, const std::string& target) {
    take_over_attributes(fd, target);
    const int write_failure = sys::write_all(fd, contents);
    bool ok = write_failure == 0 && fsync(fd) == 0;
    int saved = write_failure ? write_failure : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    errno = saved;
    return ok;
}

// Gives `temporary` the place of `target` in one rename and flushes the folder; on failure the
// temporary file is removed and errno says why.
bool rename_into_place(const std::string& temporary, const std::string& target, const std::string& folder) {
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        const int saved = errno;
        unlink(temporary.c_str());
        errno = saved;
        return false;
    }
    return flush_folder(folder);
}

#ifdef O_TMPFILE
// A name for a link in `folder` that nothing holds yet (link_unnamed retries when it is taken).
std::string fresh_name_in(const std::string& folder) {
    static unsigned counter = 0;
    const auto mix = static_cast<unsigned long>(getpid()) * 2654435761UL ^ static_cast<unsigned long>(time(nullptr)) ^
                     (++counter * 40503UL);
    char name[16];
    std::snprintf(name, sizeof name, ".qv-%06lx", mix & 0xFFFFFF);
    return folder + "/" + name;
}

// Gives the unnamed file open as `fd` the name `name`: through its descriptor where the
// program may, else through /proc. False with errno set when neither works.
bool link_unnamed(int fd, const std::string& name) {
    if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
    const std::string through_proc = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, through_proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Gives the complete unnamed file open as `fd` the place of `target` in `folder`: linked under a
// fresh name, then renamed over the target. Nothing when the system cannot link such a file.
std::optional<bool> link_into_place(int fd, const std::string& target, const std::string& folder) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = fresh_name_in(folder);
        const TemporaryNameGuard guard(name);
        if (link_unnamed(fd, name)) return rename_into_place(name, target, folder);
        if (errno != EEXIST) break;
    }
    return std::nullopt;
}

// The whole replacement through a file that has no name until it is complete, so that not even
// a kill leaves a part of it: its name exists only between the link and the rename. Nothing
// when the system cannot make or link such a file (the caller then uses a named one).
std::optional<bool> replace_through_unnamed(const std::string& target, const std::string& folder,
                                            std::string_view contents) {
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    int linked_fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);  // kept open to link the file once it is full
    if (linked_fd < 0) {
        close(fd);
        return std::nullopt;
    }
    if (!fill_and_close(fd, contents, target)) {
        const int saved = errno;
        close(linked_fd);
        errno = saved;
        return false;
    }
    const auto done = link_into_place(linked_fd, target, folder);
    const int saved = errno;
    close(linked_fd);
    errno = saved;
    return done;
}
#endif

}  // namespace

bool replace_file(const std::string& path, std::string_view contents, std::string& error) {
    const auto target = link_target(path);
    if (!target) {
        error = std::strerror(errno);
        return false;
    }
    const std::string folder = folder_of(*target);
#ifdef O_TMPFILE
    if (const auto done = replace_through_unnamed(*target, folder, contents)) {
        if (!*done) error = std::strerror(errno ? errno : EIO);
        return *done;
    }
#endif
    std::string temporary;
    const int fd = make_temporary_in(folder, temporary);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const TemporaryNameGuard guard(temporary);
    if (!fill_and_close(fd, contents, *target)) {
        const int saved = errno;
        unlink(temporary.c_str());
        error = std::strerror(saved ? saved : EIO);
        return false;
    }
    if (rename_into_place(temporary, *target, folder)) return true;
    error = std::strerror(errno ? errno : EIO);
    return false;
}

bool can_replace_file(const std::string& path, std::string& error) {
    const auto target = link_target(path);
    if (!target) {
        error = std::strerror(errno);
        return false;
    }
    struct stat status {};
    const bool exists = stat(target->c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode)) {
        error = std::strerror(EISDIR);
        return false;
    }
    // A name the system refuses (a part too long, a folder that may not be searched) is told
    // now, not by the rename at the end of the run.
    if (!exists && errno != ENOENT) {
        error = std::strerror(errno);
        return false;
    }
    std::string temporary;
    const int fd = make_temporary_in(folder_of(*target), temporary);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    close(fd);
    unlink(temporary.c_str());
    return true;
}

namespace {

// Whether `path` exists and is the file that `other` describes.
bool names_file(const std::string& path, const struct stat& other) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && status.st_dev == other.st_dev && status.st_ino == other.st_ino;
}

}  // namespace

bool is_same_file(const std::string& path, int fd) {
    struct stat open_file {};
    return fstat(fd, &open_file) == 0 && names_file(path, open_file);
}

bool is_same_file(const std::string& path, const std::string& other) {
    struct stat status {};
    return stat(other.c_str(), &status) == 0 && names_file(path, status);
}

bool is_key_script(const std::string& path, const std::optional<std::string>& keys_file) {
    if (!keys_file) return false;
    return *keys_file == "-" ? is_same_file(path, STDIN_FILENO) : is_same_file(path, *keys_file);
}

bool names_same_file(const std::string& path, const std::string& other) {
    if (is_same_file(path, other)) return true;  // hard links too
    const auto a = resolved_path(path), b = resolved_path(other);
    return a && b && *a == *b;
}

bool is_standard_output(const std::string& path) { return is_same_file(path, STDOUT_FILENO); }

namespace {

// A file with no name in `folder`, for reading and writing: a kill or a crash leaves nothing of
// it. Where the system has no such file, one of a short name removed at once. -1 with errno set.
int open_unnamed_in(const std::string& folder) {
#ifdef O_TMPFILE
    const int unnamed = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (unnamed >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return unnamed;
#endif
    std::string name;
    const int fd = make_temporary_in(folder, name);
    if (fd >= 0) unlink(name.c_str());
    return fd;
}

// The folder for what is held aside: $TMPDIR where it is set, else /tmp.
std::string temporary_folder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

// The whole of the file open as `from` from its start, written to `to`. 0 or the errno.
int copy_whole(int from, int to) {
    if (lseek(from, 0, SEEK_SET) != 0) return errno;
    std::string chunk(64 * 1024, '\0');  // on the heap: a frame of its size is too large
    for (;;) {
        const ssize_t got = read(from, chunk.data(), chunk.size());
        if (got == 0) return 0;
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (const int failure = sys::write_all(to, chunk.data(), static_cast<size_t>(got))) return failure;
    }
}

}  // namespace

HeldOutput::~HeldOutput() {
    if (fd_ >= 0) close(fd_);
}

void HeldOutput::hold_for_file(const std::string& path) {
    const auto target = link_target(path);
#ifdef O_TMPFILE
    if (target) fd_ = open(folder_of(*target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
#endif
    if (fd_ >= 0) target_ = *target;  // else in memory, for replace_file at the end
    started_ = true;
}

void HeldOutput::hold_for_stream() {
    fd_ = open_unnamed_in(temporary_folder());
    started_ = true;
}

void HeldOutput::add(std::string_view bytes) {
    if (failure_) return;
    if (fd_ < 0) {
        memory_ += bytes;
        return;
    }
    failure_ = sys::write_all(fd_, bytes);
}

bool HeldOutput::replace(const std::string& path, std::string& error) {
    if (fd_ < 0 && !failure_) return replace_file(path, memory_, error);
    int failure = failure_;
#ifdef O_TMPFILE
    if (!failure) {
        take_over_attributes(fd_, target_);
        if (fsync(fd_) != 0) failure = errno;
    }
    if (!failure) {
        const auto done = link_into_place(fd_, target_, folder_of(target_));
        if (!done || !*done) failure = errno ? errno : EIO;
    }
#endif
    if (!failure) return true;
    error = std::strerror(failure);
    return false;
}

int HeldOutput::write_and_close(int fd) {
    int failure = failure_;
    if (!failure) failure = fd_ < 0 ? sys::write_all(fd, memory_) : copy_whole(fd_, fd);
    const int closed = close(fd);
    if (failure) return failure;
    return closed == 0 || errno == EINTR ? 0 : errno;
}

}  // namespace device
