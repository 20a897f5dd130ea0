// The window as the program opens it: its module, found beside the program (a build tree) or
// in the library folder of the prefix the program is installed under, loaded with its SDL2 only
// now. Its absence, or an SDL2 that cannot be loaded, is a reason to give, not a crash.
#include "device/window/open_window.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

#include "sys/process.h"

namespace device::window {
namespace {

using OpenFunction = pc::Device* (*)(int scale, int aspect, EndRun end_run, char* error, std::size_t size);

// The module's entry; its name changes whenever its parameters do, so that a module of another
// build is refused, not called wrongly.
constexpr const char* entry_name = "quentorvallium_open_window_3";

// The folder that the running program's file is in.
std::string program_folder() {
    std::array<char, PATH_MAX> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return ".";
    const std::string file(path.data(), static_cast<size_t>(length));
    return file.substr(0, file.rfind('/'));
}

// Where the module may be: beside the program, then where an installation puts it.
std::vector<std::string> module_places() {
    const std::string folder = program_folder();
    return {folder + "/" QV_WINDOW_MODULE, folder + "/" QV_MODULE_FOLDER_FROM_PROGRAM "/" QV_WINDOW_MODULE};
}

// The window's end of a run: this program's, whose machine holds the device.
void end_host_run(int status, int signal_number) {
    if (signal_number != 0) sys::end_run_by_signal(signal_number);
    sys::end_run(status);
}

}  // namespace

std::unique_ptr<pc::Device> open_window(int scale, Aspect aspect, std::string& error) {
    const auto places = module_places();
    void* module = nullptr;
    for (const std::string& place : places) {
        if (access(place.c_str(), F_OK) != 0) continue;
        module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            error = std::string("its module cannot be loaded (") + dlerror() +
                    "): install SDL2 (Debian's libsdl2-2.0-0), or run without --window";
            return nullptr;
        }
        break;
    }
    if (!module) {
        error = "this installation lacks its module (" + places[0] + " or " + places[1] +
                "): install it (Debian's quentorvallium-window), or run without --window";
        return nullptr;
    }
    const auto open = reinterpret_cast<OpenFunction>(dlsym(module, entry_name));
    if (!open) {
        error = std::string("its module is not one of this program's (") + dlerror() + ")";
        return nullptr;
    }
    std::array<char, 512> reason{};
    pc::Device* device = open(scale, static_cast<int>(aspect), end_host_run, reason.data(), reason.size());
    if (!device) error = reason.data();
    // The module stays loaded: the device's code is in it until the program ends.
    return std::unique_ptr<pc::Device>(device);
}

}  // namespace device::window
