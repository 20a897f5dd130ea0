#include "view/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace view {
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

namespace {

// A new, empty file in `folder` under a short name of its own (so that it fits wherever the
// final name does), put in `temporary`; its descriptor, or -1 with errno set.
int make_temporary_in(const std::string& folder, std::string& temporary) {
    temporary = folder + "/.qv-XXXXXX";
    return mkostemp(temporary.data(), O_CLOEXEC);
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return false;
        bytes.remove_prefix(static_cast<size_t>(wrote));
    }
    return true;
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

}  // namespace

bool replace_file(const std::string& path, std::string_view contents, std::string& error) {
    const auto target = link_target(path);
    if (!target) {
        error = std::strerror(errno);
        return false;
    }
    const std::string folder = folder_of(*target);
    std::string temporary;
    const int fd = make_temporary_in(folder, temporary);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    take_over_attributes(fd, *target);
    bool ok = write_all(fd, contents) && fsync(fd) == 0;
    int saved = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && std::rename(temporary.c_str(), target->c_str()) == 0) {
        if (flush_folder(folder)) return true;
        error = std::strerror(errno);
        return false;
    }
    if (ok) saved = errno;
    unlink(temporary.c_str());
    error = std::strerror(saved ? saved : EIO);
    return false;
}

bool can_replace_file(const std::string& path, std::string& error) {
    const auto target = link_target(path);
    if (!target) {
        error = std::strerror(errno);
        return false;
    }
    struct stat status {};
    if (stat(target->c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        error = std::strerror(EISDIR);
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

bool is_same_file(const std::string& path, int fd) {
    struct stat a {
    }, b{};
    return stat(path.c_str(), &a) == 0 && fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool is_same_file(const std::string& path, const std::string& other) {
    struct stat a {
    }, b{};
    return stat(path.c_str(), &a) == 0 && stat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace view
