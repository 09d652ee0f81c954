#pragma once

#include <algorithm>
#include <vector>

// The timings of interleaved rounds of one side of a benchmark: the median is what is compared,
// the minimum and maximum show how noisy the run was.
struct Rounds {
    std::vector<double> values;

    void add(double value) { values.push_back(value); }
    double median() const
    {
        if (values.empty())
            return 0.0;
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
    }
    double min() const
    {
        return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
    }
    double max() const
    {
        return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
    }
};
