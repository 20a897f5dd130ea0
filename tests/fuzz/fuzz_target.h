// The entry point every fuzz harness defines: libFuzzer calls it with each input it makes up;
// in the normal tests replay_main.cpp calls it with each file of the harness's corpus. It
// returns 0, and aborts (through check) when an input breaks a rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Stops the run on an input that breaks `rule`, so that the fuzzer keeps it as a crash.
inline void check(bool holds, const char* rule) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", rule);
    std::abort();
}
