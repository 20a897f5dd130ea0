/*
 * Turns script bytes into keys on demand: both script sources ask their KeyScriptReader for a key
 * first, and give it another piece of at most 64 KiB only when it needs more. The end of the bytes
 * must reach the reader through finish(), or it would go on asking. A fault or the end stops the
 * keys for good.
 */
#include "device/key_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace device {

std::optional<pc::Key> KeyList::next() {
    if (next_ == keys_.size()) return std::nullopt;
    return keys_[next_++];
}

KeyScriptFile::KeyScriptFile(int fd, std::string name)
    : fd_(fd), name_(std::move(name)), piece_(std::make_unique<char[]>(piece_size)) {}

KeyScriptFile::~KeyScriptFile() { close_file(); }

void KeyScriptFile::close_file() {
    // After a close fd_ is -1, which fails this test, so the destructor's second call does
    // nothing.
    if (fd_ > STDIN_FILENO) close(fd_);
    fd_ = -1;
}

void KeyScriptFile::read_piece() {
    ssize_t got;
    do {
        got = read(fd_, piece_.get(), piece_size);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        // The message is built before close_file, since close can overwrite errno.
        fault_ = "cannot read " + printable(name_) + ": " + std::strerror(errno);
        close_file();
        return;
    }
    if (got == 0) {
        reader_.finish();
        close_file();
        return;
    }
    reader_.add(std::string_view(piece_.get(), static_cast<size_t>(got)));
}

std::optional<pc::Key> KeyScriptFile::next() {
    while (!fault_) {
        if (const auto key = reader_.next()) return key;
        if (reader_.fault()) {
            fault_ = printable(name_) + ": " + *reader_.fault();
            close_file();
        } else if (!reader_.needs_more()) {
            return std::nullopt;  // the script has ended
        } else {
            read_piece();
        }
    }
    return std::nullopt;
}

std::optional<pc::Key> KeyScriptBytes::next() {
    for (;;) {
        if (const auto key = reader_.next()) return key;
        if (reader_.fault() || !reader_.needs_more()) return std::nullopt;
        if (at_ == script_.size()) {
            reader_.finish();
        } else {
            // A script of 150,000 bytes goes in as pieces of 65,536, 65,536 and 18,928.
            const size_t piece = std::min(script_.size() - at_, KeyScriptFile::piece_size);
            reader_.add(script_.substr(at_, piece));
            at_ += piece;
        }
    }
}

std::optional<ScriptFault> script_fault(std::string_view script, bool line_ends_are_keys) {
    KeyScriptBytes keys(script, line_ends_are_keys);
    // The keys are dropped as they come; the loop is run only to bring the reader to the fault or
    // the end.
    while (keys.next()) {
    }
    return keys.fault_found();
}

std::unique_ptr<KeySource> open_key_script(const std::string& path, std::string& error) {
    int fd = STDIN_FILENO;
    if (path != "-") {
        do {
            fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
    }
    if (fd < 0) {
        error = "cannot read " + printable(path) + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<KeyScriptFile>(fd, path);
}

}  // namespace device
