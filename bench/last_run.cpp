/*
 * Figures read by the constructor and figures recorded later stay in two maps, so last() keeps
 * answering from the earlier run whatever record() stores.
 */
#include "bench/last_run.h"

#include <cstdio>
#include <fstream>

namespace bench {

LastRun::LastRun(std::string path) : path_(std::move(path)) {
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        // The name ends at the first tab; a line without one is skipped, and a repeated name keeps
        // its last figure.
        if (tab != std::string::npos) last_[line.substr(0, tab)] = line.substr(tab + 1);
    }
}

std::string LastRun::last(const std::string& name) const {
    const auto found = last_.find(name);
    return found == last_.end() ? "-" : found->second;
}

void LastRun::record(const std::string& name, double value) { now_[name] = value; }

bool LastRun::save() const {
    // Opening truncates the file, so a figure not recorded in this run is dropped from it.
    std::ofstream out(path_);
    for (const auto& [name, value] : now_) {
        char text[64];
        std::snprintf(text, sizeof text, "%.3f", value);
        out << name << '\t' << text << '\n';
    }
    return static_cast<bool>(out);
}

}  // namespace bench
