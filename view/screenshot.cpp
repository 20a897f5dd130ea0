#include "view/screenshot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "view/frame_view.h"
#include "view/pixel_image.h"
#include "view/png_encoder.h"

namespace display {
namespace {

bool ends_with(const std::string& text, const char* ending) {
    const size_t length = std::strlen(ending);
    return text.size() > length && text.compare(text.size() - length, length, ending) == 0;
}

bool write_contents(std::FILE* file, const Frame& frame, const std::string& path) {
    if (ends_with(path, ".png")) {
        const auto pixels = std::make_unique<PixelScreen>(frame_pixels(frame));
        const std::string png = encode_png(scaled_region(*pixels, 1, Region{0, 0, screen_width, screen_height}));
        return !png.empty() && std::fwrite(png.data(), 1, png.size(), file) == png.size();
    }
    const std::string text = frame_text(frame);
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

// Files get the mode that the user's umask gives a new file, as any other program's do.
void set_usual_mode(int fd) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

// A new file beside `path` under a name of its own, put in `temporary`; its descriptor, or -1
// with the reason in `error`.
int make_temporary_beside(const std::string& path, std::string& temporary, std::string& error) {
    temporary = path + ".tmp.XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) error = std::strerror(errno);
    return fd;
}

}  // namespace

bool is_screenshot_name(const std::string& path) { return ends_with(path, ".png") || ends_with(path, ".txt"); }

bool can_write_screenshot(const std::string& path, std::string& error) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        error = std::strerror(EISDIR);
        return false;
    }
    std::string temporary;
    const int fd = make_temporary_beside(path, temporary, error);
    if (fd < 0) return false;
    close(fd);
    std::remove(temporary.c_str());
    return true;
}

bool write_screenshot(const Frame& frame, const std::string& path, std::string& error) {
    std::string temporary;
    const int fd = make_temporary_beside(path, temporary, error);
    if (fd < 0) return false;
    set_usual_mode(fd);
    std::FILE* file = fdopen(fd, "wb");
    bool ok = file && write_contents(file, frame, path);
    const int saved_errno = errno;
    ok = (file ? std::fclose(file) == 0 : close(fd) == 0) && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    error = std::strerror(ok ? errno : saved_errno ? saved_errno : EIO);
    std::remove(temporary.c_str());
    return false;
}

}  // namespace display
