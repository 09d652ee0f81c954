#pragma once

#include <algorithm>
#include <cstdio>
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

// One figure of a benchmark: our rounds against the reference's, taken in turns. Compared is the
// median of the per-round ratios (each round's reference ran right beside it, so a busy moment
// weighs on both sides); the min and max of those ratios show the spread. Prints one line and
// answers whether the figure meets its goal.
inline bool printFigure(const char* what, const Rounds& ours, const Rounds& reference,
                        const char* referenceName, double goal)
{
    Rounds ratios;
    for (std::size_t i = 0; i < ours.values.size() && i < reference.values.size(); ++i)
        if (reference.values[i] > 0)
            ratios.add(ours.values[i] / reference.values[i]);
    const bool met = !ratios.values.empty() && ratios.median() <= goal;
    std::printf("%-44s ours %8.4f s [%.4f..%.4f]  %s %8.4f s [%.4f..%.4f]  ratio %5.2f "
                "[%.2f..%.2f] (goal <= %.2f, %zu rounds) %s\n",
                what, ours.median(), ours.min(), ours.max(), referenceName, reference.median(),
                reference.min(), reference.max(), ratios.median(), ratios.min(), ratios.max(), goal,
                ratios.values.size(), met ? "ok" : "MISSED");
    std::fflush(stdout);
    return met;
}
