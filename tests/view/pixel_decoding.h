// Reading pixels back: a busy test screen, palette indices of colours, and where two images
// first differ.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dos/line.h"
#include "pc/palette.h"
#include "tests/png_pixels.h"
#include "view/pixel_image.h"

namespace pixel_decoding {

using view::IndexedImage;
using view::Region;

// A screen with every colour on it: glyphs, lines and single pixels.
inline std::unique_ptr<pc::PixelScreen> busy_screen() {
    auto screen = std::make_unique<pc::PixelScreen>();
    for (int colour = 0; colour < 16; ++colour) {
        pc::draw_char(*screen, colour, colour * 3, static_cast<std::uint8_t>('A' + colour), colour);
        dos::draw_line(*screen, 159, 300 - colour * 7, 639, 20 + colour * 11, colour);
    }
    screen->set(639, 349, 13);
    screen->set(0, 0, 9);
    return screen;
}

inline int palette_index(unsigned char r, unsigned char g, unsigned char b) {
    for (int i = 0; i < 16; ++i) {
        const pc::Rgb& c = pc::ega_palette[i];
        if (c.r == r && c.g == g && c.b == b) return i;
    }
    return -1;
}

inline std::string first_difference(const IndexedImage& want, const std::vector<int>& got) {
    if (got.size() != want.indices.size()) return "sizes differ";
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] != want.indices[i]) {
            return "first difference at x=" + std::to_string(i % want.width) + ", y=" + std::to_string(i / want.width) +
                   ": got " + std::to_string(got[i]) + ", want " + std::to_string(want.indices[i]);
        }
    }
    return "";
}

inline std::string base64_decode(const std::string& text) {
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (const char ch : text) {
        const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* at = ch ? std::strchr(digits, ch) : nullptr;
        if (!at) continue;  // padding
        bits = bits << 6 | static_cast<unsigned>(at - digits);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>(bits >> count & 0xFF);
        }
    }
    return out;
}

// The PNG's pixels as palette indices, read back through their RGB colours.
inline std::vector<int> decode_png(const std::string& bytes, int& width, int& height) {
    const PngPixels png = png_pixels(bytes);
    width = png.width;
    height = png.height;
    std::vector<int> decoded;
    for (size_t i = 0; i + 2 < png.rgb.size(); i += 3)
        decoded.push_back(palette_index(png.rgb[i], png.rgb[i + 1], png.rgb[i + 2]));
    return decoded;
}

// The value of `key` in a kitty command's keys ("a=f,x=8,y=0"), or -1.
inline int kitty_key(const std::string& keys, const std::string& key) {
    const size_t at = ("," + keys).find("," + key + "=");
    return at == std::string::npos ? -1 : std::atoi(keys.c_str() + at + key.size() + 1);
}

// One kitty graphics command as a terminal takes it: its keys (those of its first chunk), its
// whole payload (every chunk's), and where the cursor stood for it, as the last cursor move
// (ESC [ row ; column H) before it put it, counted from 0.
struct KittyCommand {
    std::string keys, payload;
    int row = 0, column = 0;
};

// The kitty commands in `bytes`, in order, their chunks joined.
inline std::vector<KittyCommand> kitty_commands(const std::string& bytes) {
    std::vector<KittyCommand> commands;
    KittyCommand command;
    int row = 0, column = 0;
    for (size_t at = 0; at < bytes.size();) {
        if (bytes.compare(at, 2, "\x1b[") == 0) {
            size_t end = at + 2;
            while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
            if (end < bytes.size() && bytes[end] == 'H') {
                const std::string parameters = bytes.substr(at + 2, end - at - 2);
                const size_t semicolon = parameters.find(';');
                row = parameters.empty() ? 0 : std::atoi(parameters.c_str()) - 1;
                column = semicolon == std::string::npos ? 0 : std::atoi(parameters.c_str() + semicolon + 1) - 1;
            }
            at = end + 1;
            continue;
        }
        if (bytes.compare(at, 3, "\x1b_G") != 0) {
            ++at;
            continue;
        }
        const size_t end = bytes.find("\x1b\\", at);
        const std::string chunk = bytes.substr(at + 3, end - at - 3);
        at = end + 2;
        const size_t semicolon = chunk.find(';');
        const std::string chunk_keys = chunk.substr(0, semicolon);
        if (command.payload.empty() && command.keys.empty()) command = KittyCommand{chunk_keys, "", row, column};
        if (semicolon != std::string::npos) command.payload += chunk.substr(semicolon + 1);
        if (kitty_key(chunk_keys, "m") == 1) continue;
        commands.push_back(std::move(command));
        command = KittyCommand{};
    }
    return commands;
}

// Plays kitty graphics commands onto a canvas of the image's pixels: a transmitted image (a=T)
// at (0, 0), each frame edit (a=f) at its x and y. Returns how many of each came, as
// {transmissions, edits}.
inline std::pair<int, int> paint_kitty(std::vector<int>& canvas, int canvas_width, const std::string& bytes) {
    std::pair<int, int> counts{0, 0};
    for (const KittyCommand& command : kitty_commands(bytes)) {
        const std::string& keys = command.keys;
        const bool whole = keys.rfind("a=T", 0) == 0, edit = keys.rfind("a=f", 0) == 0;
        if (!whole && !edit) continue;
        int width = 0, height = 0;
        const std::vector<int> image = decode_png(base64_decode(command.payload), width, height);
        const int x0 = whole ? 0 : kitty_key(keys, "x"), y0 = whole ? 0 : kitty_key(keys, "y");
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                canvas[static_cast<size_t>((y0 + y) * canvas_width + x0 + x)] =
                    image[static_cast<size_t>(y * width + x)];
            }
        }
        (whole ? counts.first : counts.second) += 1;
    }
    return counts;
}

}  // namespace pixel_decoding
