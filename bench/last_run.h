// The figures of the last run of the benchmark, kept in a file of "name<TAB>value" lines, so
// that each run shows its figures beside them.
#pragma once

#include <map>
#include <string>

namespace bench {

class LastRun {
public:
    // Reads `path`; a missing file is a first run, with no figures.
    explicit LastRun(std::string path);

    // The last run's figure called `name`, as text, or "-" when there is none; and this run's
    // figure, kept for save().
    std::string last(const std::string& name) const;
    void record(const std::string& name, double value);

    // Writes this run's figures to the file, for the next run.
    bool save() const;

private:
    std::string path_;
    std::map<std::string, std::string> last_;
    std::map<std::string, double> now_;
};

}  // namespace bench
