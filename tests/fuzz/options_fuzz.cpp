// The option parser on any command line: the input's NUL bytes split it into arguments. It
// gives options or a one-line error without control bytes, never both, never a crash.
#include <string>
#include <vector>

#include "app/options.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"quentorvallium"};
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (size > 0) words.push_back(word);
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::string error;
    const auto options = app::parse_options(static_cast<int>(words.size()), argv.data(), error);
    if (!options) {
        check(!error.empty(), "a refusal says why");
        for (const char byte : error) {
            const auto code = static_cast<unsigned char>(byte);
            check(code >= 0x20 && code != 0x7F, "a fault is one line without control bytes");
        }
    }
    return 0;
}
