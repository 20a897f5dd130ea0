// The file of --plan: a plan kept from one run to the next in the terminal or the window, as the
// page keeps one in its address. The keys it holds (a key script, as key_script_text writes one)
// are played first; every key typed after them is added to it, one write() a key, and synced to
// the disk within a second and at every end. It is only ever added to: a key that cannot be
// written whole is taken back off, and nothing else is ever truncated or rewritten.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "device/device_around.h"
#include "device/key_source.h"

namespace device {

class PlanFile {
public:
    // Opens `path` to add to, or makes it (mode 0600, since it records drug use; an existing file
    // keeps its mode), takes its lock and reads the keys it holds. Null, with a one-line reason in
    // `error`, for a name that is no regular file, one that cannot be opened or made, one that
    // another running copy holds, or a file that is no key script (where its first fault is).
    static std::unique_ptr<PlanFile> open(const std::string& path, std::string& error);
    ~PlanFile();  // synced, then closed, which gives its lock back
    PlanFile(const PlanFile&) = delete;
    PlanFile& operator=(const PlanFile&) = delete;

    // The keys it held when it was opened, read from its bytes as they play.
    std::unique_ptr<KeySource> keys() const;
    // Adds `key` as a key script writes it, in one write. False where it could not be written
    // whole: the file is then as it was before, and `error` says why in one line.
    bool add(const pc::Key& key, std::string& error);

    const std::string& path() const { return path_; }

private:
    PlanFile(int fd, std::string path, std::string bytes);
    void keep_synced();

    int fd_;
    std::string path_;
    std::string bytes_;  // what it held when it was opened
    off_t length_;       // its length now
    // A thread syncs what was added, a moment after it was: a burst of keys costs one sync, and
    // no key waits for the disk.
    std::mutex mutex_;
    std::condition_variable changed_;
    bool unsynced_ = false;
    bool closing_ = false;
    std::thread syncer_;
};

// A device that adds every key that `device` gives to `plan`, but for an Escape, which is added
// once the next key is read: the Escape after which the program ends is never kept, as the page's
// address keeps none. A key that cannot be added ends the run, with status 1.
class PlanRecorder : public DeviceAround {
public:
    PlanRecorder(pc::Device& device, PlanFile& plan) : DeviceAround(device), plan_(plan) {}

    std::optional<pc::Key> read_key() override;

private:
    void add(const pc::Key& key);

    PlanFile& plan_;
    bool escape_held_ = false;
};

}  // namespace device
