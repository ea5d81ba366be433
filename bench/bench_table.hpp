// Figures as the README shows them: Markdown tables whose cells are numbers
// (units go in the headings) or short texts. bench/run runs every benchmark
// several times and gives each number that moves as its minimum, median and
// maximum over the runs, so a benchmark keeps its tables the same shape from
// run to run.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// A number with `decimals` digits after the point.
inline std::string number(double value, int decimals) {
    char s[64];
    std::snprintf(s, sizeof s, "%.*f", decimals, value);
    return s;
}

class Table {
public:
    explicit Table(std::vector<std::string> heading) : rows_{std::move(heading)} {}

    void row(std::vector<std::string> cells) {
        cells.resize(rows_.front().size());
        rows_.push_back(std::move(cells));
    }

    // The table, its columns padded to their widest cell, and a blank line.
    void print() const {
        std::vector<std::size_t> width(rows_.front().size(), 3);
        for (const auto& r : rows_)
            for (std::size_t i = 0; i < r.size(); ++i) width[i] = std::max(width[i], r[i].size());
        auto line = [&](const std::vector<std::string>& cells) {
            std::string s = "|";
            for (std::size_t i = 0; i < cells.size(); ++i)
                s += ' ' + cells[i] + std::string(width[i] - cells[i].size(), ' ') + " |";
            std::printf("%s\n", s.c_str());
        };
        line(rows_.front());
        std::string rule = "|";
        for (std::size_t w : width) rule += std::string(w + 2, '-') + '|';
        std::printf("%s\n", rule.c_str());
        for (std::size_t i = 1; i < rows_.size(); ++i) line(rows_[i]);
        std::printf("\n");
        std::fflush(stdout);
    }

private:
    std::vector<std::vector<std::string>> rows_;
};

}  // namespace bench
