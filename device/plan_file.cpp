#include "device/plan_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "device/key_script.h"
#include "pc/key_codes.h"
#include "sys/process.h"

namespace device {
namespace {

// How long the syncer waits after a key is added before it syncs: the keys of a burst go to the
// disk together, well within the second a key may wait.
constexpr auto gather_time = std::chrono::milliseconds(200);

std::string named(const std::string& path) { return "the plan " + printable(path); }

// All that `fd` holds, from its start; false with errno set where it cannot be read.
bool read_whole(int fd, std::string& bytes) {
    char piece[16 * 1024];
    for (off_t at = 0;;) {
        const ssize_t got = pread(fd, piece, sizeof piece, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        bytes.append(piece, static_cast<size_t>(got));
        at += got;
    }
}

}  // namespace

std::unique_ptr<PlanFile> PlanFile::open(const std::string& path, std::string& error) {
    // A name that leads to anything but a regular file is refused before it is opened: opening a
    // FIFO or a device may wait, or do something of its own.
    struct stat before {};
    if (stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        error = named(path) + " is not a regular file";
        return nullptr;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = "cannot open " + named(path) + " to add to it: " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<PlanFile> plan;
    struct stat opened {};
    std::string bytes;
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        error = named(path) + " is not a regular file";
    } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? named(path) + " is in use by another running copy of the program"
                                     : "cannot lock " + named(path) + ": " + std::strerror(errno);
    } else if (!read_whole(fd, bytes)) {
        error = "cannot read " + named(path) + ": " + std::strerror(errno);
    } else if (const auto fault = script_fault(bytes, false)) {
        error = named(path) + " is no key script: " + fault_words(*fault);
    } else {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        plan.reset(new PlanFile(fd, path, std::move(bytes)));
        return plan;
    }
    close(fd);
    return nullptr;
}

PlanFile::PlanFile(int fd, std::string path, std::string bytes)
    : fd_(fd), path_(std::move(path)), bytes_(std::move(bytes)), length_(static_cast<off_t>(bytes_.size())) {
    sys::sync_at_end(fd_);
    syncer_ = std::thread([this] { keep_synced(); });
}

PlanFile::~PlanFile() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_one();
    syncer_.join();
    sys::sync_at_end(-1);
    fdatasync(fd_);
    close(fd_);
}

void PlanFile::keep_synced() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return unsynced_ || closing_; });
        if (closing_) return;  // the last sync is the closer's
        changed_.wait_for(lock, gather_time, [this] { return closing_; });
        unsynced_ = false;
        lock.unlock();
        fdatasync(fd_);
        lock.lock();
    }
}

std::unique_ptr<KeySource> PlanFile::keys() const { return std::make_unique<KeyScriptBytes>(bytes_, false); }

bool PlanFile::add(const pc::Key& key, std::string& error) {
    std::string script;
    append_key_script(script, key);
    ssize_t written;
    do {
        written = write(fd_, script.data(), script.size());
    } while (written < 0 && errno == EINTR);
    if (written == static_cast<ssize_t>(script.size())) {
        length_ += written;
        {
            const std::lock_guard lock(mutex_);
            unsynced_ = true;
        }
        changed_.notify_one();
        return true;
    }
    // A part of a key is no key: the file goes back to its length before it.
    const int reason = written < 0 ? errno : ENOSPC;
    if (written > 0 && ftruncate(fd_, length_) != 0) {
        error = "cannot add to " + named(path_) + " (" + std::strerror(reason) +
                "), and the part of a key written could not be taken off: " + std::strerror(errno);
        return false;
    }
    error = "cannot add to " + named(path_) + ": " + std::strerror(reason) + "; it keeps the keys before this one";
    return false;
}

std::optional<pc::Key> PlanRecorder::read_key() {
    const auto key = device_.read_key();
    if (!key) return key;
    if (escape_held_) {
        escape_held_ = false;
        add(pc::Key{pc::key::escape});
    }
    if (*key == pc::Key{pc::key::escape}) {
        escape_held_ = true;
    } else {
        add(*key);
    }
    return key;
}

void PlanRecorder::add(const pc::Key& key) {
    std::string error;
    if (!plan_.add(key, error)) sys::end_run(1, error);
}

}  // namespace device
