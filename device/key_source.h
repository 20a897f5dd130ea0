// Where a run's keys come from: a list, or a key script read as it is played, from a file or
// from bytes held elsewhere.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/key_script.h"
#include "pc/device_port.h"

namespace device {

class KeySource {
public:
    virtual ~KeySource() = default;

    // The next key; nothing once the keys have run out or a fault has ended them, and from then on.
    virtual std::optional<pc::Key> next() = 0;

    // Why the keys ended before their script did (a fault in it, a read error), as one line;
    // nothing while they go on and when they simply ran out.
    virtual std::optional<std::string> fault() const { return std::nullopt; }
};

// Keys given as a list.
class KeyList : public KeySource {
public:
    explicit KeyList(std::vector<pc::Key> keys) : keys_(std::move(keys)) {}
    std::optional<pc::Key> next() override;

private:
    std::vector<pc::Key> keys_;
    size_t next_ = 0;
};

// The keys of a script in an open file, read a piece at a time as they are played, so that
// memory stays bounded whatever its length; its line ends are no keys. A fault is found, and
// ends the keys, when the reading reaches it.
class KeyScriptFile : public KeySource {
public:
    // Reads `fd`, which it closes when done unless it is standard input; `name` names the file
    // in faults.
    KeyScriptFile(int fd, std::string name);
    ~KeyScriptFile() override;
    KeyScriptFile(const KeyScriptFile&) = delete;
    KeyScriptFile& operator=(const KeyScriptFile&) = delete;

    std::optional<pc::Key> next() override;
    std::optional<std::string> fault() const override { return fault_; }

    // The bytes read at a time.
    static constexpr size_t piece_size = 64 * 1024;

private:
    void read_piece();
    void close_file();

    int fd_;
    std::string name_;
    KeyScriptReader reader_{false};
    std::optional<std::string> fault_;
    std::unique_ptr<char[]> piece_;  // the bytes of one read, on the heap (64 KiB)
};

// The keys of a script whose bytes are held elsewhere (the page's address), read a piece at a
// time as they are played, as a file is: no list of its keys is made, so that it costs only its
// bytes. A fault ends the keys when the reading reaches it.
class KeyScriptBytes : public KeySource {
public:
    // `script` must outlive this.
    KeyScriptBytes(std::string_view script, bool line_ends_are_keys) : script_(script), reader_(line_ends_are_keys) {}

    std::optional<pc::Key> next() override;
    std::optional<std::string> fault() const override { return reader_.fault(); }
    const std::optional<ScriptFault>& fault_found() const { return reader_.fault_found(); }

private:
    std::string_view script_;  // from at_ on, not given to the reader yet
    size_t at_ = 0;
    KeyScriptReader reader_;
};

// The first fault of `script`, read through as KeyScriptBytes reads it; nothing for a script
// without one.
std::optional<ScriptFault> script_fault(std::string_view script, bool line_ends_are_keys);

// The script in file `path` ("-" for standard input) as a KeyScriptFile. Nothing, with the
// reason in `error`, when it cannot be opened.
std::unique_ptr<KeySource> open_key_script(const std::string& path, std::string& error);

}  // namespace device
