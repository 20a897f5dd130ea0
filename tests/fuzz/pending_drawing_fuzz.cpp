// The window kit's pending pixels on any keys: the frames that a device reading only some of
// them is handed equal those of drawing at once. The first four bytes choose which frames it
// reads; each byte after them is a key.
#include <cstring>
#include <vector>

#include "tests/app/drawing_comparison.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint32_t pattern = 0;
    if (size >= 4) std::memcpy(&pattern, data, 4);
    std::vector<pc::Key> keys{pc::Key{'\r'}};
    for (std::size_t i = 4; i < size && keys.size() < 2000; ++i) keys.push_back(pc::Key{data[i]});
    check(drawing_comparison::first_difference(keys, pattern).empty(), "pending pixels are drawn exactly");
    return 0;
}
