// Files for the tests that write them: what a file holds, a file written whole, and a folder of
// the test's own, removed after it with what it holds, in which a small full disk can be had.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace scratch_files {

namespace fs = std::filesystem;

// What the file at `path` holds ("" where there is none).
inline std::string contents_of(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh folder named `name` (and this process's id) in the temporary folder, removed with all
// it holds when it goes, after any file system mounted in it.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
        : path_(fs::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        if (!mounted_.empty()) umount2(mounted_.c_str(), MNT_DETACH);
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

    // A tmpfs of two pages mounted at `name` in the folder, holding a file `file` of `bytes` and
    // full but for the rest of that file's last page. False, errno set, where none can be mounted
    // here (it takes root).
    bool small_full_disk(const std::string& name, const std::string& file, const std::string& bytes) {
        const fs::path disk = path_ / name;
        fs::create_directories(disk);
        if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=8k") != 0) return false;
        mounted_ = disk;
        write_file(disk / file, bytes);
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string page(4096, 'x');
        for (int i = 0; i < 8 && filler.write(page.data(), page.size()); ++i) filler.flush();
        return true;
    }

private:
    fs::path path_;
    fs::path mounted_;
};

}  // namespace scratch_files
