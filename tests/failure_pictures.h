// A pixel test that fails leaves the two pictures, and their difference where they are of one
// size, as PNG files in the build's test-failures folder, and says where: the fault can then be
// seen, not only read as a first differing pixel.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/palette.h"
#include "pc/screen.h"

namespace failure_pictures {

// A picture as 0xRRGGBB a pixel, row by row.
struct Rgb {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

inline Rgb of(const pc::PixelScreen& screen) {
    Rgb picture{pc::screen_width, pc::screen_height, {}};
    for (const std::uint8_t index : screen.pixels) {
        const pc::Rgb& c = pc::ega_palette[index & 0x0F];
        picture.pixels.push_back(static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b);
    }
    return picture;
}

// Any picture with width, height and 0xRRGGBB pixels (the X server's grabs).
template <typename Picture>
Rgb of(const Picture& picture) {
    Rgb rgb{picture.width, picture.height, {}};
    for (const auto pixel : picture.pixels) rgb.pixels.push_back(static_cast<std::uint32_t>(pixel & 0xFFFFFF));
    return rgb;
}

inline bool write_png(const std::filesystem::path& path, const Rgb& picture) {
    std::vector<unsigned char> bytes;
    for (const std::uint32_t pixel : picture.pixels) {
        bytes.push_back(static_cast<unsigned char>(pixel >> 16));
        bytes.push_back(static_cast<unsigned char>(pixel >> 8));
        bytes.push_back(static_cast<unsigned char>(pixel));
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(picture.width);
    png.height = static_cast<png_uint_32>(picture.height);
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
}

// Red where the two differ, the wanted picture dimmed to a quarter elsewhere.
inline Rgb difference(const Rgb& got, const Rgb& want) {
    Rgb out{want.width, want.height, {}};
    for (size_t i = 0; i < want.pixels.size(); ++i) {
        out.pixels.push_back(got.pixels[i] != want.pixels[i] ? 0xFF0000u : (want.pixels[i] >> 2) & 0x3F3F3Fu);
    }
    return out;
}

// Where picture `what` of the running test is kept ("Suite.Test-got.png").
inline std::filesystem::path path_of(const std::string& what) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string stem = test ? std::string(test->test_suite_name()) + "." + test->name() : "picture";
    for (char& ch : stem) ch = (ch == '/') ? '_' : ch;
    const std::filesystem::path folder = QV_TEST_FAILURES_DIR;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder / (stem + "-" + what + ".png");
}

// `message` (a test's account of a difference) with the paths of the pictures written for it;
// `message` alone when it is empty (no difference) or they cannot be written.
inline std::string with_pictures(const std::string& message, const Rgb& got, const Rgb& want) {
    if (message.empty()) return message;
    std::string paths;
    const auto keep = [&](const char* what, const Rgb& picture) {
        const auto path = path_of(what);
        if (write_png(path, picture)) paths += (paths.empty() ? "" : ", ") + path.string();
    };
    keep("got", got);
    keep("want", want);
    if (got.width == want.width && got.height == want.height) keep("difference", difference(got, want));
    return paths.empty() ? message : message + " (pictures: " + paths + ")";
}

// `message` with the path of the one picture `got`, kept as `what`: for a test that holds no
// picture to compare with (a fingerprint).
inline std::string with_picture(const std::string& message, const Rgb& got, const std::string& what) {
    const auto path = path_of(what);
    return write_png(path, got) ? message + " (picture: " + path.string() + ")" : message;
}

}  // namespace failure_pictures
